// Texture loading from binary resources: raw bytes of an encoded image, decoded into a new texture.
#pragma once

#include "Services/Resources/ILoadResourceService.h"

#include <filesystem>

namespace Tavo {

// `path` names a binary resource, the file `path` + ".bytes" below the resource folder. Nothing when
// there is no such file (it is not a binary resource) or its bytes are not an image, with a warning naming
// the file.
class BinaryLoadResource : public ILoadResourceService {
public:
    static constexpr const char* BINARY_EXTENSION = ".bytes";

    // The asset folder's "resources" folder.
    BinaryLoadResource();
    explicit BinaryLoadResource(std::filesystem::path root) : m_Root(std::move(root)) {}

    std::shared_ptr<Engine::Texture2D> LoadTexture2D(std::string_view path) override;

private:
    std::filesystem::path m_Root;
};

} // namespace Tavo

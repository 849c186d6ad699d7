// Texture loading from the image files of the asset folder.
#pragma once

#include "Services/Resources/ILoadResourceService.h"

#include <filesystem>

namespace Tavo {

// `path` names an image file below the resource folder, with or without its extension (".png",
// ".jpg" and ".jpeg" are tried in that order when it has none).
class AssetLoadResource : public ILoadResourceService {
public:
    // The asset folder's "resources" folder.
    AssetLoadResource();
    explicit AssetLoadResource(std::filesystem::path root) : m_Root(std::move(root)) {}

    std::shared_ptr<Engine::Texture2D> LoadTexture2D(std::string_view path) override;

private:
    std::filesystem::path m_Root;
};

} // namespace Tavo

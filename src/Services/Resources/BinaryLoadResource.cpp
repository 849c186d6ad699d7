// Texture loading from binary resources.
#include "Services/Resources/BinaryLoadResource.h"

#include "Engine/Base/Logger.h"
#include "Services/Resources/ResourceFile.h"
#include "Services/Resources/TextureDecoder.h"

namespace Tavo {

// Turns a resource path into a texture: the path is placed below the root folder, ResourceFile
// reads the bytes and TextureDecoder makes the pixels. A null result is the only failure signal a
// caller gets.
BinaryLoadResource::BinaryLoadResource() : m_Root(ResourceFile::DefaultRoot()) {}

std::shared_ptr<Engine::Texture2D> BinaryLoadResource::LoadTexture2D(std::string_view path) {
    if (path.empty())
        return nullptr;
    std::filesystem::path file = m_Root / std::filesystem::path(path);
    // Appended rather than swapped in, so a dot in the name survives: "ui/icon.v2" becomes
    // "ui/icon.v2.bytes".
    file += BINARY_EXTENSION;
    std::optional<std::vector<std::uint8_t>> bytes = ResourceFile::ReadBytes(file);
    if (!bytes) {
        Engine::LogWarning("Image " + file.string() + " could not be read: no such file");
        return nullptr;
    }
    return TextureDecoder::Decode(*bytes, file.string());
}

} // namespace Tavo

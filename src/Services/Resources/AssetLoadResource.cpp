// Texture loading from image files.
#include "Services/Resources/AssetLoadResource.h"

#include "Engine/Base/Logger.h"
#include "Services/Resources/ResourceFile.h"
#include "Services/Resources/TextureDecoder.h"

namespace Tavo {

// Turns a path below the resource folder into a texture by reading the file's bytes and handing
// them to the decoder; an empty path or a missing file gives null.
AssetLoadResource::AssetLoadResource() : m_Root(ResourceFile::DefaultRoot()) {}

std::shared_ptr<Engine::Texture2D> AssetLoadResource::LoadTexture2D(std::string_view path) {
    if (path.empty())
        return nullptr;
    const std::filesystem::path file = m_Root / std::filesystem::path(path);
    std::optional<std::vector<std::uint8_t>> bytes = ResourceFile::ReadBytes(file);
    // The exact name is tried first. "hero" then tries "hero.png" and so on, while "icon.v2"
    // already counts as having an extension and gets no further tries.
    if (!bytes && !file.has_extension())
        for (const char* extension : {".png", ".jpg", ".jpeg"})
            if ((bytes = ResourceFile::ReadBytes(std::filesystem::path(file) += extension)))
                break;
    if (!bytes) {
        Engine::LogWarning("Image " + file.string() + " could not be read: no such file");
        return nullptr;
    }
    return TextureDecoder::Decode(*bytes, file.string());
}

} // namespace Tavo

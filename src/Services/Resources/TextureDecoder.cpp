// Image decoding with stb_image (the library package holds its implementation).
#include "Services/Resources/TextureDecoder.h"

#include "Engine/Base/Logger.h"

#include <stb_image.h>

#include <climits>
#include <string>
#include <vector>

namespace Tavo {

// Decodes an image held in memory with stb_image and moves the pixels into a new texture. Each
// failure logs one warning with the source name and returns null.
std::shared_ptr<Engine::Texture2D> TextureDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                          std::string_view source) {
    // stb_image takes the length as an int, so a longer buffer has to be stopped before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        Engine::LogWarning("Image " + std::string(source) +
                           " could not be decoded: " + (bytes.empty() ? "no bytes" : "too large"));
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; `channels` reports the file's
    // own count and must not be used for the size.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        Engine::LogWarning("Image " + std::string(source) +
                           " could not be decoded: " + (reason != nullptr ? reason : "unknown"));
        return nullptr;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Copied so that stb's buffer can be freed at once. A 2 by 3 image copies 2 * 3 * 4 = 24
    // bytes.
    std::vector<std::uint8_t> rgba(pixels, pixels + size);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Engine::Texture2D>(width, height);
    texture->SetPixels(std::move(rgba));
    return texture;
}

} // namespace Tavo

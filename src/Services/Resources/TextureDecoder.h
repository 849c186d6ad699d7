// Decodes an encoded image (PNG, JPEG, BMP, TGA, GIF) into a new RGBA texture.
#pragma once

#include "Engine/Render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace Tavo {

class TextureDecoder {
public:
    // Nothing, and a warning naming `source` (where the bytes came from) with the decoder's reason, when the
    // bytes are not an image it reads.
    static std::shared_ptr<Engine::Texture2D> Decode(std::span<const std::uint8_t> bytes,
                                                     std::string_view source);
};

} // namespace Tavo

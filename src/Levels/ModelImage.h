// A model's colour texture: 8-bit RGBA pixels, sampled at texture coordinates.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace App {

class ModelImage {
public:
    ModelImage() = default;
    // `pixels` holds `width` × `height` pixels of `components` (1 to 4) channels of `bits` (8 or 16) each,
    // rows from the top; 16-bit channels are little-endian.
    ModelImage(int width, int height, int components, int bits, const std::vector<uint8_t>& pixels);
    // A texture wider or taller than this is refused before it is decoded (a picture's pixels cost far
    // more memory than its file: a 1 MB PNG may hold 18000 × 19800 pixels).
    static constexpr int MAX_SIDE = 4096;

    // Decodes a PNG, JPEG, BMP, TGA or GIF file's bytes; throws ModelError with the decoder's reason, or
    // naming the size when it is past MAX_SIDE.
    static ModelImage FromBytes(const std::string& bytes);
    // Why the encoded picture cannot be decoded within MAX_SIDE (its header read only), or empty.
    static std::string TooLarge(const unsigned char* bytes, size_t size);

    bool Empty() const { return m_Width <= 0 || m_Height <= 0; }
    // The linear colour at (u, v), v running down from the top row; bilinear, repeating outside 0..1.
    glm::vec3 Sample(glm::vec2 uv) const;

private:
    glm::vec3 Texel(int x, int y) const;

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Rgb; // three bytes a pixel, display (sRGB) values
};

} // namespace App

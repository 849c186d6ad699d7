// Texture pixels for model colours: conversion to RGB, decoding files with stb_image, bilinear sampling.
#include "Levels/ModelImage.h"

#include "Levels/ColourSpace.h"
#include "Levels/ModelData.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <stb_image.h>

namespace App {

// Rejecting the input means returning before any member is set, so a bad call leaves the image
// with zero sides and Empty() true, not half filled. Extra bytes past the needed count are
// accepted.
ModelImage::ModelImage(int width, int height, int components, int bits, const std::vector<uint8_t>& pixels) {
    const size_t bytesPerChannel = bits == 16 ? 2 : 1;
    // A zero or negative side gives a count of 0, so a negative value is never cast to a huge
    // size_t.
    const size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    if (count == 0 || components < 1 || components > 4 || (bits != 8 && bits != 16) ||
        pixels.size() < count * static_cast<size_t>(components) * bytesPerChannel)
        return; // stays empty: the caller reports the texture
    m_Width = width;
    m_Height = height;
    m_Rgb.resize(count * 3);
    // The high byte of a 16-bit channel is enough for a colour that is blended towards dirt anyway.
    auto channel = [&](size_t pixel, int c) {
        // Channels are interleaved. For 16 bits and 3 components, channel 1 of pixel 2 starts at
        // byte (2 * 3 + 1) * 2 = 14, and byte 15 is returned. With 8 bits the offset
        // bytesPerChannel - 1 is 0.
        const size_t at =
            (pixel * static_cast<size_t>(components) + static_cast<size_t>(c)) * bytesPerChannel;
        return pixels[at + bytesPerChannel - 1];
    };
    // An alpha channel is never copied: with four components c stops at 2, and with two only
    // channel 0 is read, repeated for red, green and blue.
    for (size_t p = 0; p < count; ++p)
        for (int c = 0; c < 3; ++c)
            m_Rgb[p * 3 + static_cast<size_t>(c)] = channel(p, components >= 3 ? c : 0); // grey: one channel
}

// An empty result does not mean that the picture is good, only that its size is no reason to
// refuse it. FromBytes must call this before it decodes, as decoding allocates the full picture.
std::string ModelImage::TooLarge(const unsigned char* bytes, size_t size) {
    int width = 0, height = 0, components = 0;
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &components))
        return {}; // the decoder reports it
    if (width <= MAX_SIDE && height <= MAX_SIDE)
        return {};
    return fmt::format("it is {} x {} pixels; at most {} x {} are allowed", width, height, MAX_SIDE,
                       MAX_SIDE);
}

ModelImage ModelImage::FromBytes(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (const std::string tooLarge = TooLarge(data, bytes.size()); !tooLarge.empty())
        throw ModelError(tooLarge);
    int width = 0, height = 0, components = 0;
    // The final argument 3 makes stb_image deliver three channels whatever the file holds, so the
    // buffer is width * height * 3 bytes. `components` receives the file's own count and must not
    // be used to measure it.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())
            ? nullptr
            : stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &components, 3),
        stbi_image_free);
    if (!pixels)
        throw ModelError(stbi_failure_reason() != nullptr ? stbi_failure_reason() : "cannot be decoded");
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    return ModelImage(width, height, 3, 8, std::vector<uint8_t>(pixels.get(), pixels.get() + size));
}

glm::vec3 ModelImage::Texel(int x, int y) const {
    // The second modulo brings negative numbers into range: with a width of 4, x = -1 gives (-1 +
    // 4) % 4 = 3, and x = 4 gives 0. Both sides must be above zero, which Sample checks first.
    x = ((x % m_Width) + m_Width) % m_Width;
    y = ((y % m_Height) + m_Height) % m_Height;
    const uint8_t* p =
        &m_Rgb[(static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 3];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

glm::vec3 ModelImage::Sample(glm::vec2 uv) const {
    if (Empty())
        return glm::vec3(1);
    // The fraction of an infinity or NaN is NaN, and casting that to int below would be undefined.
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
        uv = glm::vec2(0);
    uv = glm::fract(uv); // repeating; also keeps the texel numbers small
    // Texel centres sit at half-integer coordinates.
    const float x = uv.x * static_cast<float>(m_Width) - 0.5f, y = uv.y * static_cast<float>(m_Height) - 0.5f;
    // At uv.x = 0 and a width of 4, x is -0.5, so x0 is -1 and fx is 0.5: the result is an even
    // blend of texel -1, wrapped to 3, and texel 0. That makes the repeat seamless.
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const glm::vec3 top = glm::mix(Texel(ix, iy), Texel(ix + 1, iy), fx);
    const glm::vec3 bottom = glm::mix(Texel(ix, iy + 1), Texel(ix + 1, iy + 1), fx);
    // The four texels are blended as display values, and only the result is converted to linear.
    return ColourSpace::DisplayToLinear(glm::mix(top, bottom, fy));
}

} // namespace App

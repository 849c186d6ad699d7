// An RGBA image drawn by the retained UI and the immediate-mode GUI; its GPU copy is made on first use.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

enum class TextureWrap { Clamp, Repeat };

class Texture2D {
public:
    // Rows run top-down: texture coordinate (0, 0) is the top-left pixel.
    Texture2D(int width, int height, glm::vec4 fill = glm::vec4(1.0f));
    // A copy of width × height RGBA pixels (4 bytes each, rows top-down).
    Texture2D(int width, int height, const uint8_t* rgba);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    glm::vec4 GetPixel(int x, int y) const;
    // Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, glm::vec4 colour);
    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
    // Throws std::invalid_argument unless `rgba` holds width × height × 4 bytes.
    void SetPixels(std::vector<uint8_t> rgba);

    TextureWrap Wrap() const { return m_Wrap; }
    void SetWrap(TextureWrap wrap);
    bool Smooth() const { return m_Smooth; }
    void SetSmooth(bool smooth);

    // The GL texture name, created or refreshed now; needs a current GL context.
    unsigned GpuId();
    bool HasGpuCopy() const { return m_GpuId != 0; }

    // Small procedural images.
    static std::shared_ptr<Texture2D> Solid(glm::vec4 colour, int size = 4);
    // A five-pointed star (white on transparent unless coloured), anti-aliased by supersampling.
    static std::shared_ptr<Texture2D> Star(int size, glm::vec4 colour = glm::vec4(1.0f));
    static std::shared_ptr<Texture2D> Circle(int size, glm::vec4 colour = glm::vec4(1.0f));
    // A loudspeaker icon: with two sound waves, or muted with a cross beside it.
    static std::shared_ptr<Texture2D> Speaker(int size, bool muted, glm::vec4 colour = glm::vec4(1.0f));
    // Diagonal stripes of two colours, repeating across the texture's width (scrolling bars).
    static std::shared_ptr<Texture2D> Stripes(int width, int height, glm::vec4 a, glm::vec4 b);

private:
    void ReleaseGpu();

    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
    TextureWrap m_Wrap = TextureWrap::Repeat;
    bool m_Smooth = true;
    bool m_Dirty = true;
    unsigned m_GpuId = 0;
    uint64_t m_Generation = 0; // the GpuContext generation the GPU copy belongs to
};

} // namespace Engine

// RGBA textures: pixel storage, lazy GL upload and procedural shapes.
#include "Engine/Render/Texture2D.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {
// Keeps an image as RGBA bytes in memory and mirrors it into a GL texture when asked for its name.
// The byte array is the master copy: edits and sampler changes only raise m_Dirty, and GpuId later
// does the creation and upload. The GL name is paired with the context generation it was made in,
// so a name from a lost context is dropped and the image uploaded again from memory. The shape
// factories draw through SetPixel on the CPU, so they need no GL context.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Coverage of a shape over one pixel from a 4×4 grid of samples.
template <class Inside> float Coverage(int x, int y, Inside inside) {
    // Samples sit at offsets 0.125, 0.375, 0.625 and 0.875 on each axis, so 8 hits of 16 give 0.5
    // and an edge has at most 17 alpha levels.
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                       static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
                ++hits;
    return static_cast<float>(hits) / 16.0f;
}
} // namespace

// Sizes below 1 become 1, so the image is never empty. The byte count is computed from the clamped
// members, which relies on m_Width and m_Height being declared before m_Pixels.
Texture2D::Texture2D(int width, int height, glm::vec4 fill)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)),
      m_Pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4) {
    // One texel's bytes, copied over the rest: rounding every byte of a large texture took milliseconds.
    const uint8_t texel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_Pixels.size(); i += 4)
        std::memcpy(&m_Pixels[i], texel, sizeof texel);
}

// `rgba` must hold the clamped width × height × 4 bytes, so even a zero size reads one pixel.
Texture2D::Texture2D(int width, int height, const uint8_t* rgba)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)),
      m_Pixels(rgba, rgba + static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4) {}

Texture2D::~Texture2D() {
    ReleaseGpu();
}

// Outside the image the result is transparent black, whatever the wrap mode. Values come back in
// steps of 1/255: 0.5 is stored as 128 and read as about 0.502.
glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return glm::vec4(0.0f);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2], m_Pixels[i + 3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, glm::vec4 colour) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c)
        m_Pixels[i + static_cast<size_t>(c)] = ToByte(colour[c]);
    m_Dirty = true;
}

// The size is checked before anything changes, so a throw leaves the old pixels in place.
void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != m_Pixels.size())
        throw std::invalid_argument("texture pixels: expected " + std::to_string(m_Pixels.size()) +
                                    " bytes, got " + std::to_string(rgba.size()));
    m_Pixels = std::move(rgba);
    m_Dirty = true;
}

// Marks the whole image dirty because GpuId sets the sampler parameters and uploads the pixels in
// the same step.
void Texture2D::SetWrap(TextureWrap wrap) {
    m_Wrap = wrap;
    m_Dirty = true;
}

void Texture2D::SetSmooth(bool smooth) {
    m_Smooth = smooth;
    m_Dirty = true;
}

// Returns 0 without touching GL when the generation is 0. Otherwise the texture is left bound to
// GL_TEXTURE_2D on the active unit, even when nothing had to be uploaded.
unsigned Texture2D::GpuId() {
    if (GpuContext::Generation() == 0)
        return 0;
    if (m_GpuId != 0 && m_Generation != GpuContext::Generation()) {
        // Made on a context that is gone: that name means nothing here.
        m_GpuId = 0;
        m_Dirty = true;
    }
    if (m_GpuId == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        m_GpuId = id;
        m_Generation = GpuContext::Generation();
        m_Dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, m_GpuId);
    if (m_Dirty) {
        const GLint wrap = m_Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const GLint filter = m_Smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without
        // this the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // This is context state and stays at 1 for later uploads by other code.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_Pixels.data());
        m_Dirty = false;
    }
    return m_GpuId;
}

void Texture2D::ReleaseGpu() {
    // Only the context that made the name may delete it; without it the name died with its context.
    if (m_GpuId != 0 && GpuContext::IsAlive(m_Generation)) {
        GLuint id = m_GpuId;
        glDeleteTextures(1, &id);
    }
    m_GpuId = 0;
}

std::shared_ptr<Texture2D> Texture2D::Solid(glm::vec4 colour, int size) {
    return std::make_shared<Texture2D>(size, size, colour);
}

std::shared_ptr<Texture2D> Texture2D::Star(int size, glm::vec4 colour) {
    auto texture = std::make_shared<Texture2D>(size, size, glm::vec4(colour.r, colour.g, colour.b, 0.0f));
    const float c = static_cast<float>(texture->Width()) / 2.0f;
    const float outer = c * 0.98f, inner = outer * 0.42f;
    glm::vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, starting at -90, which is up because y runs down. For size
        // 100, c is 50 and outer is 49, so the first tip is at (50, 1).
        const float angle = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points[i] = glm::vec2(c + r * Steady::Cos(angle), c + r * Steady::Sin(angle));
    }
    auto inside = [&](float px, float py) {
        bool in = false; // even-odd rule over the star's outline
        // j trails i by one, starting at 9 to close the outline. An edge counts only when its ends
        // lie on different sides of py, which also keeps the division away from zero.
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((points[i].y > py) != (points[j].y > py) &&
                px < (points[j].x - points[i].x) * (py - points[i].y) / (points[j].y - points[i].y) +
                         points[i].x)
                in = !in;
        return in;
    };
    // Uncovered pixels keep the shape's colour with zero alpha, so linear filtering at the edge
    // does not blend in another colour.
    for (int y = 0; y < texture->Height(); ++y)
        for (int x = 0; x < texture->Width(); ++x)
            texture->SetPixel(x, y, glm::vec4(glm::vec3(colour), colour.a * Coverage(x, y, inside)));
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Circle(int size, glm::vec4 colour) {
    auto texture = std::make_shared<Texture2D>(size, size, glm::vec4(colour.r, colour.g, colour.b, 0.0f));
    const float c = static_cast<float>(texture->Width()) / 2.0f;
    auto inside = [&](float px, float py) { return (px - c) * (px - c) + (py - c) * (py - c) <= c * c; };
    for (int y = 0; y < texture->Height(); ++y)
        for (int x = 0; x < texture->Width(); ++x)
            texture->SetPixel(x, y, glm::vec4(glm::vec3(colour), colour.a * Coverage(x, y, inside)));
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Speaker(int size, bool muted, glm::vec4 colour) {
    auto texture = std::make_shared<Texture2D>(size, size, glm::vec4(colour.r, colour.g, colour.b, 0.0f));
    const float n = static_cast<float>(texture->Width());
    // In units of the icon's side, y down: a box and a cone opening to the right, then waves or a cross.
    auto inside = [n, muted](float px, float py) {
        // The clamped width is at least 1, so these divisions are defined.
        const float x = px / n, y = py / n, dy = std::abs(y - 0.5f);
        if (x >= 0.12f && x <= 0.28f && dy <= 0.12f)
            return true;
        // The cone's half height grows from 0.12 at x = 0.26 to 0.36 at x = 0.5; it overlaps the
        // box slightly, leaving no gap.
        if (x >= 0.26f && x <= 0.5f && dy <= 0.12f + (x - 0.26f) * 1.0f)
            return true;
        if (muted) {
            // Two strokes crossing at (0.75, 0.5).
            const float u = x - 0.75f, v = y - 0.5f;
            const bool within = std::abs(u) <= 0.15f && std::abs(v) <= 0.15f;
            return within && (std::abs(u - v) <= 0.07f || std::abs(u + v) <= 0.07f);
        }
        // Both waves are rings around (0.42, 0.5), cut to a wedge that opens right and starts past
        // the cone's end.
        const float r = Steady::Hypot(x - 0.42f, y - 0.5f);
        const bool ahead = x > 0.5f && std::abs(y - 0.5f) <= (x - 0.42f) * 1.1f;
        return ahead && ((r >= 0.17f && r <= 0.23f) || (r >= 0.3f && r <= 0.36f));
    };
    for (int y = 0; y < texture->Height(); ++y)
        for (int x = 0; x < texture->Width(); ++x)
            texture->SetPixel(x, y, glm::vec4(glm::vec3(colour), colour.a * Coverage(x, y, inside)));
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Stripes(int width, int height, glm::vec4 a, glm::vec4 b) {
    auto texture = std::make_shared<Texture2D>(width, height, a);
    const int w = texture->Width();
    // With w = 8, row 0 has `a` in columns 0 to 3 and `b` in 4 to 7, and each row below shifts one
    // pixel left. The modulo makes the pattern join across the left and right edges; top and
    // bottom join only when the height is a multiple of w.
    for (int y = 0; y < texture->Height(); ++y)
        for (int x = 0; x < w; ++x)
            if (((x + y) % w) * 2 >= w)
                texture->SetPixel(x, y, b);
    return texture;
}

} // namespace Engine

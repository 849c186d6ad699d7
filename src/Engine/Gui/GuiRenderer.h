// Draws Dear ImGui draw data with GL, using only what OpenGL 3.3 core and OpenGL ES 3.0 both offer.
#pragma once

#include <cstdint>
#include <memory>

struct ImDrawData;

namespace Engine {

class Shader;

class GuiRenderer {
public:
    GuiRenderer();
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Needs a current GL context; texture ids in the draw data are Texture2D pointers.
    void Draw(ImDrawData* data);

private:
    // Makes the buffers for the current context if needed and makes the program current.
    bool Prepare();
    void Release();

    std::unique_ptr<Shader> m_Shader;
    uint64_t m_Generation = 0; // the GpuContext generation the buffers below belong to
    unsigned m_Vao = 0;
    unsigned m_Vbo = 0;
    unsigned m_Ebo = 0;
};

} // namespace Engine

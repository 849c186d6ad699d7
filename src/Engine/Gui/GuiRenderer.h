// Draws Dear ImGui draw data with GL, using only what OpenGL 3.3 core and OpenGL ES 3.0 both offer.
#pragma once

struct ImDrawData;

namespace Engine {

class GuiRenderer {
public:
    GuiRenderer() = default;
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Needs a current GL context; texture ids in the draw data are Texture2D pointers.
    void Draw(ImDrawData* data);

private:
    bool Prepare();
    void Release();

    void* m_GlContext = nullptr; // the context the GL objects below belong to
    unsigned m_Program = 0;
    unsigned m_Vao = 0;
    unsigned m_Vbo = 0;
    unsigned m_Ebo = 0;
    int m_ProjectionLocation = -1;
    int m_TextureLocation = -1;
    bool m_Failed = false;
};

} // namespace Engine

// GL drawing of GUI draw lists: one textured, vertex-coloured shader, scissored commands, blending on.
#include "Engine/Gui/GuiRenderer.h"

#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderSources.h"
#include "Engine/Render/Texture2D.h"

#include <imgui.h>

#include <cstddef>

namespace Engine {

// No GL buffers are made here: m_Generation starts at 0, so the first Prepare under a live context
// sees a mismatch and creates them.
GuiRenderer::GuiRenderer()
    : m_Shader(std::make_unique<Shader>("gui", ShaderSources::GUI_VERT, ShaderSources::GUI_FRAG)) {}

GuiRenderer::~GuiRenderer() {
    Release();
}

// Deletes the GL objects only while the context that made them exists; otherwise their numbers are
// just forgotten, since a newer context may use the same numbers for other objects. Zeroing allows
// repeated calls, because GL ignores deletes of name 0.
void GuiRenderer::Release() {
    if (GpuContext::IsAlive(m_Generation)) {
        const GLuint buffers[] = {m_Vbo, m_Ebo};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &m_Vao);
    }
    m_Vao = m_Vbo = m_Ebo = 0;
    m_Generation = 0;
}

bool GuiRenderer::Prepare() {
    if (m_Generation != GpuContext::Generation()) {
        // Must run before m_Generation is overwritten, because Release uses the old value to
        // decide whether the old objects can still be deleted.
        Release();
        m_Generation = GpuContext::Generation();
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_Vbo);
        glGenBuffers(1, &m_Ebo);
    }
    return m_Shader->Use();
}

void GuiRenderer::Draw(ImDrawData* data) {
    if (data == nullptr || data->CmdListsCount == 0 || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0)
        return;
    // Generation 0 would match the initial m_Generation, and Prepare would then create no buffers.
    if (GpuContext::Generation() == 0)
        return;
    // The state this pass changes, put back afterwards for the 3D renderer.
    GLint lastProgram = 0, lastTexture = 0, lastVao = 0, lastArrayBuffer = 0, lastActiveTexture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    if (!Prepare())
        return;
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveTexture);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                    cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has a source factor of one so an opaque target stays opaque: alpha 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_Shader->Uniform("uTexture"), 0);
    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Stored column by column, with y flipped. For an 800x600 display at (0, 0), y becomes y * 2 /
    // (0 - 600) + 1, so the top edge 0 lands at 1 and the bottom edge 600 at -1.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(m_Shader->Uniform("uProjection"), 1, GL_FALSE, projection);
    // Bound first because the vertex array object records the element buffer and attribute
    // settings that follow; rebinding the old one at the end brings back its element buffer too.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        // A value no real offset is expected to have, so the first command drawn from a list sets
        // the attribute pointers even when its offset is 0.
        unsigned boundBase = ~0u;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // ResetRenderState is a marker value, not a function, so calling it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = cmd.ClipRect.x - l, y0 = cmd.ClipRect.y - t;
            const float x1 = cmd.ClipRect.z - l, y1 = cmd.ClipRect.w - t;
            // A negative width or height would make glScissor fail and leave the previous
            // command's rectangle in force.
            if (x1 <= x0 || y1 <= y0)
                continue;
            if (cmd.VtxOffset != boundBase) {
                // ES 3.0 has no base-vertex draws: point the attributes at the command's first vertex
                // instead.
                const size_t base = static_cast<size_t>(cmd.VtxOffset) * sizeof(ImDrawVert);
                // With the usual 20-byte vertices a VtxOffset of 100 gives base 2000, so index 0
                // reads vertex 100.
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
                boundBase = cmd.VtxOffset;
            }
            // GL counts scissor rows from the bottom: in a framebuffer 600 high, a clip from y 100
            // to 150 starts at 600 - 150 = 450 and is 50 high.
            glScissor(static_cast<int>(x0), fbHeight - static_cast<int>(y1), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0));
            auto* texture = static_cast<Texture2D*>(cmd.TextureId);
            glBindTexture(GL_TEXTURE_2D, texture ? texture->GpuId() : 0);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }

    glBindVertexArray(static_cast<GLuint>(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer));
    glUseProgram(static_cast<GLuint>(lastProgram));
    // The unit is selected before the texture is bound, because lastTexture was read from that
    // unit.
    glActiveTexture(static_cast<GLenum>(lastActiveTexture));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_BLEND, blend);
    restore(GL_DEPTH_TEST, depth);
    restore(GL_CULL_FACE, cull);
    restore(GL_SCISSOR_TEST, scissor);
}

} // namespace Engine

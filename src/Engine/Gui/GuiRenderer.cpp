// GL drawing of GUI draw lists: one textured, vertex-coloured shader, scissored commands, blending on.
#include "Engine/Gui/GuiRenderer.h"

#include "Engine/Core/Logger.h"
#include "Engine/Render/Gl.h"
#include "Engine/UI/Texture2D.h"

#include <SDL.h>
#include <imgui.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace Engine {

namespace {
// Has no #version line, since that differs between desktop GL and ES and must come first; Prepare
// puts the right prologue in front of both bodies.
const char* VERTEX_BODY = R"(
uniform mat4 uProjection;
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One product serves text and images alike: the font atlas is white with the glyph shape in its
// alpha, so the vertex colour becomes the text colour, and for images it acts as the tint.
const char* FRAGMENT_BODY = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

bool IsEs() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strstr(version, "OpenGL ES") != nullptr;
}

// Returns a shader that the caller must delete, or 0 after logging the compiler's message and
// deleting the failed object.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        LogError(std::string("GUI shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GuiRenderer::~GuiRenderer() {
    Release();
}

void GuiRenderer::Release() {
    // GL names mean something only in the context that made them. With another context current, or
    // none, the same numbers could belong to other objects, so they are forgotten and not deleted.
    if (m_GlContext != nullptr && SDL_GL_GetCurrentContext() == m_GlContext) {
        if (m_Program)
            glDeleteProgram(m_Program);
        if (m_Vbo)
            glDeleteBuffers(1, &m_Vbo);
        if (m_Ebo)
            glDeleteBuffers(1, &m_Ebo);
        if (m_Vao)
            glDeleteVertexArrays(1, &m_Vao);
    }
    m_Program = m_Vao = m_Vbo = m_Ebo = 0;
    m_GlContext = nullptr;
}

bool GuiRenderer::Prepare() {
    void* context = SDL_GL_GetCurrentContext();
    if (context == nullptr)
        return false;
    // The usual path: after the first successful frame in a context, the rest is skipped.
    if (context == m_GlContext && m_Program != 0)
        return true;
    if (context != m_GlContext) {
        // A new context: the old names are not ours to delete here.
        m_Program = m_Vao = m_Vbo = m_Ebo = 0;
        // A failure counts only for the context it happened in, so a new context gets a fresh try.
        m_Failed = false;
    }
    if (m_Failed)
        return false;
    // Recorded before compiling, so that a failure sticks to this context: later frames stop at
    // m_Failed and do not compile and log again each time.
    m_GlContext = context;
    const std::string prologue =
        IsEs() ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, prologue + VERTEX_BODY);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prologue + FRAGMENT_BODY);
    if (vs == 0 || fs == 0) {
        m_Failed = true;
        return false;
    }
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vs);
    glAttachShader(m_Program, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. Draw uses the
    // same 0, 1 and 2 for position, texture coordinates and colour.
    glBindAttribLocation(m_Program, 0, "aPosition");
    glBindAttribLocation(m_Program, 1, "aUv");
    glBindAttribLocation(m_Program, 2, "aColor");
    glLinkProgram(m_Program);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (!ok) {
        LogError("GUI shader does not link");
        glDeleteProgram(m_Program);
        m_Program = 0;
        m_Failed = true;
        return false;
    }
    m_ProjectionLocation = glGetUniformLocation(m_Program, "uProjection");
    m_TextureLocation = glGetUniformLocation(m_Program, "uTexture");
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ebo);
    return true;
}

void GuiRenderer::Draw(ImDrawData* data) {
    // Null arrives when ImGui has no finished frame to show. The size test also keeps the
    // projection from dividing by zero.
    if (data == nullptr || data->CmdListsCount == 0 || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0)
        return;
    if (!Prepare())
        return;
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);

    // The state this pass changes, put back afterwards for the 3D renderer.
    GLint lastProgram = 0, lastTexture = 0, lastVao = 0, lastArrayBuffer = 0, lastActiveTexture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveTexture);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                    cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour mixes by source alpha, while alpha builds up by itself: 0.5 drawn over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75, so the target does not turn more transparent under the GUI.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(m_Program);
    glUniform1i(m_TextureLocation, 0);
    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Column by column, as GL expects. It turns y over because ImGui counts down from the top: for
    // 800 by 600 at position (0, 0), the point (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(m_ProjectionLocation, 1, GL_FALSE, projection);
    // Bound before the index buffer, whose binding is stored in the vertex array. This is also why
    // putting back the old vertex array at the end restores its index buffer without a separate
    // step.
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
        // A start value that differs from a real offset, so the first command drawn from each list
        // sets the attribute pointers.
        unsigned boundBase = ~0u;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // The reset request is a marker and not a function that can be called, so it is
                // filtered out before the call.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = cmd.ClipRect.x - l, y0 = cmd.ClipRect.y - t;
            const float x1 = cmd.ClipRect.z - l, y1 = cmd.ClipRect.w - t;
            // An empty clip area shows nothing, and GL rejects a negative scissor size with an
            // error.
            if (x1 <= x0 || y1 <= y0)
                continue;
            if (cmd.VtxOffset != boundBase) {
                // ES 3.0 has no base-vertex draws: point the attributes at the command's first vertex
                // instead.
                const size_t base = static_cast<size_t>(cmd.VtxOffset) * sizeof(ImDrawVert);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
                boundBase = cmd.VtxOffset;
            }
            // GL measures the scissor box from the bottom left. In a framebuffer 600 high, a clip
            // from y = 100 to 150 starts at 600 - 150 = 450 and is 50 high.
            glScissor(static_cast<int>(x0), fbHeight - static_cast<int>(y1), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0));
            // The cast holds only if every texture id put into a draw list is a Texture2D pointer,
            // as the font atlas and the style backgrounds are.
            auto* texture = static_cast<Texture2D*>(cmd.TextureId);
            glBindTexture(GL_TEXTURE_2D, texture ? texture->GpuId() : 0);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }

    glBindVertexArray(static_cast<GLuint>(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer));
    glUseProgram(static_cast<GLuint>(lastProgram));
    glActiveTexture(static_cast<GLenum>(lastActiveTexture));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    // Sets each switch to the value read before drawing, whether it was on or off.
    auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    restore(GL_BLEND, blend);
    restore(GL_DEPTH_TEST, depth);
    restore(GL_CULL_FACE, cull);
    restore(GL_SCISSOR_TEST, scissor);
}

} // namespace Engine

// Compiles and links GLSL programs; errors go to the log with the driver's message.
#include "Engine/Render/Shader.h"

#include "Engine/Base/Logger.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"

#include <vector>

namespace Engine {

namespace {
// The length includes the closing zero. At least one zeroed character is kept, so an empty log
// still yields a valid string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 after logging a failure, so callers can test the name itself. GL copies the source in
// glShaderSource, so the local string may go afterwards.
GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    const std::string full = GpuContext::ShaderPrologue() + source;
    const char* text = full.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        LogError("Shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                 " does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_Name(std::move(name)), m_VertexSource(std::move(vertexSource)),
      m_FragmentSource(std::move(fragmentSource)) {}

Shader::~Shader() {
    Release();
}

// Forgets everything tied to the old program, including its uniform locations, which mean nothing
// in another one.
void Shader::Release() {
    if (GpuContext::IsAlive(m_Generation) && m_Program != 0)
        glDeleteProgram(m_Program);
    m_Program = 0;
    m_Generation = 0;
    m_Failed = false;
    m_Uniforms.clear();
}

bool Shader::Build() {
    GLuint vertex = Compile(GL_VERTEX_SHADER, m_VertexSource, m_Name);
    GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, m_FragmentSource, m_Name) : 0;
    if (!vertex || !fragment) {
        if (vertex)
            glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion, and GL frees them along with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        LogError("Shader " + m_Name + " does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    m_Program = program;
    return true;
}

// Builds at the first use in each context. A failure is remembered until the generation changes,
// so a broken shader is logged once and not every frame.
bool Shader::Use() {
    if (m_Generation != GpuContext::Generation()) {
        Release();
        m_Generation = GpuContext::Generation();
        m_Failed = !Build();
    }
    if (m_Failed)
        return false;
    glUseProgram(m_Program);
    return true;
}

// Asks GL once per name. A missing uniform's -1 is cached too, and glUniform calls ignore that
// location, so callers need no check.
int Shader::Uniform(const char* name) {
    if (m_Program == 0)
        return -1;
    auto it = m_Uniforms.find(name);
    if (it != m_Uniforms.end())
        return it->second;
    const int location = glGetUniformLocation(m_Program, name);
    m_Uniforms.emplace(name, location);
    return location;
}

} // namespace Engine

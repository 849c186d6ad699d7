// A GL program built from one vertex and one fragment source in the OpenGL ES 3.0 subset; the version line
// for the current context kind is put in front at build time. Built lazily, on first use.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Engine {

class Shader {
public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return m_Name; }
    // Builds the program for the current context if needed and makes it current. False (logged once per
    // context) when it does not compile or link.
    bool Use();
    // The uniform's location in the current program, or -1.
    int Uniform(const char* name);

private:
    bool Build();
    void Release();

    std::string m_Name;
    std::string m_VertexSource;
    std::string m_FragmentSource;
    uint64_t m_Generation = 0;
    unsigned m_Program = 0;
    bool m_Failed = false;
    std::unordered_map<std::string, int> m_Uniforms;
};

} // namespace Engine

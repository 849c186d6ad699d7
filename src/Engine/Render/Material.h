// How a mesh is drawn: a shader choice and named float and vector parameters ("_Color", "_cutoff",
// "_Base Map_ST", ...). Shared by the renderers that use it until one asks for its own instance.
#pragma once

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

enum class ShaderKind {
    // Lit vertex colour: one directional light and ambient light, vertex colour times "_Color".
    Lit,
    // Dirt where the vertex colour's red channel is high, the vertex's second colour (clean albedo) where
    // green is high, with procedural noise in the dirt.
    Grime,
    // Vertex colour times "_Color", no lighting.
    Unlit,
    // See-through running water: "_Color" (its alpha the body's opacity) with bright bands that scroll
    // along the mesh's +Z at "_ScrollSpeed" world units per second and a brighter rim; drawn after the
    // opaque meshes.
    Water,
    // A soft dark disc on the mesh's XZ plane (radius 0.5 in mesh units), "_Color" at the centre fading
    // to nothing at the rim: a contact shadow. Drawn after the opaque meshes.
    SoftShadow,
};

class Material {
public:
    // Parameter names the built-in shaders know.
    static constexpr const char* COLOR = "_Color";   // vector, RGBA; white by default
    static constexpr const char* CUTOFF = "_cutoff"; // float 0..1: dissolve, 0 hidden, 1 whole
    // vector: texture tiling xy and offset zw; kept for writers, no built-in shader samples a texture
    static constexpr const char* BASE_MAP_ST = "_Base Map_ST";
    static constexpr const char* DIRT_COLOR = "_DirtColor";     // vector, RGBA: the grime shader's dirt
    static constexpr const char* NOISE_SCALE = "_NoiseScale";   // float: grime noise cells per world unit
    static constexpr const char* SCROLL_SPEED = "_ScrollSpeed"; // float: the water's bands, units per second
    static constexpr const char* GLOW =
        "_Glow"; // float 0..1: the grime shader's dirt lit up towards a bright glow
    static constexpr const char* WASH =
        "_Wash"; // float 0..1: the share of the dirt the grime shader draws washed off

    // The grime shader's dirt when a material sets no "_DirtColor".
    static inline const glm::vec4 DEFAULT_DIRT_COLOR{0.36f, 0.25f, 0.13f, 1};

    explicit Material(ShaderKind shader = ShaderKind::Lit, const glm::vec4& color = glm::vec4(1));

    // A small stable id for a parameter name (the same name gives the same id for the whole process).
    static int PropertyToId(std::string_view name);
    static std::string PropertyName(int id);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    ShaderKind Shader() const { return m_Shader; }
    // Blended over what is behind it, so drawn after every opaque mesh.
    bool IsTranslucent() const { return m_Shader == ShaderKind::Water || m_Shader == ShaderKind::SoftShadow; }
    void SetShader(ShaderKind shader) { m_Shader = shader; }
    // Back faces are drawn too unless this is set (the front is the clockwise side).
    bool CullBackFaces() const { return m_CullBackFaces; }
    void SetCullBackFaces(bool cull) { m_CullBackFaces = cull; }

    glm::vec4 Color() const;
    void SetColor(const glm::vec4& color);

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    void SetFloat(int id, float value) { m_Floats[id] = value; }
    bool HasFloat(std::string_view name) const { return HasFloat(PropertyToId(name)); }
    bool HasFloat(int id) const { return m_Floats.contains(id); }
    float GetFloat(std::string_view name, float fallback = 0) const {
        return GetFloat(PropertyToId(name), fallback);
    }
    float GetFloat(int id, float fallback = 0) const;

    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyToId(name), value); }
    void SetVector(int id, const glm::vec4& value) { m_Vectors[id] = value; }
    bool HasVector(std::string_view name) const { return HasVector(PropertyToId(name)); }
    bool HasVector(int id) const { return m_Vectors.contains(id); }
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0)) const {
        return GetVector(PropertyToId(name), fallback);
    }
    glm::vec4 GetVector(int id, const glm::vec4& fallback = glm::vec4(0)) const;

private:
    std::string m_Name;
    ShaderKind m_Shader;
    bool m_CullBackFaces = false;
    std::map<int, float> m_Floats;
    std::map<int, glm::vec4> m_Vectors;
};

} // namespace Engine

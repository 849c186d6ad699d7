// Material parameters and the process-wide parameter name ids.
#include "Engine/Render/Material.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {
// Gives parameter names process-wide integer ids, under which each material stores its floats and
// vectors. The map turns a name into its id and the vector, indexed by id, turns it back; one lock
// guards both. Materials' own values are not locked.
struct PropertyNames {
    std::mutex lock;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on first use, so a material constructed during static initialisation finds the table
// ready.
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}
} // namespace

Material::Material(ShaderKind shader, const glm::vec4& color) : m_Shader(shader) {
    SetColor(color);
}

int Material::PropertyToId(std::string_view name) {
    PropertyNames& names = Names();
    std::lock_guard guard(names.lock);
    // The next id is the number of names so far: 0, then 1. Map and vector must therefore grow
    // together.
    auto [it, added] = names.ids.try_emplace(std::string(name), static_cast<int>(names.names.size()));
    if (added)
        names.names.emplace_back(name);
    return it->second;
}

// Returns a copy, since another thread adding a name may reallocate the vector. An unknown id
// gives an empty string.
std::string Material::PropertyName(int id) {
    PropertyNames& names = Names();
    std::lock_guard guard(names.lock);
    if (id < 0 || static_cast<size_t>(id) >= names.names.size())
        return {};
    return names.names[static_cast<size_t>(id)];
}

glm::vec4 Material::Color() const {
    static const int id = PropertyToId(COLOR);
    return GetVector(id, glm::vec4(1));
}

void Material::SetColor(const glm::vec4& color) {
    static const int id = PropertyToId(COLOR);
    SetVector(id, color);
}

float Material::GetFloat(int id, float fallback) const {
    auto it = m_Floats.find(id);
    return it == m_Floats.end() ? fallback : it->second;
}

glm::vec4 Material::GetVector(int id, const glm::vec4& fallback) const {
    auto it = m_Vectors.find(id);
    return it == m_Vectors.end() ? fallback : it->second;
}

} // namespace Engine

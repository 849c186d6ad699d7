// Scene root object ownership.
#include "Engine/Core/Scene.h"

#include "Engine/Core/Runtime.h"

#include <algorithm>

namespace Engine {

// Keeps a scene's root objects in one owning list: CreateObject appends new ones, and whole trees
// leave through Detach and join through Adopt when SceneObject::SetParent moves them. Each change
// made here is reported to the runtime, because objects cache their active state against its tree
// version. Between Detach and Adopt the caller alone owns the tree.
Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : m_Runtime(runtime), m_Name(std::move(name)), m_BuildIndex(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name) {
    m_Runtime.TreeChanged();
    m_Roots.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    return *m_Roots.back();
}

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (auto& root : m_Roots)
        if (root->IsLive() && root->Name() == name)
            return root.get();
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& root) {
    auto it = std::find_if(m_Roots.begin(), m_Roots.end(), [&](auto& r) { return r.get() == &root; });
    // A non-root is not in the list and gives null, leaving the scene unchanged.
    if (it == m_Roots.end())
        return nullptr;
    auto owned = std::move(*it);
    m_Roots.erase(it);
    m_Runtime.TreeChanged();
    return owned;
}

void Scene::Adopt(std::unique_ptr<SceneObject> root) {
    root->SetSceneRecursive(*this);
    root->m_Parent = nullptr;
    m_Roots.push_back(std::move(root));
    m_Runtime.TreeChanged();
}

} // namespace Engine

// Scene object hierarchy and activation.
#include "Engine/Core/SceneObject.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <algorithm>

namespace Engine {

// Changes the object tree while keeping ownership, parent links and cached active states in step.
// Structural changes call Runtime::TreeChanged so that ActiveInHierarchy computes its answer anew.
// SetActive and SetParent compare that answer before and after the change, and wake or disable the
// subtree only when it differs.
SceneObject::SceneObject(Scene& scene, std::string name) : m_Name(std::move(name)), m_Scene(&scene) {}

SceneObject::~SceneObject() {
    // Tokens are shared and can outlive the object, so they are marked dead before the components
    // and children are destroyed.
    m_Token->alive = false;
    for (auto& c : m_Components)
        c->m_Token->alive = false;
}

Runtime& SceneObject::GetRuntime() const {
    return m_Scene->GetRuntime();
}

bool SceneObject::ActiveInHierarchy() const {
    // Asked many times a frame (every component, every task); it changes only with the tree.
    const uint64_t treeVersion = m_Scene->GetRuntime().m_TreeVersion;
    if (m_ActiveCheckedAt == treeVersion)
        return m_ActiveInHierarchy;
    bool active = true;
    // The walk ends at the first object that is switched off: a child switched on below a root
    // that is off gives false.
    for (const SceneObject* o = this; o != nullptr && active; o = o->m_Parent)
        active = o->m_ActiveSelf;
    m_ActiveCheckedAt = treeVersion;
    m_ActiveInHierarchy = active;
    return active;
}

void SceneObject::SetActive(bool active) {
    if (active == m_ActiveSelf)
        return;
    const bool wasActive = ActiveInHierarchy();
    m_ActiveSelf = active;
    // Without this the next call would return the answer cached for wasActive.
    GetRuntime().TreeChanged();
    const bool isActive = ActiveInHierarchy();
    // Switching an object on below an inactive parent gives false both times, so nothing wakes.
    if (!IsLive() || wasActive == isActive)
        return;
    Runtime& runtime = GetRuntime();
    if (isActive)
        runtime.WakeTree(*this);
    else
        runtime.DisableTree(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& child : m_Children)
        if (child->IsLive() && child->m_Name == name)
            return child.get();
    return nullptr;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(*m_Scene, std::move(name));
    child->m_Parent = this;
    m_Children.push_back(std::move(child));
    GetRuntime().TreeChanged();
    return *m_Children.back();
}

// The search starts at the parent of `other`, so an object is not its own ancestor; SetParent
// tests that case separately.
bool SceneObject::IsAncestorOf(const SceneObject& other) const {
    for (const SceneObject* o = other.m_Parent; o != nullptr; o = o->m_Parent)
        if (o == this)
            return true;
    return false;
}

void SceneObject::SetSceneRecursive(Scene& scene) {
    m_Scene = &scene;
    for (auto& child : m_Children)
        child->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == m_Parent)
        return;
    if (parent == this || (parent != nullptr && IsAncestorOf(*parent))) {
        LogError("SetParent: an object cannot become a child of itself or of its own descendant", m_Name);
        return;
    }
    // The world pose and active state are read while the old parent is still linked, since both
    // can depend on it.
    const glm::vec3 position = m_Transform.Position();
    const glm::quat rotation = m_Transform.Rotation();
    const bool wasActive = ActiveInHierarchy();

    std::unique_ptr<SceneObject> self;
    if (m_Parent != nullptr) {
        auto& siblings = m_Parent->m_Children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        // Ownership moves into `self` before the slot is erased; otherwise the erase would destroy
        // this object in the middle of its own method.
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = m_Scene->Detach(*this);
    }
    m_Parent = parent;
    GetRuntime().TreeChanged();
    if (parent != nullptr) {
        // The new parent may belong to another scene, so the whole subtree takes over its scene
        // pointer.
        SetSceneRecursive(*parent->m_Scene);
        parent->m_Children.push_back(std::move(self));
    } else {
        m_Scene->Adopt(std::move(self));
    }
    if (keepWorldPose) {
        m_Transform.SetPosition(position);
        m_Transform.SetRotation(rotation);
    }
    const bool isActive = ActiveInHierarchy();
    if (IsLive() && wasActive != isActive) {
        if (isActive)
            GetRuntime().WakeTree(*this);
        else
            GetRuntime().DisableTree(*this);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->m_Object = this;
    const Component& attached = *component;
    // The class index must come from the derived component, so typeid is applied to a reference to
    // the object, not to the pointer.
    component->m_ClassIndex = ComponentClassIndex(typeid(attached));
    // A component added to a dead object starts dead, so GetComponent passes over it.
    if (!IsLive())
        component->m_Token->alive = false;
    m_Components.push_back(std::move(component));
    Runtime& runtime = GetRuntime();
    runtime.TreeChanged();
    if (runtime.CanWake(*this))
        runtime.WakeTree(*this); // wakes only what has not woken yet: here, the new component
}

} // namespace Engine

// A scene object: name, tag, layer, active flag, transform, components and ordered children.
// A scene owns its root objects; an object owns its components and children.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Holds one node of the scene tree and the typed component searches over it. Ownership runs
// downwards through unique_ptrs, while the parent and scene pointers only refer back up. Dead
// objects and components can still sit in the lists, so searches test IsLive before they return
// anything. Changes to the tree go through the private Attach and SetSceneRecursive or through
// Scene, which keep the links consistent.
class Runtime;
class Scene;

class SceneObject {
public:
    static constexpr int DEFAULT_LAYER = 0;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;

    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    // The object's own switch, whatever its parents say.
    bool ActiveSelf() const { return m_ActiveSelf; }
    // Active and every parent active.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    bool IsLive() const { return m_Token->alive; }
    // The handle gets the shared token along with the pointer, so it can tell that the object died
    // without touching the object.
    Handle<SceneObject> GetHandle() { return Handle<SceneObject>(this, m_Token); }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }
    Scene& GetScene() const { return *m_Scene; }
    Runtime& GetRuntime() const;

    SceneObject* Parent() const { return m_Parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return m_Children; }
    // Counts dead children that are still in the list too, unlike FindChild, which skips them.
    size_t ChildCount() const { return m_Children.size(); }
    // An index outside 0 to ChildCount() - 1 throws std::out_of_range.
    SceneObject& Child(size_t index) const { return *m_Children.at(index); }
    SceneObject* FindChild(std::string_view name) const;
    SceneObject& CreateChild(std::string name);
    // Moves this object below `parent` (null: to the root of its scene), keeping its world pose by default.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    bool IsAncestorOf(const SceneObject& other) const;

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // Attach may wake the component at once, so it can already have run when the caller gets
        // the reference. The reference stays valid as the list grows, because only the owning
        // pointers move.
        Attach(std::move(component));
        return ref;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Returns the first live match in the order of attaching, or null. The object's active state
    // plays no part.
    template <class T> T* GetComponent() const {
        for (auto& c : m_Components)
            if (c->IsLive())
                if (auto* t = ComponentAs<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : m_Components)
            if (c->IsLive())
                if (auto* t = ComponentAs<T>(c.get()))
                    found.push_back(t);
        return found;
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        // Activity is tested at each level of the recursion, so an inactive child cuts off its
        // whole subtree while its siblings are still searched.
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        // With children B and C, everything below B is searched before C itself.
        for (auto& child : m_Children)
            if (child->IsLive())
                if (T* t = child->GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        // One vector is passed down the recursion, so results arrive parent first and no lists
        // have to be merged.
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        // Liveness is tested here for the object itself, so the loop over the children needs no
        // test of its own.
        if (!IsLive() || (!includeInactive && !ActiveInHierarchy()))
            return;
        for (auto& c : m_Components)
            if (c->IsLive())
                if (auto* t = ComponentAs<T>(c.get()))
                    found.push_back(t);
        for (auto& child : m_Children)
            child->CollectInChildren(found, includeInactive);
    }

private:
    friend class Runtime;
    friend class Scene;

    void Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene& scene);

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = DEFAULT_LAYER;
    bool m_ActiveSelf = true;
    bool m_RemovalQueued = false;
    mutable bool m_ActiveInHierarchy = true; // as of the runtime's tree version m_ActiveCheckedAt
    mutable uint64_t m_ActiveCheckedAt = 0;
    // Shared with handles, so the flag can still be read after the object is gone.
    std::shared_ptr<LiveToken> m_Token = std::make_shared<LiveToken>();
    // A pointer and not a reference, because SetSceneRecursive points it at another scene when the
    // tree moves. Not null.
    Scene* m_Scene;
    // Null for a root; otherwise the object whose m_Children owns this one.
    SceneObject* m_Parent = nullptr;
    // Bound to this object's address, so the object must stay where it was created; the lists hold
    // it by unique_ptr for that reason.
    Transform m_Transform{*this};
    std::vector<std::unique_ptr<Component>> m_Components;
    // Declared last and so destroyed first: children go before this object's components and
    // transform.
    std::vector<std::unique_ptr<SceneObject>> m_Children;
};

} // namespace Engine

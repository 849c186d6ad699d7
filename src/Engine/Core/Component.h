// A component: behaviour attached to a scene object, called by the runtime through its lifecycle.
//
// Order, for each component in hierarchy depth-first order: wake, then enable (when its object becomes
// active in a running scene); start before its first frame step, after every wake of its scene; then each
// frame: physics steps, frame step, timed tasks, immediate-mode GUI pass. Pause, resume and quit reach
// every woken component of an active object. Disable runs when the component or its object is switched
// off and when it is destroyed; destroy runs when it is removed at the end of the frame.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Handle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Engine {

class Runtime;
class SceneObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *m_Object; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;

    // The live test: neither this component nor its object has been destroyed.
    bool IsLive() const { return m_Token->alive; }
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return m_Started; }

    // A small number for the component's own class, the same for every component of that class: a lookup by
    // type remembers its answer per class under it (dynamic_cast compares type names as strings).
    uint32_t ClassIndex() const { return m_ClassIndex; }
    static constexpr uint32_t UNKNOWN_CLASS = 0xFFFFFFFFu;

    template <class T = Component> Handle<T> GetHandle() { return Handle<T>(static_cast<T*>(this), m_Token); }
    std::shared_ptr<const LiveToken> Token() const { return m_Token; }

    TaskHandle StartTask(Task task);
    void StopAllTasks();

protected:
    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnGui() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnQuit() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* m_Object = nullptr;
    uint32_t m_ClassIndex = UNKNOWN_CLASS; // set when the component is attached to its object
    std::shared_ptr<LiveToken> m_Token = std::make_shared<LiveToken>();
    bool m_Enabled = true;
    bool m_Woken = false;
    bool m_EnableNotified = false; // OnEnable ran and OnDisable has not run since
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_RemovalQueued = false;
};

// The class index of `type` (a class derived from Component), given out in the order classes are first seen.
uint32_t ComponentClassIndex(const std::type_info& type);

// `component` as a T, or null: what dynamic_cast answers, asked once per class of component and remembered.
template <class T> T* ComponentAs(Component* component) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return component;
    } else if constexpr (std::is_base_of_v<Component, Plain>) {
        constexpr uint32_t REMEMBERED_CLASSES = 1024;
        constexpr uint8_t UNKNOWN = 0, NOT_A_T = 1, A_T = 2;
        static std::atomic<uint8_t> s_Known[REMEMBERED_CLASSES]; // per class index
        const uint32_t index = component->ClassIndex();
        if (index >= REMEMBERED_CLASSES)
            return dynamic_cast<T*>(component);
        uint8_t known = s_Known[index].load(std::memory_order_relaxed);
        if (known == UNKNOWN) {
            known = dynamic_cast<T*>(component) != nullptr ? A_T : NOT_A_T;
            s_Known[index].store(known, std::memory_order_relaxed);
        }
        return known == A_T ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component); // an interface beside Component: a cross cast
    }
}
template <class T> const T* ComponentAs(const Component* component) {
    return ComponentAs<std::remove_const_t<T>>(const_cast<Component*>(component));
}

} // namespace Engine

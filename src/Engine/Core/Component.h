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

#include <memory>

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
    std::shared_ptr<LiveToken> m_Token = std::make_shared<LiveToken>();
    bool m_Enabled = true;
    bool m_Woken = false;
    bool m_EnableNotified = false; // OnEnable ran and OnDisable has not run since
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_RemovalQueued = false;
};

} // namespace Engine

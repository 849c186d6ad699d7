// The event hub: one per scene; discovers the controllers, forwards the lifecycle to them and carries
// named events between them, at once or after a delay.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/EventParam.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventFixedUpdate.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventPauseApp.h"
#include "Framework/IEventQuitApp.h"
#include "Framework/IEventStart.h"
#include "Framework/IEventUpdate.h"
#include "Framework/StaticObjectsContainer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

class EventController : public Engine::Component {
public:
    // Delivers the event to the live hub's active listeners, in discovery order; nothing without a hub.
    static void RaiseEvent(std::string_view gameEvent, EventParam param = {});
    // Raises the event on the live hub after `timeDelay` seconds of scaled game time; the wait is a timed
    // task of that hub, so the event is lost if the hub is destroyed or deactivated first.
    static void RaiseEventDelay(float timeDelay, std::string_view gameEvent, EventParam param = {});
    // The live hub, or null.
    static EventController* Instance() { return s_Instance.Get(); }
    // Forgets the instance, the static container and the check flag. Tests only.
    static void ResetForTests();

    // Every active listener gets a copy of `param`; a listener may raise further events, which are
    // delivered to every listener before this dispatch goes on.
    void RaiseEventLocal(std::string_view gameEvent, const EventParam& param);

    // Registration walk: this hub, then the static controllers, then the controllers below this hub.
    void LocateController();
    // Two-level walk below `parent`: each child, then that child's children; the first IController of
    // every visited object whose own active flag is set registers itself.
    static void LocateController(Engine::SceneObject& parent);
    // Every IGroup on `parent` and all its descendants, inactive ones included, depth-first.
    static void LocateGroup(Engine::SceneObject& parent);
    // The first T of every visited object (static controllers first) whose IsActive() answers true.
    template <class T> std::vector<T*> GetEventArray() const;
    // Appends the first active T of every child and grandchild of `parent`.
    template <class T> static void GetListFromObject(Engine::SceneObject& parent, std::vector<T*>& list);

    // Scene data, set while the scene is built (before the hub wakes).
    void SetDontDestroy(bool dontDestroy) { m_IsDontDestroy = dontDestroy; }
    void SetSceneRootObj(Engine::SceneObject* root) {
        m_SceneRootObj = root ? root->GetHandle() : Engine::Handle<Engine::SceneObject>();
    }

protected:
    void OnWake() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    // A controller held with its component's live token: a destroyed controller is skipped, never called.
    template <class T> struct Slot {
        T* target = nullptr;
        std::shared_ptr<const Engine::LiveToken> token;
        bool Takes() const { return token->alive && target->IsActive(); }
    };
    template <class T> std::vector<Slot<T>> BuildSlots() const;

    static Engine::Task IERaiseEventDelay(float timeDelay, std::string gameEvent, EventParam param);

    static inline Engine::Handle<EventController> s_Instance;
    static inline Engine::Handle<StaticObjectsContainer> s_StaticObjects;
    static inline bool s_IsCheckInstance = false;

    bool m_IsDontDestroy = false;
    Engine::Handle<Engine::SceneObject> m_SceneRootObj;
    std::vector<Slot<IEventListener>> m_Listeners;
    std::vector<Slot<IEventAwake>> m_AwakeEvents;
    std::vector<Slot<IEventStart>> m_StartEvents;
    std::vector<Slot<IEventUpdate>> m_UpdateEvents;
    std::vector<Slot<IEventFixedUpdate>> m_FixedUpdateEvents;
    std::vector<Slot<IEventPauseApp>> m_PauseAppEvents;
    std::vector<Slot<IEventQuitApp>> m_QuitAppEvents;
};

namespace EventControllerDetail {
// Visits each live child of `parent` and then each live child of that child, in child order.
template <class Visit> void VisitTwoLevels(Engine::SceneObject& parent, Visit&& visit) {
    // Indexes, not iterators: a visit may add objects.
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        Engine::SceneObject& child = parent.Child(i);
        if (!child.IsLive())
            continue;
        visit(child);
        for (size_t j = 0; j < child.ChildCount(); ++j) {
            Engine::SceneObject& grandchild = child.Child(j);
            if (grandchild.IsLive())
                visit(grandchild);
        }
    }
}
} // namespace EventControllerDetail

template <class T>
void EventController::GetListFromObject(Engine::SceneObject& parent, std::vector<T*>& list) {
    EventControllerDetail::VisitTwoLevels(parent, [&list](Engine::SceneObject& object) {
        if (T* found = object.GetComponent<T>(); found != nullptr && found->IsActive())
            list.push_back(found);
    });
}

template <class T> std::vector<T*> EventController::GetEventArray() const {
    std::vector<T*> list;
    if (StaticObjectsContainer* container = s_StaticObjects.Get())
        if (Engine::SceneObject* parent = container->staticControllersParent.Get())
            GetListFromObject<T>(*parent, list);
    GetListFromObject<T>(Object(), list);
    return list;
}

} // namespace Tavo

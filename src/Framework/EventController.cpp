// The event hub: single-instance check, discovery, lifecycle dispatch and named events.
#include "Framework/EventController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Framework/Controllers.h"
#include "Framework/IController.h"
#include "Framework/IGroup.h"
#include "Modules/ModuleController.h"

namespace Tavo {

namespace {
// Elects one hub as the instance and forwards engine callbacks and named events to the components
// it found on waking. OnWake works in a fixed order: choose the instance, settle the static
// container, register controllers and groups, fill the slot lists, then send the awake calls.
// Later callbacks walk those lists through Dispatch, which tests each slot just before its call,
// so a change made by one handler already counts for the next. RaiseEvent and RaiseEventDelay go
// through the static instance and drop the event when there is none.
template <class T, class Call> void Dispatch(const std::vector<T>& slots, Call&& call) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Takes())
            call(*slots[i].target);
}
} // namespace

// Clearing the flag as well makes the next hub to wake hold the election again.
void EventController::ResetForTests() {
    s_Instance.Reset();
    s_StaticObjects.Reset();
    s_IsCheckInstance = false;
}

// Pairs each interface pointer with its component's live token, because the bare pointer cannot
// tell whether its object still exists.
template <class T> std::vector<EventController::Slot<T>> EventController::BuildSlots() const {
    std::vector<Slot<T>> slots;
    for (T* found : GetEventArray<T>()) {
        // Capabilities are found on components, so the cross-cast always succeeds.
        auto* component = dynamic_cast<Engine::Component*>(found);
        if (component != nullptr)
            slots.push_back(Slot<T>{found, component->Token()});
    }
    return slots;
}

void EventController::OnWake() {
    Engine::Runtime& runtime = GetRuntime();
    // The first hub to wake after a scene load decides which hub is the instance.
    if (!s_IsCheckInstance) {
        s_IsCheckInstance = true;
        EventController* candidate = nullptr;
        int count = 0;
        for (EventController* hub : runtime.FindComponents<EventController>()) {
            // The current instance is not counted: one kept hub plus one from the new scene gives
            // a count of 1, and the new one wins.
            if (!hub->IsLive() || s_Instance.Is(hub))
                continue;
            ++count;
            if (candidate == nullptr)
                candidate = hub;
        }
        // With several candidates none is chosen and the instance stays as it was. The flag
        // remains set, so the other hubs waking now do not repeat the error.
        if (count > 1) {
            Engine::LogError("More than 1 EventController on Scene", Object().Name());
            return;
        }
        if (candidate != nullptr) {
            // The newcomer replaces the kept hub, the reverse of the static container below, where
            // the first one survives and later ones are destroyed.
            if (EventController* previous = s_Instance.Get())
                runtime.Destroy(previous->Object());
            s_Instance = candidate->GetHandle<EventController>();
        }
    }
    // The winner may be a hub other than the one waking; it then does its setup in its own OnWake.
    // A losing hub leaves here with empty lists, so its later callbacks reach nobody.
    if (!s_Instance.Is(this))
        return;

    if (m_IsDontDestroy)
        runtime.KeepAcrossLoads(Object());

    if (!s_StaticObjects.IsLive()) {
        s_StaticObjects.Reset();
        if (auto* container = runtime.FindComponent<StaticObjectsContainer>()) {
            s_StaticObjects = container->GetHandle<StaticObjectsContainer>();
            runtime.KeepAcrossLoads(container->Object());
        }
    } else {
        for (StaticObjectsContainer* container : runtime.FindComponents<StaticObjectsContainer>())
            if (!s_StaticObjects.Is(container))
                runtime.Destroy(container->Object());
    }

    // Registration must precede the awake calls, so that BehaviourAwake can already look up the
    // other controllers whatever the dispatch order.
    LocateController();
    if (Engine::SceneObject* root = m_SceneRootObj.Get())
        LocateGroup(*root);

    m_Listeners = BuildSlots<IEventListener>();
    m_AwakeEvents = BuildSlots<IEventAwake>();
    m_StartEvents = BuildSlots<IEventStart>();
    m_UpdateEvents = BuildSlots<IEventUpdate>();
    m_FixedUpdateEvents = BuildSlots<IEventFixedUpdate>();
    m_PauseAppEvents = BuildSlots<IEventPauseApp>();
    m_QuitAppEvents = BuildSlots<IEventQuitApp>();

    // Development mode logs everything; a device build passes warnings and worse, unless the developer
    // tools' stored switch says otherwise (they may have woken first).
    Engine::Logger::Instance().SetFilter(runtime.App().IsEditor() ? Engine::LogType::Log
                                                                  : Engine::LogType::Warning);
    if (TavoModules::ModuleController* tools = TavoModules::ModuleController::instance())
        tools->ApplyLogFilter();
    runtime.GetTime().SetTargetFrameRate(60);

    Dispatch(m_AwakeEvents, [](IEventAwake& c) { c.BehaviourAwake(); });
}

void EventController::OnStart() {
    // Re-arms the single-instance check for the next scene load.
    s_IsCheckInstance = false;
    Dispatch(m_StartEvents, [](IEventStart& c) { c.BehaviourStart(); });
}

void EventController::OnFrame() {
    if (m_UpdateEvents.empty())
        return;
    const float deltaTime = GetRuntime().GetTime().DeltaTime();
    Dispatch(m_UpdateEvents, [deltaTime](IEventUpdate& c) { c.BehaviourUpdate(deltaTime); });
}

void EventController::OnPhysicsStep() {
    if (m_FixedUpdateEvents.empty())
        return;
    const float deltaTime = GetRuntime().GetTime().FixedDeltaTime();
    Dispatch(m_FixedUpdateEvents, [deltaTime](IEventFixedUpdate& c) { c.BehaviourFixedUpdate(deltaTime); });
}

void EventController::OnPause(bool paused) {
    Dispatch(m_PauseAppEvents, [paused](IEventPauseApp& c) { c.BehaviourPauseApp(paused); });
}

void EventController::OnQuit() {
    Dispatch(m_QuitAppEvents, [](IEventQuitApp& c) { c.BehaviourQuitApp(); });
}

void EventController::LocateController() {
    Controllers::Add<EventController>(this);
    if (StaticObjectsContainer* container = s_StaticObjects.Get())
        if (Engine::SceneObject* parent = container->staticControllersParent.Get())
            LocateController(*parent);
    // Comes after the static controllers: if both places register the same class, the entry from
    // below this hub replaces the static one.
    LocateController(Object());
}

void EventController::LocateController(Engine::SceneObject& parent) {
    EventControllerDetail::VisitTwoLevels(parent, [](Engine::SceneObject& object) {
        if (IController* controller = object.GetComponent<IController>();
            controller != nullptr && object.ActiveSelf())
            controller->LocateController();
    });
}

void EventController::LocateGroup(Engine::SceneObject& parent) {
    for (IGroup* group : parent.GetComponentsInChildren<IGroup>(true))
        group->LocateGroup();
}

void EventController::RaiseEvent(std::string_view gameEvent, EventParam param) {
    if (EventController* hub = s_Instance.Get())
        hub->RaiseEventLocal(gameEvent, param);
}

void EventController::RaiseEventLocal(std::string_view gameEvent, const EventParam& param) {
    Dispatch(m_Listeners, [&](IEventListener& c) { c.OnEventRaise(gameEvent, param); });
}

// The name is copied into a string because the view's text may be gone by the time the wait ends.
void EventController::RaiseEventDelay(float timeDelay, std::string_view gameEvent, EventParam param) {
    if (EventController* hub = s_Instance.Get())
        hub->StartTask(IERaiseEventDelay(timeDelay, std::string(gameEvent), std::move(param)));
}

Engine::Task EventController::IERaiseEventDelay(float timeDelay, std::string gameEvent, EventParam param) {
    if (!s_Instance.IsLive())
        co_return;
    co_await Engine::WaitSeconds{timeDelay};
    // Looks the instance up again, since the hub may have been replaced during the wait; the event
    // then goes to the current hub's listeners.
    if (EventController* hub = s_Instance.Get())
        hub->RaiseEventLocal(gameEvent, param);
}

} // namespace Tavo

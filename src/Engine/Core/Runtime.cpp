// The frame loop and the lifecycle of scene objects and components.
#include "Engine/Core/Runtime.h"

#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Logger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace Engine {

namespace {
Runtime* s_Current = nullptr;

constexpr int PERSISTENT_BUILD_INDEX = -1;

// Ids start at 1 because GetSystem's per-thread memory starts with runtime 0, which must match no
// runtime.
uint64_t NextRuntimeId() {
    static std::atomic<uint64_t> s_Next{1};
    return s_Next++;
}
} // namespace

// While alive, objects added to running scenes do not wake yet (an Instantiate or a scene build).
class Runtime::WakeBatch {
public:
    // A count rather than a flag, so batches nest: an Instantiate inside a scene build ends its
    // own batch while the outer one still holds wakes back.
    explicit WakeBatch(Runtime& runtime) : m_Runtime(runtime) { ++m_Runtime.m_WakeSuppressed; }
    ~WakeBatch() { --m_Runtime.m_WakeSuppressed; }
    WakeBatch(const WakeBatch&) = delete;
    WakeBatch& operator=(const WakeBatch&) = delete;

private:
    Runtime& m_Runtime;
};

// The throwing check on the preferences store comes before s_Current is set, so a failed
// construction leaves the previous runtime current. Runtimes nest: the one that was current is
// kept in m_Previous and comes back in the destructor.
Runtime::Runtime(RuntimeOptions options) : m_Options(std::move(options)), m_Id(NextRuntimeId()) {
    m_Clock = m_Options.clock ? m_Options.clock : std::make_shared<RealClock>();
    if (m_Options.dataDir.empty())
        m_Options.dataDir = AssetPaths::DefaultDataDir();
    m_App.SetEditor(m_Options.editor);
    m_Http = std::make_unique<HttpClient>(HttpOptions::FromSettings(m_Options.settings));
    m_Prefs = Preferences::Open(m_Options.dataDir);
    if (!m_Prefs)
        throw std::runtime_error("cannot open the preferences store in " + m_Options.dataDir.string());
    m_StartClock = m_LastClock = m_Clock->NowSeconds();
    m_Persistent = std::make_unique<Scene>(*this, "KeptAcrossLoads", PERSISTENT_BUILD_INDEX);
    // Runs from the start, since CanWake needs a running scene; a built scene starts running only
    // after its build.
    m_Persistent->m_Running = true;
    m_Previous = s_Current;
    s_Current = this;
}

Runtime::~Runtime() {
    // Tasks stop first, before the components that own them are freed.
    m_Tasks.StopAll();
    // Scenes go before the systems that their components may reach in their destructors.
    m_Active.reset();
    m_Persistent.reset();
    m_Id = NextRuntimeId(); // what GetSystem remembered goes with the systems
    m_Systems.clear();
    m_Http.reset();
    if (s_Current == this)
        s_Current = m_Previous;
}

Runtime& Runtime::Current() {
    if (s_Current == nullptr)
        throw std::logic_error("no engine runtime is running");
    return *s_Current;
}

Runtime* Runtime::TryCurrent() {
    return s_Current;
}

size_t Runtime::NextFoundSlot() {
    // Slots are numbered across the process, one for each component type that FoundSlot is asked
    // for; a runtime grows its own m_Found to reach a slot.
    static std::atomic<size_t> s_Next{0};
    return s_Next++;
}

std::vector<const Scene*> Runtime::LoadedScenes() const {
    // The persistent scene comes first, so FindComponent prefers a match on a kept object to one
    // in the active scene.
    std::vector<const Scene*> scenes{m_Persistent.get()};
    if (m_Active)
        scenes.push_back(m_Active.get());
    return scenes;
}

// ---- Callbacks -----------------------------------------------------------------------------------

void Runtime::Invoke(Component& component, void (Component::*callback)(), const char* what) {
    // Exceptions are logged here, so one failing component does not end the frame for the others.
    // During start-up checks a failing wake is thrown on instead; the catch-all below does not
    // stop it, since a throw from one handler never reaches another of the same try. When wakes
    // nest, the outer wake's Invoke wraps the error again.
    try {
        (component.*callback)();
    } catch (const std::exception& e) {
        if (m_StartupChecks && callback == &Component::OnWake)
            throw StartupError(std::string(what) + " of " + component.Object().Name() + ": " + e.what());
        LogException(std::string(what) + ": " + e.what(), component.Object().Name());
    } catch (...) {
        LogException(std::string(what) + ": unknown exception", component.Object().Name());
    }
}

void Runtime::InvokePause(Component& component, bool paused) {
    try {
        component.OnPause(paused);
    } catch (const std::exception& e) {
        LogException(std::string("pause: ") + e.what(), component.Object().Name());
    }
}

// ---- Lifecycle -----------------------------------------------------------------------------------

bool Runtime::CanWake(const SceneObject& object) const {
    // Four things hold a wake back: an open batch, a destroyed object, a scene still being built,
    // and an object inactive in its hierarchy.
    return m_WakeSuppressed == 0 && object.IsLive() && object.GetScene().IsRunning() &&
           object.ActiveInHierarchy();
}

// Sends what is still owed, in the order wake, enable, start; the flags keep a second call from
// repeating a stage. A disabled component still gets its wake and a place in the start queue, but
// no OnEnable yet. Later stages test IsLive again because the callback before them may have
// destroyed the component.
void Runtime::WakeComponent(Component& component) {
    if (!component.IsLive())
        return;
    if (!component.m_Woken) {
        // Set before the call, so a wake that leads back here does not run twice.
        component.m_Woken = true;
        Invoke(component, &Component::OnWake, "wake");
    }
    if (component.IsLive() && component.m_Enabled && !component.m_EnableNotified &&
        component.Object().ActiveInHierarchy()) {
        component.m_EnableNotified = true;
        Invoke(component, &Component::OnEnable, "enable");
    }
    if (component.IsLive() && !component.m_Started && !component.m_StartQueued) {
        component.m_StartQueued = true;
        // A handle, not a pointer: the component may be freed before its start comes up, and the
        // handle then gives null.
        m_PendingStarts.push_back(component.GetHandle());
    }
}

void Runtime::WakeTree(SceneObject& object) {
    if (!CanWake(object))
        return;
    // Indexes, not iterators: callbacks may add components and children.
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        // A callback may have switched the object off; its remaining components and children then
        // stay unwoken until a later WakeTree.
        if (!object.ActiveInHierarchy())
            return;
        WakeComponent(*object.m_Components[i]);
    }
    for (size_t i = 0; i < object.m_Children.size(); ++i) {
        SceneObject& child = *object.m_Children[i];
        if (child.IsLive() && child.m_ActiveSelf)
            WakeTree(child);
    }
}

// m_EnableNotified pairs the callbacks: OnDisable goes only to a component whose OnEnable was
// called, once for each such call. Tasks stop even for components that were not enabled. Children
// with m_ActiveSelf off are passed over.
void Runtime::DisableTree(SceneObject& object) {
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        m_Tasks.StopOwnedBy(&c);
        if (c.m_EnableNotified) {
            c.m_EnableNotified = false;
            Invoke(c, &Component::OnDisable, "disable");
        }
    }
    for (size_t i = 0; i < object.m_Children.size(); ++i)
        if (object.m_Children[i]->m_ActiveSelf)
            DisableTree(*object.m_Children[i]);
}

void Runtime::SetComponentEnabled(Component& component, bool enabled) {
    if (component.m_Enabled == enabled)
        return;
    // The flag changes even when the object is not awake or not active; WakeComponent reads it
    // later and sends the OnEnable then.
    component.m_Enabled = enabled;
    TreeChanged();
    if (!component.IsLive() || !component.m_Woken || !component.Object().ActiveInHierarchy())
        return;
    if (enabled && !component.m_EnableNotified) {
        component.m_EnableNotified = true;
        Invoke(component, &Component::OnEnable, "enable");
    } else if (!enabled && component.m_EnableNotified) {
        // Unlike DisableTree, this does not stop the component's tasks.
        component.m_EnableNotified = false;
        Invoke(component, &Component::OnDisable, "disable");
    }
}

// If the start at index 0 instantiates an object with one enabled component, WakeComponent appends
// it at index 1; the loop reads the new size and starts it too.
void Runtime::RunPendingStarts() {
    // A start may wake more components; they start in this same pass, before any frame step.
    for (size_t i = 0; i < m_PendingStarts.size(); ++i) {
        Component* c = m_PendingStarts[i].Get();
        if (c == nullptr || c->m_Started)
            continue;
        if (!c->IsActiveAndEnabled())
            continue; // kept for a later frame
        // Marked before the call, so a start that throws is not tried again. The new tree version
        // makes CollectFrameComponents pick the component up in this step.
        c->m_Started = true;
        TreeChanged();
        Invoke(*c, &Component::OnStart, "start");
    }
    // Drops the started and the destroyed. Disabled or inactive components stay queued with
    // m_StartQueued set, so WakeComponent does not add them twice.
    std::erase_if(m_PendingStarts, [](const Handle<Component>& h) {
        Component* c = h.Get();
        return c == nullptr || c->m_Started;
    });
}

void Runtime::CollectFrameComponents() {
    // m_TreeVersion starts at 1 and m_FrameComponentsVersion at 0, so the first call collects.
    if (m_FrameComponentsVersion == m_TreeVersion)
        return; // the same components as last time
    m_FrameComponentsVersion = m_TreeVersion;
    m_FrameComponents.clear();
    auto visit = [this](auto& self, SceneObject& object) -> void {
        // An inactive object cuts off its whole subtree, so no node has to look up at its
        // ancestors.
        if (!object.IsLive() || !object.m_ActiveSelf)
            return;
        for (auto& c : object.m_Components)
            if (c->IsLive() && c->m_Enabled && c->m_Started)
                m_FrameComponents.push_back(c.get());
        for (auto& child : object.m_Children)
            self(self, *child);
    };
    for (const Scene* scene : LoadedScenes())
        for (auto& root : scene->Roots())
            visit(visit, *root);
}

// ---- Destroying ----------------------------------------------------------------------------------

void Runtime::MarkDestroyed(SceneObject& object) {
    // Handles into the subtree read as not live from here, but nothing is freed yet: raw pointers
    // such as those in m_FrameComponents stay valid until the removal.
    TreeChanged();
    object.m_Token->alive = false;
    for (auto& c : object.m_Components) {
        m_Tasks.StopOwnedBy(c.get());
        c->m_Token->alive = false;
    }
    for (auto& child : object.m_Children)
        MarkDestroyed(*child);
}

void Runtime::Destroy(SceneObject& object) {
    if (!object.IsLive() || object.m_RemovalQueued)
        return;
    // OnDisable runs before the tokens are cleared, so the callbacks still see a live object.
    if (object.ActiveInHierarchy())
        DisableTree(object);
    MarkDestroyed(object);
    object.m_RemovalQueued = true;
    m_DestroyedObjects.push_back(&object);
}

void Runtime::Destroy(Component& component) {
    if (!component.IsLive() || component.m_RemovalQueued)
        return;
    m_Tasks.StopOwnedBy(&component);
    if (component.m_EnableNotified) {
        component.m_EnableNotified = false;
        Invoke(component, &Component::OnDisable, "disable");
    }
    component.m_Token->alive = false;
    component.m_RemovalQueued = true;
    TreeChanged();
    m_DestroyedComponents.push_back(&component);
}

void Runtime::DestroyTreeNow(SceneObject& object) {
    // OnDestroy goes only to components that were woken, and clearing m_Woken first keeps it to
    // one call. An object's own components hear it before its children's; the caller frees the
    // tree afterwards.
    for (auto& c : object.m_Components)
        if (c->m_Woken) {
            c->m_Woken = false;
            Invoke(*c, &Component::OnDestroy, "destroy");
        }
    for (auto& child : object.m_Children)
        DestroyTreeNow(*child);
}

void Runtime::RemoveDestroyed() {
    if (m_DestroyedComponents.empty() && m_DestroyedObjects.empty())
        return;
    TreeChanged();
    // Components first: their objects may be removed below as well.
    auto components = std::move(m_DestroyedComponents);
    // An OnDestroy below may destroy further components; they collect in the emptied list.
    m_DestroyedComponents.clear();
    for (Component* component : components) {
        SceneObject& owner = component->Object();
        if (owner.m_RemovalQueued)
            continue; // goes with its object
        if (component->m_Woken) {
            component->m_Woken = false;
            Invoke(*component, &Component::OnDestroy, "destroy");
        }
        std::erase_if(owner.m_Components, [&](auto& c) { return c.get() == component; });
        TreeChanged();
    }
    // Repeats until the queue is empty, because an OnDestroy may destroy more objects.
    while (!m_DestroyedObjects.empty()) {
        auto objects = std::move(m_DestroyedObjects);
        m_DestroyedObjects.clear();
        for (SceneObject* object : objects) {
            // An ancestor queued in the same frame removes this one with it.
            bool ancestorQueued = false;
            // A child queued along with its parent stands earlier in the list, since Destroy
            // ignores an object that its parent's destruction has already marked. Its parent chain
            // is therefore still there to walk: with the child at 0 and the parent at 1, the child
            // is skipped and then freed with the parent.
            for (SceneObject* p = object->m_Parent; p != nullptr; p = p->m_Parent)
                ancestorQueued = ancestorQueued || p->m_RemovalQueued;
            if (ancestorQueued)
                continue;
            DestroyTreeNow(*object);
            if (object->m_Parent != nullptr) {
                auto& siblings = object->m_Parent->m_Children;
                std::erase_if(siblings, [&](auto& c) { return c.get() == object; });
            } else {
                object->GetScene().Detach(*object); // the returned owner frees it here
            }
            TreeChanged();
        }
    }
}

// ---- Scenes --------------------------------------------------------------------------------------

void Runtime::RegisterScene(int buildIndex, SceneDefinition definition) {
    // Registering an index again replaces its definition.
    m_Definitions[buildIndex] = std::move(definition);
}

void Runtime::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    // There is one slot, so LoadScene(1) followed by LoadScene(2) in the same frame loads only 2.
    // An unregistered index leaves an earlier request in place.
    m_PendingLoad = buildIndex;
}

std::shared_ptr<AsyncSceneLoad> Runtime::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<AsyncSceneLoad>(buildIndex);
    if (!HasScene(buildIndex)) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        // This load is not stored in m_AsyncLoad, so no frame steps or activates it.
        return load;
    }
    if (m_AsyncLoad)
        m_AsyncLoad->m_Progress.Release(); // superseded: nobody steps it any more
    const SceneDefinition& definition = m_Definitions[buildIndex];
    if (definition.prepare) {
        // The worker belongs to the load, so its function takes a raw pointer; a shared one could
        // make the load keep itself alive.
        AsyncSceneLoad* raw = load.get();
        auto prepare = definition.prepare;
        // On a thread of its own, the preparation waits for the main thread's steps; on the main loop it
        // runs whole at the frame's end, and the steps show one a frame all the same.
        if (m_Options.lockstepWorkers)
            raw->m_Progress.SetLockstep(Worker::HasThreads());
        raw->m_Worker.Start([raw, prepare] {
            try {
                raw->m_Result = prepare(raw->m_Progress);
            } catch (const std::exception& e) {
                // The result stays empty and Finish still runs below, so a failed preparation
                // leads to a build with an empty `prepared`, not to a load that never gets ready.
                LogException(std::string("scene preparation: ") + e.what());
            }
            raw->m_Progress.Finish();
        });
    } else {
        // With nothing to prepare, the next SwitchScene can activate the load if that is allowed.
        load->m_Progress.Finish();
    }
    m_AsyncLoad = load;
    return load;
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // Children are owned by their parents and only roots by the scene, so a child takes its
    // topmost ancestor and that whole tree along.
    SceneObject* root = &object;
    while (root->m_Parent != nullptr)
        root = root->m_Parent;
    if (&root->GetScene() == m_Persistent.get())
        return;
    auto owned = root->GetScene().Detach(*root);
    if (owned)
        m_Persistent->Adopt(std::move(owned));
}

void Runtime::BuildScene(int buildIndex, std::any& prepared) {
    // The old scene goes first: disable, then destroy, then free, like any destroyed object.
    if (m_Active) {
        for (auto& root : m_Active->Roots())
            if (root->IsLive()) {
                if (root->ActiveInHierarchy())
                    DisableTree(*root);
                MarkDestroyed(*root);
            }
        // A separate pass, so the roots are all marked as not live before the first OnDestroy
        // runs.
        for (auto& root : m_Active->Roots())
            DestroyTreeNow(*root);
        m_Active.reset();
        TreeChanged();
    }
    // at() throws on an unregistered index; LoadSceneNow and LoadSceneAsync test HasScene before
    // it gets this far.
    const SceneDefinition& definition = m_Definitions.at(buildIndex);
    m_Active = std::make_unique<Scene>(*this, definition.name, buildIndex);
    m_ActiveSince = m_Time.FrameCount();
    TreeChanged();
    {
        WakeBatch batch(*this);
        if (definition.build) {
            try {
                definition.build(*m_Active, prepared);
            } catch (const std::exception& e) {
                if (m_StartupChecks)
                    throw StartupError("building the scene " + definition.name + ": " + e.what());
                // The failure is only logged: what was built so far stays and is woken below.
                LogException(std::string("scene build: ") + e.what());
            }
        }
    }
    // The batch has closed and the scene now counts as running; CanWake needs both for the wakes
    // below.
    m_Active->m_Running = true;
    // A snapshot: a wake may move its root across loads, which shifts the roots after it.
    std::vector<Handle<SceneObject>> roots;
    for (auto& root : m_Active->Roots())
        roots.push_back(root->GetHandle());
    for (auto& root : roots)
        if (SceneObject* object = root.Get())
            WakeTree(*object);
    // Systems hear of the switch after the wakes, so they meet the new scene with its components
    // awake.
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->SceneSwitched(*this);
}

void Runtime::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    std::any prepared;
    const SceneDefinition& definition = m_Definitions.at(buildIndex);
    if (definition.prepare) {
        SceneLoadProgress progress;
        prepared = definition.prepare(progress);
    }
    BuildScene(buildIndex, prepared);
}

void Runtime::SwitchScene() {
    // A ready async load takes precedence and discards a waiting LoadScene request. One that is
    // not ready stays stored while the request is served.
    if (m_AsyncLoad && m_AsyncLoad->IsPrepared() && m_AsyncLoad->m_AllowActivation) {
        // Moved out before the build, so a wake that calls LoadSceneAsync finds the member empty
        // and fills it for a later frame.
        auto load = std::move(m_AsyncLoad);
        // The worker writes m_Result, so it is joined before the result is read.
        load->m_Worker.Join();
        m_PendingLoad.reset();
        BuildScene(load->m_BuildIndex, load->m_Result);
        load->m_Done = true;
        return;
    }
    if (m_PendingLoad) {
        const int index = *m_PendingLoad;
        // Cleared before the load, so a LoadScene called by a wake in the new scene stays for the
        // next frame.
        m_PendingLoad.reset();
        LoadSceneNow(index);
    }
}

// ---- Objects -------------------------------------------------------------------------------------

SceneObject& Runtime::Instantiate(const Prefab& prefab, SceneObject* parent) {
    return Instantiate(prefab, prefab.position, prefab.rotation, parent);
}

SceneObject& Runtime::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                                  SceneObject* parent) {
    // With neither a parent nor an active scene, the object goes into the persistent scene.
    Scene& scene = parent != nullptr ? parent->GetScene() : (m_Active ? *m_Active : *m_Persistent);
    SceneObject* root;
    {
        WakeBatch batch(*this);
        root = parent != nullptr ? &parent->CreateChild(prefab.name) : &scene.CreateObject(prefab.name);
        root->GetTransform().SetPosition(position);
        root->GetTransform().SetRotation(rotation);
        root->GetTransform().SetLocalScale(prefab.scale);
        if (prefab.build) {
            try {
                prefab.build(*root);
            } catch (const std::exception& e) {
                // The partly built tree stays and is woken below.
                LogException(std::string("instantiate: ") + e.what(), prefab.name);
            }
        }
    }
    // The batch must have closed, or CanWake would refuse. Inside an outer build this does nothing
    // yet; a tree placed under the object being built wakes with it.
    WakeTree(*root);
    return *root;
}

// ---- Frame ---------------------------------------------------------------------------------------

void Runtime::Frame() {
    const double now = m_Clock->NowSeconds();
    const double start = m_LastClock;
    m_LastClock = now;
    // A stall counts for at most MAXIMUM_DELTA_TIME, which bounds the number of catch-up steps;
    // the last frame's carry is added after the cut.
    const double counted = std::min(now - start, static_cast<double>(Time::MAXIMUM_DELTA_TIME)) + m_StepCarry;
    int steps = 1;
    if (counted > Time::LONGEST_SINGLE_STEP * Time::STEP_SECONDS) {
        // Rounds to the nearest whole step. On this path, with steps of 1/60 s, 0.045 s is 2.7
        // steps: 3 run and the carry is -0.005 s. 0.040 s is 2.4 steps: 2 run and about 0.0067 s
        // is carried over.
        steps = static_cast<int>(std::lround(counted / Time::STEP_SECONDS));
        m_StepCarry = counted - steps * Time::STEP_SECONDS;
        // The steps' real times add up as a frame's at 60 would; a stall cut short moves them on.
        const double lastReal = now - m_StartClock - m_StepCarry;
        if (std::abs(m_StepRealtime + steps * Time::STEP_SECONDS - lastReal) > 1e-3)
            m_StepRealtime = lastReal - steps * Time::STEP_SECONDS;
    } else {
        // The old carry is already part of `counted`, so it goes into this step's delta and must
        // not be counted again.
        m_StepCarry = 0;
        m_StepRealtime = now - m_StartClock;
    }
    m_Input.BeginSteps(steps, start, now);
    // Kept aside because the loop turns m_RenderEnabled off for the steps before the last.
    const bool render = m_RenderEnabled;
    for (int step = 1; step <= steps; ++step) {
        if (step > 1) {
            // A quit during one step ends the frame before the next step begins.
            if (m_HasQuit || m_App.QuitRequested())
                break;
            if (m_BetweenSteps)
                m_BetweenSteps();
        }
        m_Input.BeginStep(step);
        if (steps == 1) {
            m_Time.BeginFrame(m_StepRealtime, counted);
        } else {
            m_StepRealtime += Time::STEP_SECONDS;
            m_Time.BeginFrame(m_StepRealtime, Time::STEP_SECONDS);
        }
        m_RenderEnabled = render && step == steps;
        Step();
    }
    m_RenderEnabled = render;
    m_Input.EndSteps();
}

void Runtime::Step() {
    if (m_AsyncLoad)
        m_AsyncLoad->m_Progress.Step(); // in lockstep, this frame sees the preparation's next step

    m_Http->Poll();
    // Starts come before the collection, which takes only started components, so one started here
    // can get its first frame step at once.
    RunPendingStarts();
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->BeforeFrameStep(*this);

    CollectFrameComponents();
    // Physics steps: fixed steps of scaled time, as many as the frame's time covers.
    m_FixedAccumulator += m_Time.DeltaTime();
    const double step = m_Time.FixedDeltaTime();
    // The 1e-9 allows for rounding, so an accumulator a hair short of a step still runs it. With a
    // step of 0.02 and 0.05 accumulated, two steps run and 0.01 remains. The test for a positive
    // step keeps a zero step from looping without end.
    while (step > 0 && m_FixedAccumulator + 1e-9 >= step) {
        m_FixedAccumulator -= step;
        // Each component is tested again just before its call, because an earlier callback may
        // have switched it off.
        for (size_t i = 0; i < m_FrameComponents.size(); ++i)
            if (m_FrameComponents[i]->IsActiveAndEnabled())
                Invoke(*m_FrameComponents[i], &Component::OnPhysicsStep, "physics step");
        m_Tasks.Resume(TaskPhase::PhysicsStep);
    }
    for (size_t i = 0; i < m_FrameComponents.size(); ++i)
        if (m_FrameComponents[i]->IsActiveAndEnabled())
            Invoke(*m_FrameComponents[i], &Component::OnFrame, "frame step");

    m_Tasks.Resume(TaskPhase::Frame);
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->AfterFrameStep(*this);

    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->BeginGui(*this);
    // Collected again, as the frame step may have switched components on or off. One first woken
    // since RunPendingStarts has not started and waits for the next step.
    CollectFrameComponents();
    for (size_t i = 0; i < m_FrameComponents.size(); ++i)
        if (m_FrameComponents[i]->IsActiveAndEnabled())
            Invoke(*m_FrameComponents[i], &Component::OnGui, "gui");
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->EndGui(*this);

    if (m_RenderEnabled)
        for (size_t i = 0; i < m_Systems.size(); ++i)
            m_Systems[i]->Render(*this);

    m_Tasks.Resume(TaskPhase::EndOfFrame);
    // Removals come before the switch: the queues hold raw pointers into the scene that
    // SwitchScene may free.
    RemoveDestroyed();
    SwitchScene();
    m_Input.EndFrame();
}

void Runtime::SetPaused(bool paused) {
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    // Only started components are in this list, so one still waiting for its start is not told of
    // the change.
    CollectFrameComponents();
    for (Component* c : m_FrameComponents)
        if (c->IsActiveAndEnabled())
            InvokePause(*c, paused);
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->Paused(*this, paused);
}

void Runtime::Quit() {
    if (m_HasQuit)
        return;
    // Set first, so a Quit called from OnQuit or from a hook returns at once.
    m_HasQuit = true;
    m_App.Quit();
    CollectFrameComponents();
    for (Component* c : m_FrameComponents)
        if (c->IsActiveAndEnabled())
            Invoke(*c, &Component::OnQuit, "quit");
    for (auto& hook : m_QuitHooks)
        hook();
    // Saved last, so what the components and hooks wrote while quitting is included.
    m_Prefs->Save();
}

// Systems may be added from inside another system's hook (a click that instantiates an object whose collider
// creates the physics world): the hooks walk m_Systems by index, so growing it there is safe.
void Runtime::AddSystem(std::shared_ptr<IRuntimeSystem> system) {
    // Added at the end, so a system that arrives during a hook's walk still gets that hook in the
    // same pass. The new size also tells GetSystem that a remembered miss is out of date.
    m_Systems.push_back(std::move(system));
}

} // namespace Engine

// The running engine: scenes and their objects, the frame loop, time, timed tasks, input and services.
// One runtime is current per process; hosts and test worlds create it.
#pragma once

#include "Engine/Base/Clock.h"
#include "Engine/Base/Settings.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Prefab.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneLoad.h"
#include "Engine/Core/TaskScheduler.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Storage/Preferences.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Engine {

// An exception escaped a component's wake or a scene build while start-up was being checked.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RuntimeOptions {
    std::shared_ptr<IClock> clock; // default: the real clock
    std::filesystem::path dataDir; // default: AssetPaths::DefaultDataDir()
    Settings settings;             // the engine's settings file, already loaded
    bool editor = false;
    bool headless = true;
    // Worker-thread work advances one reported step per frame (a run on a virtual clock: frame N is then
    // the same frame on every machine, at any load). Off: it runs as fast as it can.
    bool lockstepWorkers = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    Time& GetTime() { return m_Time; }
    const Time& GetTime() const { return m_Time; }
    IClock& Clock() const { return *m_Clock; }
    TaskScheduler& Tasks() { return m_Tasks; }
    Application& App() { return m_App; }
    Input& GetInput() { return m_Input; }
    const Settings& GetSettings() const { return m_Options.settings; }
    const std::filesystem::path& DataDir() const { return m_Options.dataDir; }
    // GET requests; polled at the start of every frame. Timeouts and the body cap come from the settings.
    HttpClient& Http() { return *m_Http; }
    // The preferences store in the data folder; saved at quit (and whenever someone calls Save).
    Preferences& Prefs() { return *m_Prefs; }
    bool IsHeadless() const { return m_Options.headless; }
    // Whether worker-thread work keeps lockstep with the frames (RuntimeOptions::lockstepWorkers).
    bool LockstepWorkers() const { return m_Options.lockstepWorkers; }

    // Scenes by build index.
    void RegisterScene(int buildIndex, SceneDefinition definition);
    bool HasScene(int buildIndex) const { return m_Definitions.contains(buildIndex); }
    // Switches to the scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Prepares the scene on a worker thread; switches at the end of the first frame at which it is
    // prepared and activation is allowed.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex);
    // Loads a scene now, outside the frame loop (start-up and tests).
    void LoadSceneNow(int buildIndex);
    Scene* ActiveScene() const { return m_Active.get(); }
    // The step (Time::FrameCount) at whose end the active scene came in.
    int ActiveSceneSince() const { return m_ActiveSince; }
    // Holds the objects kept across scene loads.
    Scene& PersistentScene() { return *m_Persistent; }
    void KeepAcrossLoads(SceneObject& object);

    // Builds a fresh object tree from `prefab` at its pose (or the given one) below `parent`, or at the
    // root of the active scene, and wakes it.
    SceneObject& Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr);
    // Not live from now on; disabled now, removed with its children at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // Components on active objects of the loaded scenes (kept-across-loads objects first), depth-first.
    template <class T> std::vector<T*> FindComponents() const { return Found<T>(); }
    template <class T> T* FindComponent() const {
        const std::vector<T*>& all = Found<T>();
        return all.empty() ? nullptr : all.front();
    }
    std::vector<const Scene*> LoadedScenes() const;

    // One frame: time, starts, physics steps, frame step, timed tasks, GUI pass, render, end-of-frame
    // tasks, removals and the scene switch. A frame that lasts up to Time::LONGEST_SINGLE_STEP steps of
    // Time::STEP_SECONDS runs all that once, as one step of its own length; a longer one runs it as whole
    // steps of exactly STEP_SECONDS (the time left over, or run ahead by up to half a step, goes to the
    // next frame) and draws only at the last, so the game runs the same at any lower frame rate as at 60.
    void Frame();
    // Called before each step of a frame but its first (whose input is fed before the frame): a built-in
    // player feeds the pointer here, as a touchscreen sampled every step would.
    void SetBetweenSteps(std::function<void()> hook) { m_BetweenSteps = std::move(hook); }
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // Quit: every component hears it once; then the host stops.
    void Quit();
    bool HasQuit() const { return m_HasQuit; }

    // On while the game starts: an exception escaping a component's wake or a scene build is then not
    // logged and passed over but thrown on as a StartupError, so nothing runs on a half-built object.
    void SetStartupChecks(bool on) { m_StartupChecks = on; }

    // Off: frames run without the systems' Render step and without drawing the GUI's backgrounds (a headless
    // run, or an offline run that only keeps captured frames).
    void SetRenderEnabled(bool enabled) { m_RenderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_RenderEnabled; }

    void AddSystem(std::shared_ptr<IRuntimeSystem> system);
    template <class T> T* GetSystem() const {
        // Systems are only ever added: a system found stays the answer, a miss until another is added.
        thread_local struct {
            uint64_t runtime = 0;
            size_t systems = 0;
            T* found = nullptr;
        } s_Last;
        if (s_Last.runtime == m_Id && (s_Last.found != nullptr || s_Last.systems == m_Systems.size()))
            return s_Last.found;
        s_Last = {m_Id, m_Systems.size(), nullptr};
        for (auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                s_Last.found = t;
                break;
            }
        return s_Last.found;
    }
    // The system of type T, made and added on the first request (given this runtime when T is made from
    // one). The one way to reach a system that may not be there yet.
    template <class T> T& EnsureSystem() {
        if (T* existing = GetSystem<T>())
            return *existing;
        std::shared_ptr<T> system;
        if constexpr (std::is_constructible_v<T, Runtime&>)
            system = std::make_shared<T>(*this);
        else
            system = std::make_shared<T>();
        T& ref = *system;
        AddSystem(std::move(system));
        return ref;
    }
    // A hook that runs on every quit, after the components (the preferences store saves here).
    void OnQuitHook(std::function<void()> hook) { m_QuitHooks.push_back(std::move(hook)); }

    // Lifecycle entry points for scene objects and components.
    bool CanWake(const SceneObject& object) const;
    void WakeTree(SceneObject& object);
    void DisableTree(SceneObject& object);
    void SetComponentEnabled(Component& component, bool enabled);

private:
    friend class Scene;
    friend class SceneObject;
    class WakeBatch;

    // What FindComponents<T> found, kept until the tree changes.
    struct FoundBase {
        virtual ~FoundBase() = default;
        uint64_t treeVersion = 0;
    };
    template <class T> struct FoundOfType : FoundBase { std::vector<T*> components; };
    static size_t NextFoundSlot();
    template <class T> static size_t FoundSlot() {
        static const size_t slot = NextFoundSlot();
        return slot;
    }
    template <class T> const std::vector<T*>& Found() const {
        const size_t slot = FoundSlot<T>();
        if (m_Found.size() <= slot)
            m_Found.resize(slot + 1);
        if (!m_Found[slot])
            m_Found[slot] = std::make_unique<FoundOfType<T>>();
        auto& found = static_cast<FoundOfType<T>&>(*m_Found[slot]);
        if (found.treeVersion != m_TreeVersion) {
            found.components.clear();
            for (const Scene* scene : LoadedScenes())
                for (auto& root : scene->Roots())
                    root->CollectInChildren(found.components, false);
            found.treeVersion = m_TreeVersion;
        }
        return found.components;
    }
    // Called on every change that may change what FindComponents answers or which components a frame
    // steps: an object or component added, destroyed or removed, an object switched on or off or moved, a
    // component enabled, disabled or started, a scene loaded or unloaded.
    void TreeChanged() { ++m_TreeVersion; }

    void Invoke(Component& component, void (Component::*callback)(), const char* what);
    void InvokePause(Component& component, bool paused);
    void WakeComponent(Component& component);
    void RunPendingStarts();
    void CollectFrameComponents();
    void RemoveDestroyed();
    void DestroyTreeNow(SceneObject& object);
    void SwitchScene();
    void BuildScene(int buildIndex, std::any& prepared);
    void MarkDestroyed(SceneObject& object);
    // One step of the frame's logic, with its time begun (and drawn when rendering is enabled).
    void Step();

    RuntimeOptions m_Options;
    std::shared_ptr<IClock> m_Clock;
    double m_StartClock = 0;
    double m_LastClock = 0;
    Time m_Time;
    TaskScheduler m_Tasks{m_Time};
    Application m_App;
    Input m_Input;
    std::unique_ptr<HttpClient> m_Http;
    std::unique_ptr<Preferences> m_Prefs;
    std::map<int, SceneDefinition> m_Definitions;
    std::unique_ptr<Scene> m_Persistent;
    std::unique_ptr<Scene> m_Active;
    std::optional<int> m_PendingLoad;
    std::shared_ptr<AsyncSceneLoad> m_AsyncLoad;
    std::vector<Handle<Component>> m_PendingStarts;
    std::vector<Component*> m_FrameComponents;
    uint64_t m_FrameComponentsVersion = 0; // the tree version m_FrameComponents was collected at
    std::vector<SceneObject*> m_DestroyedObjects;
    std::vector<Component*> m_DestroyedComponents;
    std::vector<std::shared_ptr<IRuntimeSystem>> m_Systems;
    std::vector<std::function<void()>> m_QuitHooks;
    double m_FixedAccumulator = 0;
    int m_ActiveSince = 0;
    double m_StepCarry = 0;    // clock time counted but not run as steps yet (negative: run ahead)
    double m_StepRealtime = 0; // the real time of the last step
    std::function<void()> m_BetweenSteps;
    int m_WakeSuppressed = 0;
    bool m_Paused = false;
    bool m_HasQuit = false;
    bool m_RenderEnabled = true;
    bool m_StartupChecks = false;
    Runtime* m_Previous = nullptr;
    uint64_t m_Id; // unique in the process: what GetSystem remembers is this runtime's
    uint64_t m_TreeVersion = 1;
    mutable std::vector<std::unique_ptr<FoundBase>> m_Found; // by FoundSlot<T>()
};

} // namespace Engine

// Scene definitions by build index, and the state of an asynchronous scene load.
#pragma once

#include "Engine/Base/Worker.h"

#include <any>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class Scene;

// Reported by a scene's preparation step from its worker thread, 0..1.
// In lockstep (a run on a virtual clock, where frame N must be the same frame on every machine) the
// main thread sees the preparation move one reported step per frame, then its end: on a thread of its
// own, each Report waits until the main thread's next Step has taken it, and Step waits until the
// preparation reached its next Report or its end; run whole on the main loop (a build without threads),
// the preparation does not wait, and each Step shows the next of the steps it reported. Either way frame
// N shows the same step. Report from the preparation's own thread, so the steps come in one order.
class SceneLoadProgress {
public:
    void Report(float fraction);
    // The fraction as the main thread sees it (in lockstep: as of its last Step).
    float Fraction() const;
    // The preparation returned (in lockstep: as of the main thread's last Step).
    bool Finished() const;

    // Worker side: the preparation returned; its fraction is 1.
    void Finish();
    // Main thread: from now on the preparation moves one reported step per Step; `waits` when it runs on
    // a thread of its own.
    void SetLockstep(bool waits);
    // Main thread, in lockstep: waits for the preparation's next Report or its end, then lets it go on.
    void Step();
    // Ends the lockstep for good, so a preparation nobody steps any more can run to its end.
    void Release();

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    float m_Fraction = 0;
    bool m_Finished = false;
    std::vector<float> m_Reported; // the fractions reported so far
    size_t m_Taken = 0;            // reports the main thread has taken; a report beyond these waits
    bool m_Lockstep = false;
    bool m_Waits = false;
    float m_SeenFraction = 0;
    bool m_SeenFinished = false;
};

struct SceneDefinition {
    std::string name;
    // Optional heavy work (meshes, colliders) run on a worker for asynchronous loads, and inline for
    // immediate ones. It must not touch scene objects. Its result is handed to `build`.
    std::function<std::any(SceneLoadProgress&)> prepare;
    // Creates the scene's objects on the main thread. Nothing wakes until it returns.
    std::function<void(Scene&, std::any& prepared)> build;
};

// Progress runs from 0 to 0.9 while the scene is prepared, stays at 0.9 until activation is allowed,
// and reaches 1 when the switch happened (at the end of a frame).
class AsyncSceneLoad {
public:
    explicit AsyncSceneLoad(int buildIndex) : m_BuildIndex(buildIndex) {}
    ~AsyncSceneLoad();
    AsyncSceneLoad(const AsyncSceneLoad&) = delete;
    AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

    int BuildIndex() const { return m_BuildIndex; }
    float Progress() const;
    bool IsDone() const { return m_Done; }
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }

private:
    friend class Runtime;
    bool IsPrepared() const { return m_Progress.Finished(); }

    int m_BuildIndex;
    bool m_AllowActivation = true;
    bool m_Done = false;
    SceneLoadProgress m_Progress;
    std::any m_Result;
    Worker m_Worker;
};

} // namespace Engine

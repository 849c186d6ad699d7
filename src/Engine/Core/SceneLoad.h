// Scene definitions by build index, and the state of an asynchronous scene load.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace Engine {

class Scene;

// Reported by a scene's preparation step from its worker thread, 0..1.
class SceneLoadProgress {
public:
    void Report(float fraction) { m_Fraction.store(fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction)); }
    float Fraction() const { return m_Fraction.load(); }

private:
    std::atomic<float> m_Fraction{0};
};

struct SceneDefinition {
    std::string name;
    // Optional heavy work (meshes, colliders) run on a worker thread for asynchronous loads, and inline for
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
    bool IsPrepared() const { return m_Prepared.load(); }

    int m_BuildIndex;
    bool m_AllowActivation = true;
    bool m_Done = false;
    std::atomic<bool> m_Prepared{false};
    SceneLoadProgress m_Progress;
    std::any m_Result;
    std::thread m_Worker;
};

} // namespace Engine

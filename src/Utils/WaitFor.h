// Cached wait objects for timed tasks, and a task that calls back after a wait.
#pragma once

#include "Engine/Base/Task.h"

#include <functional>
#include <unordered_map>

namespace Tavo {

class WaitFor {
public:
    WaitFor() = delete;

    // The stored wait for exactly `seconds` of scaled game time: `co_await WaitFor::Seconds(0.5f);`.
    static const Engine::WaitSeconds& Seconds(float seconds);
    // A timed task that waits `seconds` and then calls `callback` (if any); start it on a component.
    static Engine::Task Seconds(float seconds, std::function<void()> callback);
    // The shared end-of-frame wait.
    static const Engine::EndOfFrame& EndOfFrame();
    // The shared physics-step wait.
    static const Engine::NextPhysicsStep& FixedUpdate();

private:
    static std::unordered_map<float, Engine::WaitSeconds>& Waits();
};

} // namespace Tavo

// Tweens: a float moved from its current value to a target over a duration, advanced once per frame.
#pragma once

#include "Engine/Core/Handle.h"
#include "Engine/Core/RuntimeSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Runtime;
class Time;

enum class LoopType {
    Restart, // every run goes from the start value to the end value
    Yoyo     // every other run goes back, reversing the previous one
};

// The runtime's tween runner: a runtime system that advances every running tween after the frame step,
// in scaled game time (held while the time scale is 0). Easing is linear.
class Tween final : public IRuntimeSystem {
public:
    using Id = std::uint64_t;
    static constexpr int INFINITE_LOOPS = -1;

    Tween() = default;
    // Stamps each tween with the frame of `runtime` it starts on.
    explicit Tween(Runtime& runtime);

    // Moves the value read through `getter` now to `endValue` over `duration` seconds, `loops` times
    // (INFINITE_LOOPS: without end). With a `target` token the tween ends silently once its target is
    // destroyed, so it never writes into a dead object. The first step is the frame after this one.
    Id To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration,
          int loops = 1, LoopType loopType = LoopType::Restart,
          std::shared_ptr<const LiveToken> target = nullptr);
    bool IsRunning(Id id) const;
    // Stops a tween where it is; false when it was not running.
    bool Kill(Id id);
    // Stops and removes every running tween; returns how many there were.
    int KillAll();
    size_t Count() const;

    void AfterFrameStep(Runtime& runtime) override;

private:
    struct Item {
        Id id = 0;
        std::function<void(float)> setter;
        float from = 0;
        float to = 0;
        float duration = 0;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        std::shared_ptr<const LiveToken> target;
        int startFrame = 0;
        double elapsed = 0;
        bool killed = false;
    };
    // Steps one tween; true when it has ended.
    static bool Advance(Item& item, float deltaTime);

    // Owned one by one so that a setter that starts or kills tweens cannot move the one being stepped.
    std::vector<std::unique_ptr<Item>> m_Items;
    Id m_NextId = 1;
    const Time* m_Time = nullptr;
};

} // namespace Engine

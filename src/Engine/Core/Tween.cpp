// The tween runner.
#include "Engine/Core/Tween.h"

#include "Engine/Core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Keeps a pointer into the runtime, which must therefore outlive calls to To.
Tween::Tween(Runtime& runtime) : m_Time(&runtime.GetTime()) {}

Tween::Id Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration, int loops, LoopType loopType, std::shared_ptr<const LiveToken> target) {
    auto item = std::make_unique<Item>();
    item->id = m_NextId++;
    item->setter = std::move(setter);
    // The getter is read once, here, and not kept. Later outside changes to the value are
    // overwritten by the next step.
    item->from = getter ? getter() : 0.0f;
    item->to = endValue;
    item->duration = duration;
    item->loops = loops == 0 ? 1 : loops;
    item->loopType = loopType;
    item->target = std::move(target);
    // AfterFrameStep compares this stamp with the current frame to hold back the first step.
    item->startFrame = m_Time != nullptr ? m_Time->FrameCount() : 0;
    const Id id = item->id;
    m_Items.push_back(std::move(item));
    return id;
}

bool Tween::IsRunning(Id id) const {
    return std::any_of(m_Items.begin(), m_Items.end(), [id](auto& i) { return i->id == id && !i->killed; });
}

bool Tween::Kill(Id id) {
    for (auto& item : m_Items)
        if (item->id == id && !item->killed) {
            // Only marks the item, because a setter may call this while AfterFrameStep is walking
            // the list. The item is erased at the end of a pass.
            item->killed = true;
            return true;
        }
    return false;
}

int Tween::KillAll() {
    int count = 0;
    for (auto& item : m_Items)
        if (!item->killed) {
            item->killed = true;
            ++count;
        }
    return count;
}

size_t Tween::Count() const {
    return static_cast<size_t>(
        std::count_if(m_Items.begin(), m_Items.end(), [](auto& i) { return !i->killed; }));
}

bool Tween::Advance(Item& item, float deltaTime) {
    // Checked before the setter runs, so a tween with a dead target ends without writing.
    if (item.target && !item.target->alive)
        return true;
    item.elapsed += deltaTime;
    const bool endless = item.loops == INFINITE_LOOPS;
    double run = 0;
    double fraction = 1;
    if (item.duration > 0) {
        // Splits the elapsed time into whole runs and the part of the current one: with duration 2
        // and elapsed 5, run is 2 and fraction 0.5.
        run = std::floor(item.elapsed / item.duration);
        fraction = (item.elapsed - run * item.duration) / item.duration;
    } else {
        // An endless one stays on run 0 with fraction 1, so it writes the end value each frame.
        run = endless ? 0 : item.loops; // a zero-length tween ends at once
    }
    bool ended = false;
    // Overshoot is dropped by going back to the end of the last run. With Yoyo and 2 loops that is
    // run 1, a backward one, so t is 0 and the tween ends on its start value.
    if (!endless && run >= item.loops) {
        // Land exactly on where the last run ends.
        run = item.loops - 1;
        fraction = 1;
        ended = true;
    }
    const bool backwards = item.loopType == LoopType::Yoyo && static_cast<long long>(run) % 2 == 1;
    const double t = backwards ? 1 - fraction : fraction;
    const float value = static_cast<float>(item.from + (item.to - item.from) * t);
    if (item.setter)
        item.setter(value);
    return ended;
}

void Tween::AfterFrameStep(Runtime& runtime) {
    const int frame = runtime.GetTime().FrameCount();
    const float deltaTime = runtime.GetTime().DeltaTime();
    // Tweens started during this pass wait for the next frame.
    const size_t count = m_Items.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference stays valid if the setter starts a tween and the vector reallocates, since
        // the item has its own allocation.
        Item& item = *m_Items[i];
        if (item.killed || item.startFrame == frame)
            continue;
        if (Advance(item, deltaTime))
            item.killed = true;
    }
    // Erasing only after the loop keeps its indices and the count taken before it valid.
    std::erase_if(m_Items, [](auto& i) { return i->killed; });
}

} // namespace Engine

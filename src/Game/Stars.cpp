// The star row.
#include "Game/Stars.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>

void Stars::Show(int amount) {
    if (IsActiveAndEnabled())
        StartTask(ShowStarsSlow(amount));
}

Engine::Task Stars::ShowStarsSlow(int amount) {
    amount = std::clamp(amount, 0, 3);
    // A full-screen ad pauses the game while it covers it: the reveal waits for it to close, so the
    // player sees every star appear.
    auto unpaused = [this] { return Engine::WaitUntil{[this] { return !GetRuntime().IsPaused(); }}; };
    for (int i = 0; i < amount; ++i) {
        co_await unpaused();
        co_await Engine::WaitSeconds{waitTime};
        co_await unpaused();
        // A row with fewer images than stars shows what it has.
        if (static_cast<size_t>(i) < stars.size())
            if (Engine::SceneObject* star = stars[static_cast<size_t>(i)].Get())
                star->SetActive(true);
    }
}

void Stars::Hide() {
    StopAllTasks(); // stars still queued (the last level's) must not appear after this
    for (auto& star : stars)
        if (Engine::SceneObject* object = star.Get())
            object->SetActive(false);
}

// A row of star images shown one after another, each after a short wait of game time; while the game is
// paused (a full-screen ad over it) the row waits.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <vector>

namespace Engine {
class SceneObject;
}

class Stars : public Engine::Component {
public:
    float waitTime = 0.5f; // seconds of game time before each star
    // The star images in display order; three are expected.
    std::vector<Engine::Handle<Engine::SceneObject>> stars;

    // Shows `amount` stars one by one, when this widget is active and enabled. Never hides any; every
    // call runs its own sequence beside earlier ones.
    void Show(int amount);
    // Hides every star and drops the stars still waiting to appear.
    void Hide();

private:
    Engine::Task ShowStarsSlow(int amount);
};

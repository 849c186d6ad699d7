// The first level's hand: on an install that has not yet learnt the gesture, a hand over the object
// shows it (comes in, presses, sweeps across, lifts, every CYCLE_SECONDS of game time) until the first
// tenth is clean; then "FirstLevelHandShown" = 1 is stored and it never shows again. A store already past
// the first level counts as having learnt it. The hand takes no presses.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <vector>

namespace Engine {
class SceneObject;
}

class FirstLevelHand : public Engine::Component {
public:
    static constexpr const char* SHOWN_KEY = "FirstLevelHandShown";
    static constexpr float UNTIL_CLEAN = 0.1f;
    static constexpr float CYCLE_SECONDS = 2.4f;
    static constexpr float SWEEP = 320; // canvas units from the sweep's start to its end
    static constexpr float PRESSED_SCALE = 0.82f;

    // Scene data: the hand's image, anchored at the middle of the object's room.
    Engine::Handle<Engine::SceneObject> hand;

    bool Showing() const { return m_Showing; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Begin();
    void Stop(bool learnt);
    void Pose(float phase);

    bool m_Showing = false;
    float m_Time = 0;
    int m_Frames = 0;
    std::vector<Engine::Subscription> m_Subscriptions;
};

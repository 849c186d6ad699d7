// Turning the turntable by hand: a finger that goes down clear of the level's object (more than NEAR_SHARE
// of the screen's width from its silhouette) turns it instead of spraying. The object follows the finger
// sideways, DEGREES_PER_WIDTH for a drag across the whole screen, and stands still under a held finger; let
// go, it turns by itself again. A press on the object or near it sprays as before.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <glm/glm.hpp>

#include <vector>

class PlayerMovement;

class TurntableDrag : public Engine::Component {
public:
    static constexpr float DEGREES_PER_WIDTH = 240;
    static constexpr float NEAR_SHARE = 0.06f;

    // A finger went down at `point` (screen pixels): true when it starts a drag, false when it should spray.
    bool Begin(glm::vec2 point);
    bool Dragging() const { return m_Dragging; }
    // The finger was lifted at `point`: the object follows it there (a finger that moved and lifted within
    // one frame turns it as far as one that moved over several), then End().
    void Lift(glm::vec2 point);
    // The drag is over (the level ended, or the finger lifted): the turntable turns by itself again.
    void End();
    // Whether the press at `point` lands on the level's object or within NEAR_SHARE of it.
    bool NearObject(glm::vec2 point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Follow(float x);

    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
    Engine::Handle<PlayerMovement> m_Turntable;
    bool m_Dragging = false;
    float m_LastX = 0;
};

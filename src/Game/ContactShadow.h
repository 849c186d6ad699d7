// A soft shadow on the ground under the level's object: it follows the object's place, turn and size
// every frame, so each new level's object stands on one without further set-up.
#pragma once

#include "Engine/Core/Component.h"

class ContactShadow : public Engine::Component {
public:
    // The shadow's reach beyond the object's footprint (1: exactly the footprint's ellipse).
    float spread = 1.35f;
    float height = 0.01f; // above the ground, so it is not lost in it

protected:
    void OnFrame() override;
};

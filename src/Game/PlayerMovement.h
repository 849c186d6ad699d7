// A turntable: turns its scene object about its local vertical axis at a steady speed.
#pragma once

#include "Engine/Core/Component.h"

class PlayerMovement : public Engine::Component {
public:
    float rotationSpeed = 5.0f; // degrees per second of game time
    bool held = false;          // a finger holds the turntable: it stands still

    // Turns the object by `degrees` about its local vertical axis at once.
    void TurnBy(float degrees);

protected:
    void OnFrame() override;
};

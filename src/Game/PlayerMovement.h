// A turntable: turns its scene object about its local vertical axis at a steady speed.
#pragma once

#include "Engine/Core/Component.h"

class PlayerMovement : public Engine::Component {
public:
    float rotationSpeed = 5.0f; // degrees per second of game time

protected:
    void OnFrame() override;
};

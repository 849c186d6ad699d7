// The screens around the level that carry something from one level to the next, placed in the screen
// layout's regions: during play the coin counter (top right of the HUD column) and the gun shop's button
// (in the button row, beside the next-level button); on the result the level's coins counting up and the
// shop's button in the corner row, the ×3 offer beside the next-level button; and the gun shop's panel
// over the whole screen.
#pragma once

#include "Engine/Core/SceneObject.h"

class PlayerController;
class ScreenLayout;

namespace App {

class RewardScreens {
public:
    // `screen` is the layout's Screen node; `gameplay` and `result` the HUD's two faces; `player` carries
    // the water gun whose model the shop repaints.
    static void Build(ScreenLayout& layout, Engine::SceneObject& screen, Engine::SceneObject& gameplay,
                      Engine::SceneObject& result, PlayerController& player);
};

} // namespace App

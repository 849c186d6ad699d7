// The screens around the level that carry something from one level to the next, placed in the screen
// layout's regions: over both faces the wallet in the right corner of the HUD column, which is also the
// gun shop's button; on the result the level's coins counting up on the card beside the stars and the ×3
// offer in the corner row; and the gun shop's panel over the whole screen.
#pragma once

#include "Engine/Core/SceneObject.h"

class PlayerController;
class ScreenLayout;

namespace App {

class RewardScreens {
public:
    // `screen` is the layout's Screen node, `result` the result face and `card` its card; `player` carries
    // the water gun whose model the shop repaints.
    static void Build(ScreenLayout& layout, Engine::SceneObject& screen, Engine::SceneObject& result,
                      Engine::SceneObject& card, PlayerController& player);
};

} // namespace App

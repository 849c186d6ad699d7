// The game's own developer-panel entries: wiping the player's data, and jumping to a level.
#pragma once

#include "Engine/Core/Component.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"
#include "Modules/CheatCodeParam.h"

#include <optional>
#include <string_view>

namespace Tavo {

// A controller below the event hub. Its entries outlive it on the persistent panel, so their actions
// hold nothing of the controller: they reach the game manager and the stores afresh at every press.
class CheatCodeController : public Engine::Component,
                            public IController,
                            public IEventListener,
                            public IEventAwake,
                            public IEventStart {
public:
    static constexpr const char* RESET_PLAYER_DATA = "RESET Player Data!!!!!";
    static constexpr const char* SET_LEVEL = "Set Level";
    static constexpr int SET_LEVEL_DEFAULT = 50;

    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    // Registers both entries on the shared panel (replacing entries of the same names).
    void BehaviourStart() override;

    // "RESET Player Data!!!!!": flags the reset in the Game record, deletes every preference (also what
    // the quit-time saves write back) and asks the application to quit.
    static void ResetPlayerData(TavoModules::CheatCodeParam& entry);
    // "Set Level": a whole number of at least 1 becomes the stored level and the level starts again;
    // anything else is logged and changes nothing.
    static void SetLevel(TavoModules::CheatCodeParam& entry);
    // The level a "Set Level" text asks for, or nothing when it is not a whole number of at least 1.
    static std::optional<int> ParseLevel(std::string_view text);
};

} // namespace Tavo

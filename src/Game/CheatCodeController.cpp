// The game's own developer-panel entries.
#include "Game/CheatCodeController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Storage/Preferences.h"
#include "Framework/Controllers.h"
#include "Framework/EventList.h"
#include "Framework/Game.h"
#include "Framework/Pool.h"
#include "Game/GameManager.h"
#include "Modules/CheatCode.h"
#include "Modules/ModuleController.h"
#include "Services/Storage/NumberText.h"

#include <string>

namespace Tavo {

void CheatCodeController::LocateController() {
    Controllers::Add(this);
}

bool CheatCodeController::IsActive() {
    return Object().ActiveSelf();
}

void CheatCodeController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::NONE)
        Engine::Log("event none");
}

void CheatCodeController::BehaviourAwake() {}

void CheatCodeController::BehaviourStart() {
    TavoModules::CheatCode* panel = TavoModules::ModuleController::cheatCode();
    if (panel == nullptr) {
        // The developer-tools root must have woken in this scene or an earlier one.
        Engine::LogWarning("CheatCodeController: no developer panel is running; its entries are not added");
        return;
    }
    panel->AddCheatCodeButton(RESET_PLAYER_DATA, &CheatCodeController::ResetPlayerData);
    panel->AddCheatCodeButtonWithInput(SET_LEVEL, &CheatCodeController::SetLevel,
                                       {TavoModules::InputParam("", SET_LEVEL_DEFAULT)});
}

void CheatCodeController::ResetPlayerData(TavoModules::CheatCodeParam& entry) {
    (void)entry;
    Pool::Get<Game>().isDebugReset = true;
    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.Prefs().DeleteAll();
    runtime.Prefs().Save();
    // On the way out the services hub and the player data controller save their records from memory;
    // without this the "reset" data would be written straight back. Quit hooks run after every
    // component's quit step and before the last save, so the store ends empty.
    runtime.OnQuitHook([&runtime] { runtime.Prefs().DeleteAll(); });
    runtime.App().Quit();
}

std::optional<int> CheatCodeController::ParseLevel(std::string_view text) {
    const std::optional<int> level = NumberText::ParseInt(text);
    if (!level || *level < 1)
        return std::nullopt;
    return level;
}

void CheatCodeController::SetLevel(TavoModules::CheatCodeParam& entry) {
    const std::string text = entry.inputParams.empty() ? std::string() : entry.inputParams.front()->value;
    const std::optional<int> level = ParseLevel(text);
    if (!level) {
        Engine::LogWarning("Set Level: \"" + text +
                           "\" is not a whole number of at least 1; the level is unchanged");
        return;
    }
    GameManager::SetLevel(*level);
    if (GameManager* manager = GameManager::Instance())
        manager->Reload();
    else
        Engine::LogWarning("Set Level: no game manager is running; level " + std::to_string(*level) +
                           " starts with the next level");
}

} // namespace Tavo

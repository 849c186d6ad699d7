// Keeps the player record: loaded from the protected store at wake, published in Pool with the game
// configuration, saved on pause and quit.
#pragma once

#include "Engine/Core/Component.h"
#include "Framework/Game.h"
#include "Framework/GameConfig.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventPauseApp.h"
#include "Framework/IEventQuitApp.h"
#include "Framework/IEventStart.h"
#include "Services/Storage/PlayerSecret.h"

#include <filesystem>
#include <memory>

namespace Tavo {

class ServicesController;

class DataController : public Engine::Component,
                       public IController,
                       public IEventListener,
                       public IEventAwake,
                       public IEventStart,
                       public IEventPauseApp,
                       public IEventQuitApp {
public:
    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";

    // The game configuration asset, set before the controller wakes.
    void SetGameConfig(std::shared_ptr<GameConfig> config) { m_GameConfig = std::move(config); }
    // Reads assets/config/game.json; throws Engine::SettingsError naming the file and the field.
    static std::shared_ptr<GameConfig> LoadGameConfig(const std::filesystem::path& file);

    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    void BehaviourStart() override;
    void BehaviourPauseApp(bool isPause) override;
    void BehaviourQuitApp() override;

    PlayerSecret* Player() const { return m_PlayerSecret; }

private:
    void LoadPlayerData();
    void SavePlayerData();

    std::shared_ptr<GameConfig> m_GameConfig = std::make_shared<GameConfig>();
    Game* m_GameData = nullptr;
    PlayerSecret* m_PlayerSecret = nullptr;
    ServicesController* m_ServicesController = nullptr;
};

} // namespace Tavo

// The player data controller.
#include "Services/Storage/DataController.h"

#include "Engine/Base/ConfigFile.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventController.h"
#include "Framework/EventList.h"
#include "Framework/Pool.h"
#include "Services/ServicesController.h"
#include "Services/Storage/IDataService.h"

namespace Tavo {

// Carries one player record between the hub's secure store and Pool. Waking publishes the game
// configuration and loads the record, so the services hub must already be registered in
// Controllers by then; pause and quit write the record back. Without a hub nothing is loaded or
// saved, and Player() returns null.
std::shared_ptr<GameConfig> DataController::LoadGameConfig(const std::filesystem::path& file) {
    return std::make_shared<GameConfig>(Engine::ConfigFile::LoadRecord<GameConfig>(file));
}

void DataController::LocateController() {
    Controllers::Add(this);
}

bool DataController::IsActive() {
    return Object().ActiveSelf();
}

void DataController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::NONE)
        Engine::Log("event none");
}

void DataController::BehaviourAwake() {
    m_ServicesController = Controllers::Get<ServicesController>();
    Pool::Set(m_GameConfig);
    m_GameData = &Pool::Get<Game>();
    LoadPlayerData();
}

void DataController::BehaviourStart() {
    EventController::RaiseEvent(EventList::NONE, EventParam());
    Engine::Log("emptyConfig : " + std::to_string(Pool::Get<GameConfig>().emptyConfig.configData));
}

void DataController::BehaviourPauseApp(bool isPause) {
    // Only going into pause saves; the resume call writes nothing.
    if (isPause)
        SavePlayerData();
}

void DataController::BehaviourQuitApp() {
    SavePlayerData();
}

void DataController::LoadPlayerData() {
    if (m_ServicesController == nullptr) {
        Engine::LogError("DataController: no services hub is registered; the player record stays in memory");
        return;
    }
    IDataService& store = m_ServicesController->DataSecure();
    // The record already in Pool is the default handed to GetObject, and the result replaces it as
    // a new object. Take the pointer after Set, or it would name the replaced record.
    Pool::Set(std::make_shared<PlayerSecret>(store.GetObject(PLAYER_DATA_KEY, Pool::Get<PlayerSecret>())));
    m_PlayerSecret = &Pool::Get<PlayerSecret>();
    // Overwrites the version that came from the store, so the next save carries the running one.
    m_PlayerSecret->lastVersion = Engine::Application::Version();
    Engine::Log("Application.version " + m_PlayerSecret->lastVersion);
}

void DataController::SavePlayerData() {
    if (m_ServicesController == nullptr)
        return;
    IDataService& store = m_ServicesController->DataSecure();
    // Saves whatever record Pool holds now, not the one m_PlayerSecret points to.
    store.SetObject(PLAYER_DATA_KEY, Pool::Get<PlayerSecret>());
    store.Save();
}

} // namespace Tavo

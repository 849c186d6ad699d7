// The level sequence and the win.
#include "Game/GameManager.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/Game.h"
#include "Framework/Pool.h"
#include "Game/Cleaner.h"
#include "Services/ServicesController.h"

void GameManager::ResetForTests() {
    s_Instance.Reset();
    s_OnGameStart.Clear();
    s_OnGameOver.Clear();
}

int GameManager::Level() {
    return Engine::Runtime::Current().Prefs().GetInt(LEVEL_KEY, 1);
}

void GameManager::SetLevel(int level) {
    Engine::Preferences& prefs = Engine::Runtime::Current().Prefs();
    prefs.SetInt(LEVEL_KEY, level);
    // Saved at once: a phone may kill the game at any moment, and a cleared level must not be lost.
    prefs.Save();
}

void GameManager::OnWake() {
    s_Instance = GetHandle<GameManager>();
}

void GameManager::OnStart() {
    StartStep();
}

void GameManager::StartStep() {
    ShowBanner();
    StartLevel();
}

void GameManager::StartLevel() {
    if (objectsToClean.empty()) {
        Engine::LogError("GameManager has no objects to clean");
        return;
    }
    // Past the last template the sequence starts again from the first, and so does the level number. A
    // number below 1 can only come from a damaged store; it is repaired the same way instead of indexing
    // before the first template.
    const int level = Level();
    if (level > static_cast<int>(objectsToClean.size()) || level < 1)
        SetLevel(1);
    if (Engine::SceneObject* previous = m_TargetObject.Get())
        GetRuntime().Destroy(*previous);
    const Engine::Prefab& prefab = objectsToClean[static_cast<size_t>(Level() - 1)];
    Engine::SceneObject& copy = GetRuntime().Instantiate(prefab);
    copy.SetName(prefab.name);
    m_TargetObject = copy.GetHandle();
    s_OnGameStart.Raise();
}

void GameManager::Reload() {
    StartStep();
}

void GameManager::NextStage() {
    SetLevel(Level() + 1);
    StartStep();
}

void GameManager::GameOver() {
    // The interstitial is asked for before the result screen is built; nobody waits for it.
    RequestInterstitial();
    if (s_OnGameOver.Count() > 0)
        s_OnGameOver.Raise(Stars());
    if (Engine::ParticleEffect* confetti = winConfetti.Get())
        confetti->Play();
}

int GameManager::Stars() {
    const float level = Cleaner::CleanLevel();
    if (level >= 0.9f)
        return 3;
    if (level >= 0.75f)
        return 2;
    if (level >= 0.6f)
        return 1;
    return 0;
}

float GameManager::FullAdsTimeCondition() {
    const float delay = Tavo::Pool::Get<Tavo::Game>().timeDelayFullAds;
    return delay > 0 ? delay : FULL_ADS_TIME_CONDITION;
}

// The only two places where the game reaches the services hub. Without a registered hub (a scene built
// without services) there is nothing to ask.
void GameManager::ShowBanner() {
    if (auto* services = Tavo::Controllers::Get<Tavo::ServicesController>())
        services->ShowBannerBottom();
}

void GameManager::RequestInterstitial() {
    if (auto* services = Tavo::Controllers::Get<Tavo::ServicesController>())
        services->ShowFullAdsWithTime(FullAdsTimeCondition());
}

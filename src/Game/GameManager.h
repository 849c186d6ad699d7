// The level sequence: turns the stored level number into a fresh copy of that level's object, announces
// the start and the win of a level, and asks the services hub for the banner and the interstitial.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Prefab.h"
#include "Engine/Render/ParticleEffect.h"

#include <vector>

namespace Engine {
class SceneObject;
}

class GameManager : public Engine::Component {
public:
    static constexpr const char* LEVEL_KEY = "Level";
    // Seconds of real time that must separate two interstitials, unless the A/B test has set its own.
    static constexpr float FULL_ADS_TIME_CONDITION = 30.0f;

    // The live manager (set when it wakes), or null.
    static GameManager* Instance() { return s_Instance.Get(); }
    // Raised when a level has been set up.
    static Engine::Signal<>& OnGameStart() { return s_OnGameStart; }
    // Raised with the stars won when a level is won.
    static Engine::Signal<int>& OnGameOver() { return s_OnGameOver; }
    // Forgets the instance and every handler. Tests only.
    static void ResetForTests();

    // Scene data.
    Engine::Handle<Engine::ParticleEffect> winConfetti;
    // One template per level, in level order.
    std::vector<Engine::Prefab> objectsToClean;

    // The 1-based level number, read from and written to the preferences store every time (1 when absent).
    static int Level();
    static void SetLevel(int level);

    // The copy of the current level's template in the scene; null before the first level.
    Engine::SceneObject* TargetObject() const { return m_TargetObject.Get(); }

    void StartLevel();
    // The banner request and the level set-up again, at the same level number.
    void Reload();
    void NextStage();
    void GameOver();
    // The star grade (0..3) of the current clean level.
    static int Stars();
    // The gap the win's interstitial asks for: the Game record's timeDelayFullAds once the A/B test
    // controller has set it (it starts at 0), FULL_ADS_TIME_CONDITION before.
    static float FullAdsTimeCondition();

protected:
    void OnWake() override;
    void OnStart() override;

private:
    void StartStep();
    void ShowBanner();
    void RequestInterstitial();

    static inline Engine::Handle<GameManager> s_Instance;
    static inline Engine::Signal<> s_OnGameStart;
    static inline Engine::Signal<int> s_OnGameOver;

    Engine::Handle<Engine::SceneObject> m_TargetObject;
};

// The game screen: during play the level, the scrolling progress bar, the percentage, progress stars,
// the perfect badge and the next-level button; after a win the result panel; and the settings panel.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/UIAnimator.h"
#include "Engine/UI/UIRawImage.h"
#include "Engine/UI/UIText.h"

#include <string>

namespace Engine {
class SceneObject;
}
class Cleaner;
class Stars;

class UIManager : public Engine::Component {
public:
    static constexpr float EMPTY_BAR_X = -612.0f; // the bar's anchored x when empty; 0 when full
    static constexpr float BAR_EASE = 0.2f;       // share of the way to the target, per frame
    static constexpr float BAR_TILES = 7.87f;     // texture repeats across the bar
    static constexpr const char* LEVEL_PREFIX = "LEVEL ";

    // Scene data.
    Engine::Handle<Engine::UIText> perfectScoreResult;
    Engine::Handle<Engine::SceneObject> perfectScore;
    Engine::Handle<Engine::UIText> perfectScoreText;
    Engine::Handle<Engine::UIAnimator> perfectScoreAnim; // boolean parameter "Show"
    Engine::Handle<Engine::UIText> currentLevel;
    Engine::Handle<Engine::UIText> levelCompleted;
    Engine::Handle<Engine::UIText> objectCleanedName;
    Engine::Handle<Stars> stars;
    Engine::Handle<Stars> progressStars;
    float animationSpeed = 1.0f;                      // texture widths per second
    Engine::Handle<Engine::UIRawImage> progressImage; // its object's UIRect carries the anchored position
    Engine::Handle<Engine::SceneObject> nextLevelButton;
    Engine::Handle<Engine::SceneObject> gameplayPanel;
    Engine::Handle<Engine::SceneObject> gameOverPanel;
    Engine::Handle<Engine::SceneObject> settingsPanel;

    // The percentage text of a displayed progress t (0..1): its integer part of t × 100 and "%".
    static std::string Percent(float t);

    void UpdateCleanStatus(float value);
    void UpdatePerfectScore(bool show);
    void GameOver(int totalStars);
    // The settings button: opens or closes the settings panel.
    void Settings();

    float XPos() const { return m_XPos; }
    float PerfectClean() const { return m_PerfectClean; }
    Cleaner* GetCleaner() const;

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void StartLevelStep();

    float m_XPos = EMPTY_BAR_X;
    Engine::Handle<Cleaner> m_Cleaner;
    float m_PerfectClean = 0;
    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
};

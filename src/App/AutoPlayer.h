// A built-in player: aims the pointer at the object's dirty parts, holds the finger in strokes, lifts it
// between them, and presses the next-level button on the result screen. Fed before every step of the
// game's logic (GameSession: before each frame and between a long frame's steps), it writes one line per
// finished level.
#pragma once

#include "App/PersonPlayer.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace Engine {
class Runtime;
class SceneObject;
} // namespace Engine

namespace App {

// Plain: "level 1 Rubber Duck: cleaned in 19.5 s, 3 stars, no perfect score, interstitial shown".
// Compact, the older form: "level 1: Rubber Duck, 19.5 s, 3 stars, perfect none, interstitial shown".
enum class LevelLineForm { Plain, Compact };

struct LevelReport {
    int level = 0;
    std::string objectName;
    double gameSeconds = 0;
    int stars = 0;
    int perfectPercent = -1; // -1: no perfect score
    bool interstitialShown = false;
    // The longest stretch of game time the player waited with nothing dirty in sight.
    double longestWaitSeconds = 0;
    int coins = -1; // the level's coins on its result screen; -1: not known
    bool coinsTripled = false;
    std::string gunBought{}; // the gun bought on the result screen, if any
    int wallet = -1;         // the coins in the wallet when the line is written; -1: not known

    std::string Line(LevelLineForm form = LevelLineForm::Plain) const;
};

class AutoPlayer {
public:
    // Game time a level may take before the player gives it up: several times what any level it can clear
    // takes, so only a level that cannot be won reaches it.
    static constexpr double LEVEL_TIME_CAP_SECONDS = 300;

    explicit AutoPlayer(int levels, LevelLineForm form = LevelLineForm::Plain, std::FILE* out = stdout)
        : m_Levels(levels), m_Form(form), m_Out(out) {}

    // Reads the game's state and moves, presses or releases the pointer for the coming step (before a
    // frame: its first).
    void BeforeFrame(Engine::Runtime& runtime);
    // Plays the steps of `runtime`'s long frames after their first too, as a touchscreen sampled every
    // step would be: the same game at any frame rate.
    void PlayEveryStep(Engine::Runtime& runtime);
    bool Finished() const { return m_Played >= m_Levels; }
    // A level was not cleared within the time cap: the player stopped, with the finger up.
    bool GaveUp() const { return m_GaveUp.has_value(); }
    // "level 1 Still Duck: not cleared in 300 s of play, 62.3% clean"; empty unless GaveUp().
    std::string GaveUpLine() const;
    void SetLevelTimeCap(double seconds) { m_LevelTimeCap = seconds; }
    // Plays as a person would, with a thumb (PersonPlayer), instead of aiming perfectly.
    void PlayAsPerson(uint32_t seed) { m_Person.emplace(seed); }
    // Seeds the perfect player's choice of the dirty vertices it aims at (it has a seed of its own).
    void SeedAim(uint32_t seed) { m_Random.seed(seed); }
    int Played() const { return m_Played; }
    // One report per finished level, in order.
    const std::vector<LevelReport>& Reports() const { return m_Reports; }
    // On the result screen, press the offer to triple the coins and watch its ad to the end (without this
    // the player leaves the offer alone, so the lines of runs with and without stay comparable).
    void TakeRewards(bool take) { m_TakeRewards = take; }
    // On the result screen, open the gun shop and buy the cheapest gun the coins pay for (it is then in
    // hand).
    void BuyGuns(bool buy) { m_BuyGuns = buy; }
    // Called once, on the frame the last level's result screen is up (before its next-level press).
    void OnFinished(std::function<void()> action) { m_OnFinished = std::move(action); }
    // Called once, on the frame the first level's clean fraction reaches `fraction`.
    void OnProgress(float fraction, std::function<void()> action) {
        m_ProgressFraction = fraction;
        m_OnProgress = std::move(action);
    }

private:
    enum class Phase { Waiting, Playing, Result };

    void Play(Engine::Runtime& runtime);
    void Result(Engine::Runtime& runtime);
    bool PickTarget(Engine::Runtime& runtime);
    // A full-screen ad is up: closes it once it has played. True while one is up.
    bool CloseAd(Engine::Runtime& runtime);
    // Presses `button` (a UI object) in the middle; the finger lifts on the next frame.
    void Press(Engine::Runtime& runtime, Engine::SceneObject* button, bool endsResult);
    // The result screen's extras, one press a frame; true while one is still to come.
    bool TakeOffer(Engine::Runtime& runtime);
    bool Shop(Engine::Runtime& runtime);
    // Counts the time with nothing dirty in sight towards the level's longest wait.
    void Wait(const Engine::Runtime& runtime, bool waiting);

    struct GivenUp {
        LevelReport report;
        double cappedSeconds;
        float clean;
    };

    int m_Levels;
    double m_LevelTimeCap = LEVEL_TIME_CAP_SECONDS;
    std::optional<GivenUp> m_GaveUp;
    LevelLineForm m_Form;
    std::FILE* m_Out;
    int m_Played = 0;
    Phase m_Phase = Phase::Waiting;
    const void* m_LevelObject = nullptr;
    double m_LevelStart = 0;
    float m_LastFullAdsTime = -1;
    LevelReport m_Report;
    std::vector<LevelReport> m_Reports;
    double m_WaitingSince = -1; // game time; -1 while something dirty is in sight
    double m_ResultSince = 0;
    bool m_Holding = false;
    double m_StrokeStart = 0;  // game time the current stroke began as planned (at most a frame before it)
    double m_NextPressAt = -1; // game time the lifted finger presses again
    int m_PressFrames = 0;
    bool m_PressEndsResult = false;
    bool m_TakeRewards = false;
    bool m_BuyGuns = false;
    bool m_ResultSeen = false; // the result has been looked at (its interstitial noted)
    bool m_OfferPressed = false;
    bool m_ShopDone = false;
    bool m_AdClosePressed = false;
    int m_Target = -1;
    double m_TargetSeconds = 0; // game time spent on the current target while it stays dirty
    std::unordered_set<int> m_Unreachable;
    std::mt19937 m_Random{20261223};
    std::optional<PersonPlayer> m_Person;
    std::function<void()> m_OnFinished;
    float m_ProgressFraction = 2;
    std::function<void()> m_OnProgress;
};

} // namespace App

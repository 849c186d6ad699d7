// The first level's hand.
#include "Game/FirstLevelHand.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Storage/Preferences.h"
#include "Engine/UI/UIRect.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"

#include <algorithm>
#include <cmath>

namespace {

float Smooth(float t) {
    // The clamp holds the result at 0 before a window and at 1 after it, so Pose can multiply and
    // chain windows without checking the phase. Inside, 0.25 gives 0.15625 and 0.5 gives 0.5.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

void FirstLevelHand::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { Begin(); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { Stop(false); }));
}

void FirstLevelHand::OnDisable() {
    m_Subscriptions.clear();
}

void FirstLevelHand::Begin() {
    Engine::Preferences& prefs = GetRuntime().Prefs();
    const bool learnt = prefs.GetInt(SHOWN_KEY, 0) == 1;
    if (!learnt && GameManager::Level() != 1) {
        prefs.SetInt(SHOWN_KEY, 1); // played past the first level already
        prefs.Save();
    }
    m_Showing = !learnt && GameManager::Level() == 1;
    m_Time = 0;
    m_Frames = 0;
    if (Engine::SceneObject* h = hand.Get())
        h->SetActive(m_Showing);
    // Sets the cycle's first pose at once, with alpha 0, so the hand doesn't appear in whatever
    // pose an earlier run left.
    if (m_Showing)
        Pose(0);
}

void FirstLevelHand::Stop(bool learnt) {
    // Only a learnt stop is saved. A game over passes false, so the hand returns the next time
    // level 1 starts.
    if (learnt) {
        Engine::Preferences& prefs = GetRuntime().Prefs();
        prefs.SetInt(SHOWN_KEY, 1);
        prefs.Save();
    }
    m_Showing = false;
    if (Engine::SceneObject* h = hand.Get())
        h->SetActive(false);
}

void FirstLevelHand::OnFrame() {
    if (!m_Showing)
        return;
    // From the frame after the level's start on, when every start handler has run (the clean fraction is
    // this level's).
    if (++m_Frames > 1 && Cleaner::Clean() >= UNTIL_CLEAN) {
        Stop(true);
        return;
    }
    m_Time += GetRuntime().GetTime().DeltaTime();
    Pose(std::fmod(m_Time, CYCLE_SECONDS) / CYCLE_SECONDS);
}

// One cycle: fade in at the left, press, sweep right, lift, fade out.
void FirstLevelHand::Pose(float phase) {
    Engine::SceneObject* h = hand.Get();
    auto* rect = h != nullptr ? h->GetComponent<Engine::UIRect>() : nullptr;
    if (rect == nullptr)
        return;
    // The press builds from phase 0.15 to 0.25, holds, and lifts from 0.75 to 0.85. The sweep runs
    // from 0.25 to 0.75, so the hand moves only while fully pressed. At phase 0.5 press and alpha
    // are 1 and x is 0. The jump back from the right end to the left falls where alpha is 0.
    const float press = Smooth((phase - 0.15f) / 0.1f) * (1 - Smooth((phase - 0.75f) / 0.1f));
    const float along = Smooth((phase - 0.25f) / 0.5f);
    const float alpha = Smooth(phase / 0.15f) * (1 - Smooth((phase - 0.85f) / 0.15f));
    const glm::vec2 at = rect->AnchoredPosition();
    rect->SetAnchoredPosition({(along - 0.5f) * SWEEP, at.y});
    rect->SetAlpha(alpha);
    // Shrinks from 1 when lifted to PRESSED_SCALE when fully pressed.
    const float scale = 1 - (1 - PRESSED_SCALE) * press;
    h->GetTransform().SetLocalScale(glm::vec3(scale, scale, 1));
}

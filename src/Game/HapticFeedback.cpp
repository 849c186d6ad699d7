// Ticks and the win's pulse.
#include "Game/HapticFeedback.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Host/Haptics.h"
#include "Engine/Storage/Preferences.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"

// Cleaning and winning both end in Vibrate, which reads the stored switch each time, so SetOn
// needs to tell nobody.
bool HapticFeedback::On() const {
    return GetRuntime().Prefs().GetInt(HAPTICS_KEY, 1) != 0;
}

void HapticFeedback::SetOn(bool on) {
    Engine::Preferences& prefs = GetRuntime().Prefs();
    prefs.SetInt(HAPTICS_KEY, on ? 1 : 0);
    prefs.Save();
}

void HapticFeedback::OnEnable() {
    if (Cleaner* cleaner = GetRuntime().FindComponent<Cleaner>())
        m_Subscriptions.push_back(cleaner->OnClean().Subscribe([this](float value) { Cleaned(value); }));
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] {
        m_LastClean = 0;
        m_LastTick = -1;
    }));
    m_Subscriptions.push_back(
        GameManager::OnGameOver().Subscribe([this](int) { Vibrate(WIN_MILLISECONDS); }));
}

void HapticFeedback::OnDisable() {
    m_Subscriptions.clear();
}

// The last value moves on even when the gap blocks the tick, so each rise is measured against the
// previous report. After a tick at 2.00 s, a rise at 2.05 s stays silent and one at 2.15 s ticks.
// A negative m_LastTick means no tick yet in this level.
void HapticFeedback::Cleaned(float value) {
    const bool tookDirt = value > m_LastClean;
    m_LastClean = value;
    const double now = GetRuntime().GetTime().GameTime();
    if (!tookDirt || (m_LastTick >= 0 && now - m_LastTick < TICK_GAP_SECONDS))
        return;
    m_LastTick = now;
    Vibrate(TICK_MILLISECONDS);
}

void HapticFeedback::Vibrate(int milliseconds) {
    if (On())
        GetRuntime().EnsureSystem<Engine::Haptics>().Vibrate(milliseconds);
}

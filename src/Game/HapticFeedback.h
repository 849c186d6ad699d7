// Haptic feedback: a short tick while the spray takes dirt off (at most one a tenth of a second of game
// time) and a pulse at the win, through the platform's vibration; switched under "Haptics" in the
// preferences store (on when absent).
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"

#include <vector>

class HapticFeedback : public Engine::Component {
public:
    static constexpr const char* HAPTICS_KEY = "Haptics";
    static constexpr int TICK_MILLISECONDS = 12;
    static constexpr double TICK_GAP_SECONDS = 0.1;
    static constexpr int WIN_MILLISECONDS = 220;

    // On unless the stored value is 0.
    bool On() const;
    // Stores 1 or 0 at once.
    void SetOn(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Cleaned(float value);
    void Vibrate(int milliseconds);

    float m_LastClean = 0;
    double m_LastTick = -1;
    std::vector<Engine::Subscription> m_Subscriptions;
};

// On a panel that opens over play (the gun shop, the settings): while the panel is shown, game time stands
// still (the turntable, the spray's steps, the level's clock), and it goes on at its old pace when the
// panel goes. Panels over one another hold the pause together; play goes on when the last one closes.
#pragma once

#include "Engine/Core/Component.h"

class PausesPlay : public Engine::Component {
public:
    bool Holding() const { return m_Holding; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Another panel holding the pause in this runtime, or null.
    PausesPlay* OtherHolder() const;

    bool m_Holding = false;
    float m_ResumeScale = -1; // the time scale to go back to; kept by one holder only (-1: none)
};

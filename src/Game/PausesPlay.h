// On a panel that opens over play (the gun shop, the settings): while the panel is shown, game time stands
// still (the turntable, the spray's steps, the level's clock), and it goes on at its old pace when the
// panel goes. Panels over one another each hold the pause; play goes on when the last one closes.
#pragma once

#include "Engine/Core/Component.h"

class PausesPlay : public Engine::Component {
public:
    // Panels holding the pause now. Tests only.
    static int Holders() { return s_Holders; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline int s_Holders = 0;
    static inline float s_ResumeScale = 1;
    bool m_Holding = false;
};

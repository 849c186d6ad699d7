// Stopping play under a panel.
#include "Game/PausesPlay.h"

#include "Engine/Core/Runtime.h"
#include "Game/PlayerController.h"

void PausesPlay::OnEnable() {
    if (m_Holding)
        return;
    m_Holding = true;
    Engine::Time& time = GetRuntime().GetTime();
    if (s_Holders++ == 0) {
        s_ResumeScale = time.TimeScale();
        time.SetTimeScale(0);
    }
    // A finger held when the panel came up lets go of the spray: the panel has the screen now.
    if (auto* player = GetRuntime().FindComponent<PlayerController>(); player != nullptr && player->IsPressing())
        player->FingerUp();
}

void PausesPlay::OnDisable() {
    if (!m_Holding)
        return;
    m_Holding = false;
    if (--s_Holders == 0)
        GetRuntime().GetTime().SetTimeScale(s_ResumeScale);
}

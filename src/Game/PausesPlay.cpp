// Stopping play under a panel.
#include "Game/PausesPlay.h"

#include "Engine/Core/Runtime.h"
#include "Game/PlayerController.h"

PausesPlay* PausesPlay::OtherHolder() const {
    for (PausesPlay* panel : GetRuntime().FindComponents<PausesPlay>())
        if (panel != this && panel->m_Holding)
            return panel;
    return nullptr;
}

void PausesPlay::OnEnable() {
    if (m_Holding)
        return;
    Engine::Time& time = GetRuntime().GetTime();
    if (OtherHolder() == nullptr) {
        m_ResumeScale = time.TimeScale();
        time.SetTimeScale(0);
    }
    m_Holding = true;
    // A finger held when the panel came up lets go of the spray: the panel has the screen now.
    if (auto* player = GetRuntime().FindComponent<PlayerController>();
        player != nullptr && player->IsPressing())
        player->FingerUp();
}

void PausesPlay::OnDisable() {
    if (!m_Holding)
        return;
    m_Holding = false;
    const float resume = m_ResumeScale;
    m_ResumeScale = -1;
    if (resume < 0)
        return; // another panel keeps the scale to go back to
    if (PausesPlay* other = OtherHolder())
        other->m_ResumeScale = resume;
    else
        GetRuntime().GetTime().SetTimeScale(resume);
}

// Helps find the last patches: after DELAY_SECONDS of play in which no more of the object got clean, the
// dirt that is left pulses towards a bright glow (the grime material's "_Glow"), until the spray cleans some
// again or the level ends.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"

#include <vector>

namespace Engine {
class Material;
}

class DirtGlow : public Engine::Component {
public:
    static constexpr double DELAY_SECONDS = 4.0;
    static constexpr double PULSES_PER_SECOND = 1.2;
    // A rise of the clean fraction smaller than this is no progress (a stray vertex at a patch's rim).
    static constexpr float PROGRESS = 0.0005f;

    bool Glowing() const { return m_Glowing; }
    // The glow drawn now, 0..1.
    float Glow() const { return m_Glow; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Reset(bool playing);
    void SetGlow(float glow);

    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
    bool m_Playing = false;
    bool m_Glowing = false;
    float m_Glow = 0;
    float m_BestClean = 0;
    double m_StillSeconds = 0;
    double m_GlowSeconds = 0;
};

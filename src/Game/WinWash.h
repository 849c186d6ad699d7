// The finish of a won level: the dirt that is left washes off in WASH_SECONDS with a sparkle, so the result
// screen shows a spotless object. Only the drawing changes (the grime material's "_Wash"): the cleaner's
// colours, the clean fraction and everything stored stay as the win left them. The next level starts
// unwashed.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <vector>

namespace Engine {
class ParticleEffect;
}

class WinWash : public Engine::Component {
public:
    static constexpr double WASH_SECONDS = 0.8;

    // Scene data: the sparkle played over the object as it washes.
    Engine::Handle<Engine::ParticleEffect> sparkle;

    bool Washing() const { return m_Washing; }
    // The share washed off now, 0..1.
    float Wash() const { return m_Wash; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Start();
    void SetWash(float wash);

    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
    bool m_Washing = false;
    float m_Wash = 0;
    double m_Seconds = 0;
};

// A hint for a player waiting on the turntable: once nothing dirty has been in view for a while, an arrow at
// the screen's edge shows where the remaining dirt will turn into view; it goes once the spray hits dirt.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <cstddef>

namespace Engine {
class Camera;
class SceneObject;
} // namespace Engine
class Cleaner;

class DirtHint : public Engine::Component {
public:
    // Game seconds with nothing dirty in view before the arrow shows.
    static constexpr double DELAY_SECONDS = 2.0;
    // Vertices looked at per frame at most: an even sample of the object (dirt comes in patches).
    static constexpr size_t SAMPLE_BUDGET = 20000;

    // Scene data: the two arrows, at the left edge pointing right and at the right edge pointing left, each
    // pointing the way the dirt will come across the screen.
    Engine::Handle<Engine::SceneObject> leftArrow;
    Engine::Handle<Engine::SceneObject> rightArrow;

    // Found when the component wakes; settable for scenes built in another order.
    void SetCleaner(Cleaner* cleaner);
    bool Shown() const { return m_Shown; }

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void StartLevel();
    void Show(bool show);
    // Some dirty vertex faces the camera inside the viewport.
    bool DirtInView(const Engine::SceneObject& object, const Engine::Camera& camera);
    // The object turns its hidden side in at the screen's right edge (else at the left); false for both
    // when it does not turn.
    static bool TurnsInAtRight(const Engine::SceneObject& object, const Engine::Camera& camera, bool& turns);

    Engine::Handle<Cleaner> m_Cleaner;
    bool m_Playing = false;
    bool m_Shown = false;
    double m_UnseenSeconds = 0;
    float m_LastClean = 0;
    size_t m_LastSeen = 0; // the vertex DirtInView last found: where the next look starts
    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
    Engine::Subscription m_CleanSubscription;          // to the cleaner's progress, held while enabled
};

// The water gun: while a finger is down it aims through the finger, turns the gun, sprays from the
// muzzle into the cleaner, and keeps the camera, stream, splash, sounds and the perfect streak in step.
#pragma once

#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ParticleEffect.h"

#include <glm/glm.hpp>

#include <optional>

namespace Engine {
class SceneObject;
}
class Cleaner;

class PlayerController : public Engine::Component {
public:
    static constexpr float AIM_DEPTH = 0.5f;    // the aim ray starts this far in front of the camera
    static constexpr float RAY_LENGTH = 100.0f; // both rays
    static constexpr float GUN_TURN = 0.3f; // share of the way to the aim, per frame at 60 frames a second
    // The easings close their shares per frame at this rate; at any other they close the same share per
    // second of game time, so the gun, the aim and the camera lag the finger alike at any frame rate.
    static constexpr float EASING_FRAME_RATE = 60.0f;
    // The share of the way an easing of `perFrame` (at EASING_FRAME_RATE) closes in `seconds`.
    static float EasingShare(float perFrame, float seconds);
    static constexpr float SPLASH_PULL_BACK = 0.3f;
    static constexpr float STREAM_LENGTH_FACTOR = 0.6f;
    static constexpr const char* TARGET_TAG = "ToClean";
    static constexpr float IDLE_VOLUME_ON_TARGET = 0.5f;
    static constexpr float HIT_VOLUME_ON_TARGET = 0.5f;
    static constexpr float IDLE_VOLUME_OFF_TARGET = 1.0f;
    static constexpr float HIT_VOLUME_OFF_TARGET = 0.0f;
    // Game seconds per cleaning step: a level takes the same game time at any frame rate. The step of the
    // game's logic: a long frame runs as such steps, one cleaning step each.
    static constexpr double CLEANING_STEP_SECONDS = Engine::Time::STEP_SECONDS;

    // Raised whenever Perfect is written, also with an unchanged value.
    static Engine::Signal<bool>& OnPerfectChange() { return s_OnPerfectChange; }
    static void ResetForTests() { s_OnPerfectChange.Clear(); }

    // Scene data.
    float defaultFOV = 60.0f;     // degrees, no finger down
    float closeFOV = 50.0f;       // degrees, spraying
    float FOVSpeed = 0.1f;        // share of the field-of-view difference closed per frame (at 60)
    float cameraSpeed = 0.05f;    // share of the camera offset closed per frame (at 60)
    float cameraPosOffset = 1.0f; // camera offset at a screen edge, world units
    Engine::Handle<Engine::SceneObject> waterGun;   // turns towards the aim
    Engine::Handle<Engine::SceneObject> shootPoint; // the muzzle: origin and forward of the spray ray
    Engine::Handle<Engine::ParticleEffect> splashParticles;
    Engine::Handle<Engine::SceneObject> waterStream; // its local z scale is its length
    Engine::Handle<Engine::SceneObject> aimUI;       // the aim marker on the screen overlay
    Engine::Handle<Engine::AudioSource> waterIdle;
    Engine::Handle<Engine::AudioSource> waterHit;
    double flow = 1.0; // cleaning steps a second, times 1 / CLEANING_STEP_SECONDS (the chosen gun's)

    bool Perfect() const { return m_Perfect; }
    void SetPerfect(bool value);

    // Called by the play area.
    void FingerDown();
    void FingerUp();
    // On OnGameStart / OnGameOver.
    void SetUp();
    void GameOver(int stars);

    // Taken when the component wakes; settable for scenes built in another order.
    void SetMainCamera(Engine::Camera* camera);
    void SetCleaner(Cleaner* cleaner);

    bool FirstTouch() const { return m_FirstTouch; }
    bool IsPressing() const { return m_IsPressing; }
    const glm::vec3& HitPoint() const { return m_HitPoint; }
    const glm::vec3& MousePos() const { return m_MousePos; }
    const glm::vec3& Direction() const { return m_Direction; }
    const glm::vec2& CamLocalPos() const { return m_CamLocalPos; }

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    // Where the spray ray starts and points.
    struct MuzzlePose {
        glm::vec3 origin;
        glm::vec3 forward;
    };

    void RayCast();
    void ChangeFOV(float target);
    void SetWaterGunPosition();
    void SetCameraLocalPosition(bool isDefault);
    void ColorMesh();
    // The game time of one cleaning step of the gun in hand.
    double CleaningStep() const;
    // The cleaning steps due in this frame's game time (at 60 fps exactly one).
    int DueCleaningSteps();
    // The spray's hit with the muzzle the share `t` of the way from one pose to the other; none on a miss.
    static std::optional<glm::vec3> SprayHitBetween(const MuzzlePose& from, const MuzzlePose& to, float t);
    void ShowAim(bool show);
    void SetVolumes(float idle, float hit);

    static inline Engine::Signal<bool> s_OnPerfectChange;

    bool m_Perfect = false;
    bool m_FirstTouch = true;
    bool m_IsPressing = false;
    glm::vec2 m_CamLocalPos{0};
    glm::vec3 m_HitPoint{0};
    glm::vec3 m_MousePos{0};
    glm::vec3 m_Direction{0, 0, 1};
    // Game time of the finger's current press not yet turned into cleaning steps (from half a step).
    double m_StepTime = CLEANING_STEP_SECONDS / 2;
    // The muzzle at the last frame of the current press, or at the press.
    std::optional<MuzzlePose> m_LastPose;
    Engine::Handle<Engine::Camera> m_MainCamera;
    Engine::Handle<Cleaner> m_Cleaner;
    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
};

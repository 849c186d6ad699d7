// The water gun, its camera and the perfect streak.
#include "Game/PlayerController.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Physics.h"
#include "Engine/UI/UIRect.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Finite and longer than about 1e-6 (the limit is on the squared length). The aim, gun and spray
// code checks its vectors here, since normalizing a zero vector would put NaNs into the directions
// and transforms.
bool IsUsable(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && glm::dot(v, v) > 1e-12f;
}

} // namespace

// The rest of the way shrinks by the same factor per 1/60 second, so the share is 1 - (1 -
// perFrame)^(seconds * 60). With 0.1 a frame of 1/30 second closes 1 - 0.9^2 = 0.19, just what two
// frames of 1/60 close.
float PlayerController::EasingShare(float perFrame, float seconds) {
    const float share = std::clamp(perFrame, 0.0f, 1.0f);
    // No time passed, as under a pause, moves nothing, even for a full share; the negated test
    // also turns a NaN time into 0.
    if (share >= 1.0f || !(seconds > 0))
        return seconds > 0 ? share : 0.0f;
    return 1.0f - Engine::Steady::Pow(1.0f - share, seconds * EASING_FRAME_RATE);
}

void PlayerController::OnWake() {
    SetMainCamera(Engine::Camera::Main());
    SetCleaner(Object().GetComponent<Cleaner>());
}

void PlayerController::SetMainCamera(Engine::Camera* camera) {
    m_MainCamera = camera != nullptr ? camera->GetHandle<Engine::Camera>() : Engine::Handle<Engine::Camera>();
}

void PlayerController::SetCleaner(Cleaner* cleaner) {
    m_Cleaner = cleaner != nullptr ? cleaner->GetHandle<Cleaner>() : Engine::Handle<Cleaner>();
}

void PlayerController::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { SetUp(); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int stars) { GameOver(stars); }));
}

void PlayerController::OnDisable() {
    m_Subscriptions.clear();
}

// The value is stored before the signal goes out, so a listener that reads Perfect() sees the new
// one. Callers that must not signal an unchanged value test m_Perfect first.
void PlayerController::SetPerfect(bool value) {
    m_Perfect = value;
    s_OnPerfectChange.Raise(value);
}

void PlayerController::FingerDown() {
    m_IsPressing = true;
    // The muzzle sweeps on from where it rests: the first frame's steps spray along its way from here.
    m_LastPose.reset();
    // Without a muzzle the pose stays empty, and ColorMesh then sprays all of a frame's steps at
    // the current hit point.
    if (Engine::SceneObject* muzzle = shootPoint.Get())
        m_LastPose = MuzzlePose{muzzle->GetTransform().Position(), muzzle->GetTransform().Forward()};
    m_StepTime = CleaningStep() / 2;
    ShowAim(true);
}

void PlayerController::FingerUp() {
    m_IsPressing = false;
    ShowAim(false);
    if (m_Perfect)
        SetPerfect(false);
}

void PlayerController::SetUp() {
    m_IsPressing = false;
    ShowAim(false);
    m_FirstTouch = true;
    // Unconditional, so listeners hear a false at each game start even when no streak was running.
    SetPerfect(false);
}

void PlayerController::GameOver(int stars) {
    (void)stars;
    // Clearing this also stops the cleaning loop in ColorMesh when the signal comes from inside
    // it. The streak is left alone here; ColorMesh ends it on the next frame without a press.
    m_IsPressing = false;
    ShowAim(false);
}

void PlayerController::OnFrame() {
    if (m_IsPressing) {
        // The order matters: RayCast finds the hit point that the gun then turns to, and ColorMesh
        // comes last to spray from the muzzle as it stands after the turn. The camera shifts after
        // the aim ray, so the aim uses the camera's place from before this frame's shift.
        RayCast();
        ChangeFOV(closeFOV);
        SetWaterGunPosition();
    } else {
        ChangeFOV(defaultFOV);
    }
    SetCameraLocalPosition(!m_IsPressing);
    ColorMesh();
}

void PlayerController::RayCast() {
    Engine::Camera* camera = m_MainCamera.Get();
    if (camera == nullptr)
        return;
    const glm::vec2 pointer = GetRuntime().GetInput().PointerPosition();
    m_MousePos = camera->ScreenToWorldPoint(glm::vec3(pointer, AIM_DEPTH));

    // The marker's pivot goes to the pointer: its parent's placement maps canvas units to pixels.
    if (Engine::SceneObject* aim = aimUI.Get()) {
        if (auto* rect = aim->GetComponent<Engine::UIRect>()) {
            Engine::UIPlacement parent;
            if (aim->Parent() != nullptr)
                parent = Engine::UIRect::PlacementOf(*aim->Parent());
            // Pixels to canvas units: with an offset of 0 and a scale of 2, a pointer at 300
            // pixels lands at 150. The parent's own corner is taken off below, because zero
            // anchors count from that corner.
            const glm::vec2 local = (pointer - parent.offset) / parent.scale;
            rect->SetAnchors(glm::vec2(0), glm::vec2(0));
            rect->SetAnchoredPosition(local - glm::vec2(parent.rect.x, parent.rect.y));
        } else {
            aim->GetTransform().SetPosition(glm::vec3(pointer, 0));
        }
    }

    const glm::vec3 toAim = m_MousePos - camera->GetTransform().Position();
    // On a degenerate ray the last direction and hit point stay in use.
    if (!IsUsable(toAim))
        return;
    m_Direction = glm::normalize(toAim);
    // The ray starts at the aim point, not at the camera, so nothing nearer than that is hit. On a
    // miss m_HitPoint keeps its old value and the gun goes on turning to the last point hit.
    if (auto hit = Engine::Physics::Raycast(m_MousePos, m_Direction, RAY_LENGTH))
        m_HitPoint = hit->point;
}

void PlayerController::ChangeFOV(float target) {
    if (Engine::Camera* camera = m_MainCamera.Get()) {
        const float fov = camera->FieldOfView();
        // From 60 towards 50 with a speed of 0.1, a frame of 1/60 second gives 59, the next 58.1.
        camera->SetFieldOfView(fov +
                               (target - fov) * EasingShare(FOVSpeed, GetRuntime().GetTime().DeltaTime()));
    }
}

void PlayerController::SetWaterGunPosition() {
    Engine::SceneObject* gun = waterGun.Get();
    if (gun == nullptr)
        return;
    Engine::Transform& t = gun->GetTransform();
    const glm::vec3 toHit = m_HitPoint - t.Position();
    if (!IsUsable(toHit))
        return;
    const glm::vec3 forward = glm::mix(t.Forward(), glm::normalize(toHit),
                                       EasingShare(GUN_TURN, GetRuntime().GetTime().DeltaTime()));
    // Two opposite directions can cancel out in the blend; the gun then keeps its heading for this
    // frame.
    if (IsUsable(forward))
        t.LookAt(t.Position() + forward);
}

void PlayerController::SetCameraLocalPosition(bool isDefault) {
    Engine::Camera* camera = m_MainCamera.Get();
    if (camera == nullptr)
        return;
    Engine::Transform& t = camera->GetTransform();
    const glm::vec3 local = t.LocalPosition();
    const float share = EasingShare(cameraSpeed, GetRuntime().GetTime().DeltaTime());
    if (isDefault) {
        t.SetLocalPosition(local + (glm::vec3(0) - local) * share);
        return;
    }
    const glm::vec2 pointer = GetRuntime().GetInput().PointerPosition();
    const glm::vec3 viewport = camera->ScreenToViewportPoint(glm::vec3(pointer, 0));
    // Maps the viewport's 0 to 1 onto -1 to 1 times the offset: the middle of the screen gives 0,
    // and 0.75 gives half of cameraPosOffset.
    m_CamLocalPos = glm::vec2((2 * viewport.x - 1) * cameraPosOffset, (2 * viewport.y - 1) * cameraPosOffset);
    const glm::vec3 target(m_CamLocalPos.x, m_CamLocalPos.y, 0);
    t.SetLocalPosition(local + (target - local) * share);
}

// A press starts with half a step in hand, so frame times that jitter about the step still give one step a
// frame; the clock's longest frame bounds the steps a stalled frame catches up.
double PlayerController::CleaningStep() const {
    // A flow of 2 halves the step, so twice as many fit into the same time. A flow of zero or less
    // counts as 1, which avoids a division by zero.
    return CLEANING_STEP_SECONDS / (flow > 0 ? flow : 1.0);
}

int PlayerController::DueCleaningSteps() {
    const double step = CleaningStep();
    m_StepTime += GetRuntime().GetTime().DeltaTime();
    // Only whole steps are taken and the rest is carried over. Starting at 0.5 steps, frames of
    // 0.9 and 1.1 steps give one each (1.4, then 0.4 + 1.1 = 1.5); starting at 0 they would give
    // none and then two.
    const int steps = static_cast<int>(std::floor(m_StepTime / step));
    m_StepTime -= steps * step;
    return steps;
}

std::optional<glm::vec3> PlayerController::SprayHitBetween(const MuzzlePose& from, const MuzzlePose& to,
                                                           float t) {
    // A blend of two unit vectors is shorter than one, so it is normalized for the ray; if they
    // cancel out, there is no hit.
    const glm::vec3 forward = glm::mix(from.forward, to.forward, t);
    if (!IsUsable(forward))
        return std::nullopt;
    const auto hit =
        Engine::Physics::Raycast(glm::mix(from.origin, to.origin, t), glm::normalize(forward), RAY_LENGTH);
    return hit ? std::optional<glm::vec3>(hit->point) : std::nullopt;
}

void PlayerController::ColorMesh() {
    // This branch runs on every frame without a press, so the splash, stream and streak are tested
    // first and are stopped or signalled once only.
    if (!m_IsPressing) {
        m_LastPose.reset();
        SetVolumes(0, 0);
        if (Engine::ParticleEffect* splash = splashParticles.Get(); splash != nullptr && splash->IsPlaying())
            splash->Stop();
        if (Engine::SceneObject* stream = waterStream.Get(); stream != nullptr && stream->ActiveSelf())
            stream->SetActive(false);
        if (m_Perfect)
            SetPerfect(false);
        return;
    }
    Engine::SceneObject* muzzle = shootPoint.Get();
    if (muzzle == nullptr)
        return;
    const Engine::Transform& from = muzzle->GetTransform();
    // Counted before the hit test, so time spent spraying at nothing is used up and does not come
    // out as a burst of steps at the next hit.
    const int steps = DueCleaningSteps();
    const MuzzlePose pose{from.Position(), from.Forward()};
    // Stored before the return on a miss, so the next frame sweeps from this frame's pose and not
    // from an older one.
    const std::optional<MuzzlePose> lastPose = std::exchange(m_LastPose, pose);
    const auto hit = Engine::Physics::Raycast(pose.origin, pose.forward, RAY_LENGTH);
    if (!hit)
        return; // nothing changes this frame
    // Read before cleaning: the step can end the level and so run other components' handlers.
    const bool onTarget = hit->object != nullptr && hit->object->CompareTag(TARGET_TAG);
    const glm::vec3 point = hit->point;
    const float distance = hit->distance;

    // The frame's last step sprays at its hit point, the earlier ones where the muzzle pointed on its way
    // there from the last frame (a slow frame cleans a swath, not a dotted line); a step that wins the
    // level ends the spraying (GameOver).
    if (Cleaner* cleaner = m_Cleaner.Get())
        for (int i = 0; i < steps && m_IsPressing; ++i) {
            if (i + 1 == steps || !lastPose) {
                cleaner->ColorVertecis(point);
                continue;
            }
            // With three steps due, the first two spray at 1/3 and 2/3 of the way and the third at
            // the hit point above. A step whose ray misses cleans nothing.
            if (const auto between = SprayHitBetween(*lastPose, pose, static_cast<float>(i + 1) / steps))
                cleaner->ColorVertecis(*between);
        }
    if (Engine::ParticleEffect* splash = splashParticles.Get()) {
        if (splash->IsStopped())
            splash->Play();
        // Pulled back along the aim direction from the camera, not along the muzzle's ray.
        splash->GetTransform().SetPosition(point - m_Direction * SPLASH_PULL_BACK);
    }
    if (Engine::SceneObject* stream = waterStream.Get()) {
        if (!stream->ActiveSelf())
            stream->SetActive(true);
        const glm::vec3 scale = stream->GetTransform().LocalScale();
        // A hit 10 units away gives a z scale of 6; the stream's width stays as it is.
        stream->GetTransform().SetLocalScale(glm::vec3(scale.x, scale.y, distance * STREAM_LENGTH_FACTOR));
    }
    if (onTarget) {
        // The streak can start only once between two calls of SetUp: the first hit on a target
        // uses up the flag, and neither lifting the finger nor hitting something else gives it
        // back. Hits elsewhere before that first touch cost nothing.
        if (m_FirstTouch) {
            m_FirstTouch = false;
            SetPerfect(true);
        }
        SetVolumes(IDLE_VOLUME_ON_TARGET, HIT_VOLUME_ON_TARGET);
    } else {
        if (m_Perfect)
            SetPerfect(false);
        SetVolumes(IDLE_VOLUME_OFF_TARGET, HIT_VOLUME_OFF_TARGET);
    }
}

void PlayerController::ShowAim(bool show) {
    if (Engine::SceneObject* aim = aimUI.Get())
        aim->SetActive(show);
}

void PlayerController::SetVolumes(float idle, float hit) {
    if (Engine::AudioSource* source = waterIdle.Get())
        source->SetVolume(idle);
    if (Engine::AudioSource* source = waterHit.Get())
        source->SetVolume(hit);
}

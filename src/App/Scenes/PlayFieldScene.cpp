// Building the play field: ground, camera, water gun, effects, sounds, the game manager and the player.
#include "App/Scenes/PlayFieldScene.h"

#include "App/PlayField.h"
#include "App/Scenes/UIBuilder.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/Primitives.h"
#include "Game/CameraFit.h"
#include "Game/Cleaner.h"
#include "Game/ContactShadow.h"
#include "Game/DirtGlow.h"
#include "Game/GameManager.h"
#include "Game/GunRecoil.h"
#include "Game/PlayerController.h"
#include "Game/SoundEffects.h"
#include "Game/WinWash.h"
#include "Levels/WaterGunShape.h"

namespace App {

namespace {

using Engine::SceneObject;
using PlayField::REST_FOV;
using PlayField::SPRAY_FOV;

using Palette::WHITE;

SceneObject& MeshObject(SceneObject& parent, std::string name, std::shared_ptr<Engine::Mesh> mesh,
                        glm::vec4 colour, glm::vec3 position, glm::vec3 scale) {
    SceneObject& object = parent.CreateChild(std::move(name));
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    object.SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
    object.AddComponent<Engine::MeshRenderer>(
        std::move(mesh), std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, colour));
    return object;
}

// The sky over the play field; the floor fades into its horizon colour before its far edge.
Engine::SkyGradient PlayFieldSky() {
    Engine::SkyGradient sky;
    sky.top = {0.24f, 0.52f, 0.92f, 1};
    sky.horizon = {0.8f, 0.89f, 0.97f, 1};
    sky.bottom = sky.horizon;
    sky.fogStart = 6;
    sky.fogEnd = 60;
    return sky;
}

// The toy water gun held in front of the camera (it follows the camera's sway, so it stays in view), with
// its muzzle and the water stream; returns the gun's object (the part that turns to the aim).
SceneObject& BuildWaterGun(SceneObject& holder, SceneObject*& muzzleOut, SceneObject*& streamOut) {
    constexpr float GUN_SCALE = PlayField::GUN_SCALE;
    SceneObject& gun = holder.CreateChild("WaterGun");
    gun.GetTransform().SetLocalPosition(PlayField::GUN_POSITION);
    gun.GetTransform().SetLocalScale(glm::vec3(GUN_SCALE));
    SceneObject& model = MeshObject(gun, "Model", WaterGunShape::Mesh(), WHITE, glm::vec3(0), glm::vec3(1));

    SceneObject& muzzle = gun.CreateChild("ShootPoint");
    muzzle.GetTransform().SetLocalPosition(WaterGunShape::MUZZLE);
    SceneObject& stream = muzzle.CreateChild("WaterStream");
    // The controller sets the stream's z scale to the hit distance times its length factor; the tube is
    // as long as that makes it reach the hit, in the gun's scaled units.
    const float reach = 1.0f / (PlayerController::STREAM_LENGTH_FACTOR * GUN_SCALE);
    auto water =
        std::make_shared<Engine::Material>(Engine::ShaderKind::Water, glm::vec4(0.4f, 0.72f, 1.0f, 0.6f));
    water->SetFloat(Engine::Material::SCROLL_SPEED, 3.5f);
    SceneObject& jet = stream.CreateChild("Jet");
    jet.SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
    jet.AddComponent<Engine::MeshRenderer>(Engine::Primitives::TaperedTube(0.055f, 0.11f, reach, 14, 4),
                                           water);
    stream.SetActive(false);

    auto& recoil = model.AddComponent<GunRecoil>();
    recoil.stream = stream.GetHandle();
    muzzleOut = &muzzle;
    streamOut = &stream;
    return gun;
}

} // namespace

Engine::Camera& PlayFieldScene::MakeCamera(SceneObject& object, float fieldOfView) {
    object.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    camera.SetClipPlanes(0.1f, 300.0f);
    return camera;
}

void PlayFieldScene::Build(Engine::Scene& scene, const PreparedLevels& levels, const GameSounds& sounds,
                           GameManager*& manager, PlayerController*& player, CameraFit*& cameraFit) {
    // The ground: seen, and hit by the spray (untagged, so it ends a perfect streak).
    SceneObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<Engine::MeshRenderer>(
        Engine::Primitives::Ground(glm::vec4(0.84f, 0.79f, 0.7f, 1), 200.0f, 0.0f),
        std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, WHITE));
    ground.AddComponent<Engine::BoxCollider>(glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200));
    SceneObject& shadow = scene.CreateObject("ContactShadow");
    shadow.SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
    shadow.AddComponent<Engine::MeshRenderer>(
        Engine::Primitives::Plane(1, 1),
        std::make_shared<Engine::Material>(Engine::ShaderKind::SoftShadow,
                                           glm::vec4(0.2f, 0.16f, 0.1f, 0.7f)));
    shadow.AddComponent<ContactShadow>();

    // The camera sits under a parent that holds its rest pose.
    SceneObject& rig = scene.CreateObject("CameraRig");
    rig.GetTransform().SetPosition(PlayField::RIG_POSITION);
    rig.GetTransform().LookAt(PlayField::RIG_LOOKS_AT);
    SceneObject& cameraObject = rig.CreateChild("MainCamera");
    Engine::Camera& camera = MakeCamera(cameraObject, REST_FOV);
    camera.SetSky(PlayFieldSky());
    // Moved for every level, so the turning object stays whole between the HUD's top rows and the gun and
    // buttons at the bottom.
    auto& fit = rig.AddComponent<CameraFit>();
    fit.camera = camera.GetHandle<Engine::Camera>();
    fit.fieldOfView = SPRAY_FOV; // whole while spraying too, with room to spare at rest
    // The phone's region until the screen's layout sets the window's.
    fit.viewportMin = PlayField::FIT_VIEWPORT_MIN;
    fit.viewportMax = PlayField::FIT_VIEWPORT_MAX;
    cameraFit = &fit;

    SceneObject* muzzlePointer = nullptr;
    SceneObject* streamPointer = nullptr;
    SceneObject& gun = BuildWaterGun(cameraObject, muzzlePointer, streamPointer);
    SceneObject& muzzle = *muzzlePointer;
    SceneObject& stream = *streamPointer;

    SceneObject& effects = scene.CreateObject("Effects");
    // The splash faces back up towards the camera: droplets fly off the surface, the foam spreads on it.
    SceneObject& splashObject = effects.CreateChild("Splash");
    splashObject.GetTransform().SetEulerAngles({-30, 180, 0});
    auto& splash = splashObject.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::WaterSplash());
    splashObject.CreateChild("Foam").AddComponent<Engine::ParticleEffect>(
        Engine::ParticleSettings::FoamRing());
    SceneObject& mudObject = effects.CreateChild("Mud");
    mudObject.GetTransform().SetEulerAngles({-40, 180, 0});
    auto& mud = mudObject.AddComponent<Engine::ParticleEffect>(
        Engine::ParticleSettings::MudSpray(Engine::Material::DEFAULT_DIRT_COLOR));
    SceneObject& confettiObject = effects.CreateChild("Confetti");
    confettiObject.GetTransform().SetPosition({0, 5.5f, 0});
    auto& confetti =
        confettiObject.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::Confetti());
    // At the win the dirt left washes off in a sparkle; while play stalls, the dirt left glows.
    SceneObject& washObject = effects.CreateChild("WashSparkle");
    auto& washSparkle =
        washObject.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::DissolveSparkle());
    washObject.AddComponent<WinWash>().sparkle = washSparkle.GetHandle<Engine::ParticleEffect>();
    effects.AddComponent<DirtGlow>();

    SceneObject& soundsObject = scene.CreateObject("Sounds");
    auto& waterIdle =
        soundsObject.CreateChild("WaterIdle").AddComponent<Engine::AudioSource>(sounds.waterIdle, true, true);
    auto& waterHit =
        soundsObject.CreateChild("WaterHit").AddComponent<Engine::AudioSource>(sounds.waterHit, true, true);
    waterIdle.SetVolume(0);
    waterHit.SetVolume(0);
    auto& shortSounds = soundsObject.AddComponent<SoundEffects>();
    shortSounds.click = soundsObject.CreateChild("Click")
                            .AddComponent<Engine::AudioSource>(sounds.click)
                            .GetHandle<Engine::AudioSource>();
    shortSounds.winJingle = soundsObject.CreateChild("WinJingle")
                                .AddComponent<Engine::AudioSource>(sounds.winJingle)
                                .GetHandle<Engine::AudioSource>();

    // The game manager, and the player object that carries the cleaner and the water-gun controller.
    SceneObject& game = scene.CreateObject("GameManager");
    manager = &game.AddComponent<GameManager>();
    manager->winConfetti = confetti.GetHandle<Engine::ParticleEffect>();
    for (size_t i = 0; i < levels.size(); ++i)
        manager->objectsToClean.push_back(
            LevelPreparation::Prefab(levels[i], levels[(i + 1) % levels.size()]));

    SceneObject& playerObject = scene.CreateObject("Player");
    auto& cleaner = playerObject.AddComponent<Cleaner>();
    cleaner.cleaningRadius = PlayField::CLEANING_RADIUS;
    cleaner.mudParticles = mud.GetHandle<Engine::ParticleEffect>();
    player = &playerObject.AddComponent<PlayerController>();
    player->defaultFOV = REST_FOV;
    player->closeFOV = SPRAY_FOV;
    player->cameraPosOffset = PlayField::CAMERA_DRIFT;
    player->waterGun = gun.GetHandle();
    player->shootPoint = muzzle.GetHandle();
    player->splashParticles = splash.GetHandle<Engine::ParticleEffect>();
    player->waterStream = stream.GetHandle();
    player->waterIdle = waterIdle.GetHandle<Engine::AudioSource>();
    player->waterHit = waterHit.GetHandle<Engine::AudioSource>();
    player->SetMainCamera(&camera);
    player->SetCleaner(&cleaner);
}

} // namespace App

// Building the loading scene and the game scene.
#include "App/Scenes/GameScene.h"

#include "Levels/LevelMesh.h"
#include "App/PlayField.h"
#include "App/Scenes/UIBuilder.h"
#include "Levels/WaterGunShape.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Prefab.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Base/Worker.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CollisionMesh.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/PointBlockTree.h"
#include "Engine/Render/Primitives.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/PlayArea.h"
#include "Engine/UI/UIAnimator.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIEventSystem.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIMask.h"
#include "Engine/UI/UIRawImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Framework/EventController.h"
#include "Framework/GameConfig.h"
#include "Game/CameraFit.h"
#include "Game/CheatCodeController.h"
#include "Game/Cleaner.h"
#include "Game/ContactShadow.h"
#include "Game/DirtHint.h"
#include "Game/GameManager.h"
#include "Game/GunRecoil.h"
#include "Game/Loader.h"
#include "Game/PlayerController.h"
#include "Game/PlayerMovement.h"
#include "Game/ScreenLayout.h"
#include "Game/SoundEffects.h"
#include "Game/SoundManager.h"
#include "Game/Stars.h"
#include "Game/UIManager.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"
#include "Modules/LogViewer.h"
#include "Modules/ModuleController.h"
#include "Modules/ShowFPS.h"
#include "Services/Ads/AdsController.h"
#include "Services/Analytics/ABTestController.h"
#include "Services/Storage/DataController.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"

#include <any>
#include <future>
#include <cmath>

namespace App {

namespace {

using Engine::SceneObject;

const glm::vec4 SKY_BLUE(0.23f, 0.55f, 0.93f, 1);
const glm::vec4 WHITE(1);
const glm::vec4 DARK(0.06f, 0.1f, 0.2f, 0.78f);
const glm::vec4 GOLD(1.0f, 0.82f, 0.15f, 1);
const glm::vec4 GREEN_BUTTON(0.18f, 0.72f, 0.36f, 1);
using PlayField::REST_FOV;
using PlayField::SPRAY_FOV;

LevelBuild BuildLevel(const LevelEntry& entry, Engine::SceneLoadProgress* progress) {
    MeshData data = LevelMesh::Build(entry); // shapes and models were checked at load
    data.SortSpatially();
    auto mesh = std::make_shared<Engine::Mesh>(entry.name);
    std::vector<glm::vec4> albedo;
    albedo.reserve(data.albedo.size());
    for (const glm::vec3& c : data.albedo)
        albedo.emplace_back(c, 1.0f);
    Engine::CollisionMeshData collision{data.positions, data.indices};
    mesh->SetPositions(std::move(data.positions));
    mesh->SetNormals(std::move(data.normals));
    mesh->SetIndices(std::move(data.indices));
    mesh->SetSecondaryColors(std::move(albedo));
    mesh->SetAllColors(Cleaner::DIRT_COLOR);
    mesh->SetPointTree(Engine::PointBlockTree::Build(mesh->Positions()));
    if (progress != nullptr)
        progress->Report(0.5f);
    LevelBuild built{mesh, Engine::CollisionMesh::Build(std::move(collision))};
    if (progress != nullptr)
        progress->Report(1.0f);
    return built;
}

} // namespace

// Heavy work for the loading screen: the opening level's meshes and trees, and only those, are built
// now. The others are built on demand (a level starts the next one's build on a thread of its own), so
// only the levels a session reaches take memory, and never several builds' scratch data at once.
PreparedLevels GameScene::PrepareLevels(const GameSceneOptions& options, Engine::SceneLoadProgress& progress) {
    const std::vector<LevelEntry>& levels = options.levels.levels;
    PreparedLevels prepared(levels.size());
    if (levels.empty())
        return prepared;
    const size_t opening = options.openingLevel < levels.size() ? options.openingLevel : 0;
    std::promise<LevelBuild> first;
    first.set_value(BuildLevel(levels[opening], &progress));
    prepared[opening] = {levels[opening], first.get_future().share()};
    for (size_t i = 0; i < levels.size(); ++i)
        if (i != opening)
            prepared[i] = {levels[i], std::async(std::launch::deferred, BuildLevel, levels[i], nullptr).share()};
    return prepared;
}

namespace {

// The level after it is built behind it, on a worker: the game joins it at that level's start.
// The prefetch's worker waits for that build when it is dropped.
Engine::Prefab LevelPrefab(const PreparedLevel& level, const PreparedLevel& next) {
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Grime, WHITE);
    auto prefetch = std::make_shared<Engine::Worker>();
    return Engine::Prefab{level.entry.name, glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(1),
                          [level, next = next.build, prefetch, material](SceneObject& root) {
                              // Waits here, at a fixed point of the game, if this level is still being built.
                              const LevelBuild& built = level.build.get();
                              if (!prefetch->Joinable())
                                  prefetch->Start([next] { next.wait(); });
                              root.SetTag(PlayerController::TARGET_TAG);
                              root.AddComponent<Engine::MeshRenderer>(built.mesh, material);
                              root.AddComponent<Engine::MeshCollider>(built.collider);
                              root.AddComponent<PlayerMovement>().rotationSpeed = level.entry.rotationSpeed;
                          }};
}

SceneObject& MeshObject(SceneObject& parent, std::string name, std::shared_ptr<Engine::Mesh> mesh, glm::vec4 colour,
                        glm::vec3 position, glm::vec3 scale) {
    SceneObject& object = parent.CreateChild(std::move(name));
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    object.SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
    object.AddComponent<Engine::MeshRenderer>(std::move(mesh),
                                              std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, colour));
    return object;
}

Engine::Canvas& MakeCanvas(Engine::Scene& scene, const char* name) {
    SceneObject& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    return canvas;
}

Engine::Camera& MakeCamera(SceneObject& object, float fieldOfView) {
    object.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    camera.SetClipPlanes(0.1f, 300.0f);
    return camera;
}

std::vector<Engine::Handle<SceneObject>> StarRow(SceneObject& parent, float size, float spacing, float y,
                                                 const std::shared_ptr<Engine::Texture2D>& star) {
    std::vector<Engine::Handle<SceneObject>> stars;
    for (int i = 0; i < 3; ++i) {
        auto& image = UIBuilder::Image(parent, "Star" + std::to_string(i + 1), star, GOLD, Anchor::Centre(),
                                       {(static_cast<float>(i) - 1.0f) * spacing, y}, {size, size});
        image.Object().SetActive(false);
        stars.push_back(image.Object().GetHandle());
    }
    return stars;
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

void BuildGameplay(Engine::Scene& scene, const PreparedLevels& levels, GameManager*& manager,
                   PlayerController*& player, CameraFit*& cameraFit) {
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
    auto& confetti = confettiObject.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::Confetti());

    auto idleClip = std::make_shared<const Engine::AudioClip>(Engine::AudioClip::WaterSpray());
    auto hitClip = std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Splash());
    SceneObject& sounds = scene.CreateObject("Sounds");
    auto& waterIdle = sounds.CreateChild("WaterIdle").AddComponent<Engine::AudioSource>(idleClip, true, true);
    auto& waterHit = sounds.CreateChild("WaterHit").AddComponent<Engine::AudioSource>(hitClip, true, true);
    waterIdle.SetVolume(0);
    waterHit.SetVolume(0);
    auto& shortSounds = sounds.AddComponent<SoundEffects>();
    shortSounds.click = sounds.CreateChild("Click")
                            .AddComponent<Engine::AudioSource>(
                                std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Click()))
                            .GetHandle<Engine::AudioSource>();
    shortSounds.winJingle = sounds.CreateChild("WinJingle")
                                .AddComponent<Engine::AudioSource>(
                                    std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Jingle()))
                                .GetHandle<Engine::AudioSource>();

    // The game manager, and the player object that carries the cleaner and the water-gun controller.
    SceneObject& game = scene.CreateObject("GameManager");
    manager = &game.AddComponent<GameManager>();
    manager->winConfetti = confetti.GetHandle<Engine::ParticleEffect>();
    for (size_t i = 0; i < levels.size(); ++i)
        manager->objectsToClean.push_back(LevelPrefab(levels[i], levels[(i + 1) % levels.size()]));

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

// A solid arrow head on transparent, pointing right or left, anti-aliased by supersampling.
std::shared_ptr<Engine::Texture2D> ArrowTexture(int size, bool pointsRight) {
    auto texture = std::make_shared<Engine::Texture2D>(size, size, glm::vec4(1, 1, 1, 0));
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float along = pointsRight ? u : 1 - u; // 0 at the base, 1 at the tip
                    inside += along > 0.15f && std::abs(v - 0.5f) < 0.42f * (1 - along) + 0.02f ? 1 : 0;
                }
            texture->SetPixel(x, y, glm::vec4(1, 1, 1, static_cast<float>(inside) / (SUB * SUB)));
        }
    return texture;
}

// The waiting hint: an arrow half way up each side of the object's room, pointing into it.
void BuildHint(SceneObject& view) {
    auto& hint = view.AddComponent<DirtHint>();
    const glm::vec4 colour(1, 1, 1, 0.9f);
    auto& left = UIBuilder::Image(view, "HintLeft", ArrowTexture(64, true), colour,
                                  Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {0, 0}, {120, 150});
    auto& right = UIBuilder::Image(view, "HintRight", ArrowTexture(64, false), colour,
                                   Anchor{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {0, 0}, {120, 150});
    for (Engine::UIImage* arrow : {&left, &right}) {
        arrow->SetRaycastTarget(false);
        arrow->Object().SetActive(false);
    }
    hint.leftArrow = left.Object().GetHandle();
    hint.rightArrow = right.Object().GetHandle();
}

// A node the layout stretches over one of its regions.
SceneObject& RegionNode(ScreenLayout& layout, SceneObject& parent, std::string name, ScreenLayout::Region region) {
    SceneObject& node = UIBuilder::Node(parent, std::move(name), Anchor::Fill(), {0, 0}, {0, 0});
    layout.Place(node, region);
    return node;
}

void BuildCanvas(Engine::Scene& scene, GameManager& manager, PlayerController& player, CameraFit& fit) {
    using Region = ScreenLayout::Region;
    auto star = Engine::Texture2D::Star(128);
    auto circle = Engine::Texture2D::Circle(64);
    Engine::Canvas& canvas = MakeCanvas(scene, "Canvas");
    SceneObject& root = canvas.Object();
    root.AddComponent<Engine::UIEventSystem>();
    auto& layout = root.AddComponent<ScreenLayout>();
    layout.cameraFit = fit.GetHandle<CameraFit>();
    layout.waterGun = player.waterGun;
    layout.gunFieldOfView = REST_FOV;
    // Everything but the aim marker lives above the banner strip.
    SceneObject& screen = RegionNode(layout, root, "Screen", Region::Screen);

    // The play area under everything else: a finger down on it sprays.
    SceneObject& playArea = UIBuilder::Node(screen, "PlayArea", Anchor::Fill(), {0, 0}, {0, 0});
    auto& area = playArea.AddComponent<Engine::PlayArea>();
    auto playerHandle = player.GetHandle<PlayerController>();
    area.SetOnPointerDown([playerHandle] {
        if (PlayerController* p = playerHandle.Get())
            p->FingerDown();
    });
    area.SetOnPointerUp([playerHandle] {
        if (PlayerController* p = playerHandle.Get())
            p->FingerUp();
    });
    auto& aim = UIBuilder::Image(root, "Aim", circle, glm::vec4(1, 1, 1, 0.75f), Anchor{{0, 0}, {0, 0}, {0.5f, 0.5f}},
                                 {0, 0}, {70, 70});
    aim.SetRaycastTarget(false);
    aim.Object().SetActive(false);
    player.aimUI = aim.Object().GetHandle();
    BuildHint(RegionNode(layout, screen, "View", Region::View));

    auto managerHandle = manager.GetHandle<GameManager>();
    auto next = [managerHandle] {
        if (GameManager* m = managerHandle.Get())
            m->NextStage();
    };

    // During play, in the HUD column below its corner row: level, progress stars, the bar, its percentage
    // and the perfect badge; the next-level button at the left of the button row, clear of the gun.
    SceneObject& gameplay = UIBuilder::Node(screen, "GameplayPanel", Anchor::Fill(), {0, 0}, {0, 0});
    SceneObject& playColumn = RegionNode(layout, gameplay, "Column", Region::HudColumn);
    auto& currentLevel =
        UIBuilder::Text(playColumn, "Level", "LEVEL 1", Anchor::Top(), {0, -40}, {460, 100}, 84);
    SceneObject& progressStarsObject =
        UIBuilder::Node(playColumn, "ProgressStars", Anchor::Top(), {0, -150}, {260, 70});
    auto& progressStars = progressStarsObject.AddComponent<Stars>();
    progressStars.stars = StarRow(progressStarsObject, 64, 84, 0, star);
    auto& frame = UIBuilder::Plate(playColumn, "ProgressFrame", DARK, Anchor::Top(), {0, -232}, {660, 60}, 12);
    frame.Object().AddComponent<Engine::UIMask>();
    auto stripes = Engine::Texture2D::Stripes(64, 16, glm::vec4(0.3f, 0.85f, 1.0f, 1), glm::vec4(0.12f, 0.6f, 0.95f, 1));
    SceneObject& bar =
        UIBuilder::Node(frame.Object(), "ProgressBar", Anchor{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                        {UIManager::EMPTY_BAR_X, 0}, {612, 40});
    auto& barImage = bar.AddComponent<Engine::UIRawImage>(stripes);
    auto& percent = UIBuilder::Text(playColumn, "Percent", "10%", Anchor::Top(), {0, -302}, {240, 72}, 60);
    auto& perfectText =
        UIBuilder::Text(playColumn, "Perfect", "PERFECT!", Anchor::Top(), {0, -380}, {620, 120}, 104, GOLD);
    auto& perfectAnim = perfectText.Object().AddComponent<Engine::UIAnimator>();
    SceneObject& playRow = RegionNode(layout, gameplay, "ButtonRow", Region::ButtonRow);
    auto& nextButton = UIBuilder::Button(playRow, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON,
                                         Anchor::BottomLeft(), {48, 36}, {420, 150}, 56);
    auto& settingsPanelHolder =
        UIBuilder::Node(screen, "SettingsPanel", Anchor::Centre(), {0, 200}, {760, 520});

    // The result screen: a card in the HUD column with the level, "COMPLETED!", the object's name and the
    // stars, one to a line; the perfect score and the button in the button row, left of the gun.
    SceneObject& result = UIBuilder::Node(screen, "GameOverPanel", Anchor::Fill(), {0, 0}, {0, 0});
    SceneObject& resultColumn = RegionNode(layout, result, "Column", Region::HudColumn);
    SceneObject& header = UIBuilder::Plate(resultColumn, "Header", glm::vec4(0.04f, 0.09f, 0.2f, 0.55f),
                                           Anchor::Top(), {0, -ScreenLayout::CORNER_ROW}, {740, 350}, 48)
                              .Object();
    auto& levelCompleted = UIBuilder::Text(header, "Level", "LEVEL 1", Anchor::Top(), {0, -12}, {680, 80}, 72);
    UIBuilder::Text(header, "Completed", "COMPLETED!", Anchor::Top(), {0, -88}, {680, 72}, 64, GOLD);
    auto& objectName = UIBuilder::Text(header, "ObjectName", "", Anchor::Top(), {0, -160}, {680, 56}, 50);
    SceneObject& starsObject = UIBuilder::Node(header, "Stars", Anchor::Top(), {0, -220}, {420, 116});
    auto& resultStars = starsObject.AddComponent<Stars>();
    resultStars.stars = StarRow(starsObject, 108, 136, 0, star);
    SceneObject& resultRow = RegionNode(layout, result, "ButtonRow", Region::ButtonRow);
    SceneObject& perfectScore =
        UIBuilder::Node(resultRow, "PerfectScore", Anchor::Bottom(), {-110, 198}, {560, 76});
    UIBuilder::Text(perfectScore, "Label", "PERFECT SCORE", Anchor{{0, 0}, {0.72f, 1}, {0.5f, 0.5f}}, {0, 0},
                    {0, 0}, 48, GOLD)
        .SetAlignment(Engine::TextAnchor::MiddleRight);
    auto& perfectResult = UIBuilder::Text(perfectScore, "Value", "", Anchor{{0.74f, 0}, {1, 1}, {0.5f, 0.5f}},
                                          {0, 0}, {0, 0}, 64);
    perfectResult.SetAlignment(Engine::TextAnchor::MiddleLeft);
    UIBuilder::Button(resultRow, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON, Anchor::Bottom(),
                      {-70, 36}, {500, 150}, 62);

    // The sound switch in the left corner of the HUD column over both faces (away from where a full-screen
    // ad puts its close button): the speaker icon shows whether sound is on.
    SceneObject& corners = RegionNode(layout, screen, "Corners", Region::HudColumn);
    auto soundHolder = std::make_shared<Engine::Handle<SoundManager>>();
    auto& soundButton =
        UIBuilder::Button(corners, "SoundButton", "",
                          [soundHolder] {
                              if (SoundManager* sound = soundHolder->Get())
                                  sound->ChangeSound();
                          },
                          glm::vec4(0.16f, 0.3f, 0.58f, 0.95f), Anchor::TopLeft(), {24, -24}, {150, 150});
    const glm::vec2 icon(110, 110);
    auto& soundOn = UIBuilder::Image(soundButton.Object(), "SoundOn", Engine::Texture2D::Speaker(96, false),
                                     WHITE, Anchor::Centre(), {0, 0}, icon);
    auto& soundOff = UIBuilder::Image(soundButton.Object(), "SoundOff", Engine::Texture2D::Speaker(96, true),
                                      glm::vec4(1, 0.62f, 0.58f, 1), Anchor::Centre(), {0, 0}, icon);
    soundOn.SetRaycastTarget(false);
    soundOff.SetRaycastTarget(false);
    // On the canvas, not a panel: the stored switch reaches the mixer at start.
    auto& sound = root.AddComponent<SoundManager>();
    sound.soundOn = soundOn.Object().GetHandle();
    sound.soundOff = soundOff.Object().GetHandle();
    sound.mainMixer = &scene.GetRuntime().EnsureSystem<Engine::AudioSystem>().MainMixer();
    *soundHolder = sound.GetHandle<SoundManager>();
    // The switch has moved onto the screen itself; the panel stays for what the screen's rules open and
    // close.
    settingsPanelHolder.SetActive(false);

    // The HUD comes after the water gun in the scene, so its level-start handler runs after the gun's.
    auto& ui = root.AddComponent<UIManager>();
    ui.perfectScoreResult = perfectResult.GetHandle<Engine::UIText>();
    ui.perfectScore = perfectScore.GetHandle();
    ui.perfectScoreText = percent.GetHandle<Engine::UIText>();
    ui.perfectScoreAnim = perfectAnim.GetHandle<Engine::UIAnimator>();
    ui.currentLevel = currentLevel.GetHandle<Engine::UIText>();
    ui.levelCompleted = levelCompleted.GetHandle<Engine::UIText>();
    ui.objectCleanedName = objectName.GetHandle<Engine::UIText>();
    ui.stars = resultStars.GetHandle<Stars>();
    ui.progressStars = progressStars.GetHandle<Stars>();
    ui.progressImage = barImage.GetHandle<Engine::UIRawImage>();
    ui.nextLevelButton = nextButton.Object().GetHandle();
    ui.gameplayPanel = gameplay.GetHandle();
    ui.gameOverPanel = result.GetHandle();
    ui.settingsPanel = settingsPanelHolder.GetHandle();
}

void BuildControllers(Engine::Scene& scene, const GameSceneOptions& options) {
    SceneObject& hub = scene.CreateObject("EventHub");
    hub.AddComponent<Tavo::EventController>();
    hub.CreateChild("Services").AddComponent<Tavo::ServicesController>().SetConfig(options.services);
    hub.CreateChild("Data").AddComponent<Tavo::DataController>().SetGameConfig(options.game);
    hub.CreateChild("Ads").AddComponent<Tavo::AdsController>();
    hub.CreateChild("CheatCode").AddComponent<Tavo::CheatCodeController>();
    hub.CreateChild("ABTest").AddComponent<Tavo::ABTestController>();
}

// The developer tools' root: kept across loads, it holds the panel (with the log viewer and the frame-time
// overlay it switches on) and the spreadsheet loader.
void BuildDeveloperTools(Engine::Scene& scene) {
    SceneObject& root = scene.CreateObject("DeveloperTools");
    root.AddComponent<TavoModules::ModuleController>();
    SceneObject& panel = root.CreateChild("CheatCode");
    panel.AddComponent<TavoModules::CheatCode>();
    SceneObject& viewer = panel.CreateChild("LogViewer");
    viewer.AddComponent<TavoModules::LogViewer>();
    viewer.SetActive(false);
    SceneObject& fps = panel.CreateChild("ShowFPS");
    fps.AddComponent<TavoModules::ShowFPS>();
    fps.SetActive(false);
    root.CreateChild("GoogleSheetToCSV").AddComponent<TavoModules::GoogleSheetToCSV>();
}

} // namespace

Engine::SceneDefinition GameScene::Loading() {
    return Engine::SceneDefinition{"Loading", nullptr, [](Engine::Scene& scene, std::any&) {
        MakeCamera(scene.CreateObject("Camera"), 55.0f);
        Engine::Canvas& canvas = MakeCanvas(scene, "Canvas");
        SceneObject& root = canvas.Object();
        UIBuilder::Image(root, "Backdrop", nullptr, SKY_BLUE, Anchor::Fill(), {0, 0}, {0, 0});
        UIBuilder::Text(root, "Title", "SPOTLESS", Anchor::Centre(), {0, 360}, {1000, 200}, 170);
        UIBuilder::Text(root, "Hint", "Hold to spray. Clean it all!", Anchor::Centre(), {0, 200}, {1000, 90}, 60);
        UIBuilder::Plate(root, "BarFrame", DARK, Anchor::Centre(), {0, -120}, {760, 80}, 40);
        auto& bar = UIBuilder::Plate(root, "Bar", glm::vec4(0.35f, 0.9f, 0.45f, 1), Anchor::Centre(),
                                     {0, -120}, {740, 60}, 30);
        bar.SetFillAmount(0);
        auto& percent = UIBuilder::Text(root, "Percent", "0%", Anchor::Centre(), {0, -240}, {400, 100}, 72);
        auto& loader = root.AddComponent<Loader>();
        loader.percentText = percent.GetHandle<Engine::UIText>();
        loader.loadingBar = bar.GetHandle<Engine::UIImage>();
    }};
}

Engine::SceneDefinition GameScene::Game(GameSceneOptions options) {
    auto shared = std::make_shared<GameSceneOptions>(std::move(options));
    return Engine::SceneDefinition{
        "Game",
        [shared](Engine::SceneLoadProgress& progress) -> std::any { return PrepareLevels(*shared, progress); },
        [shared](Engine::Scene& scene, std::any& prepared) {
            const auto* levels = std::any_cast<PreparedLevels>(&prepared);
            if (levels == nullptr || levels->empty()) {
                Engine::LogError("Game scene: the levels were not prepared");
                return;
            }
            BuildDeveloperTools(scene);
            BuildControllers(scene, *shared);
            GameManager* manager = nullptr;
            PlayerController* player = nullptr;
            CameraFit* fit = nullptr;
            BuildGameplay(scene, *levels, manager, player, fit);
            BuildCanvas(scene, *manager, *player, *fit);
        }};
}

} // namespace App

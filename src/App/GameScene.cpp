// Building the loading scene and the game scene.
#include "App/GameScene.h"

#include "App/LevelShapes.h"
#include "App/UIBuilder.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Logger.h"
#include "Engine/Core/Prefab.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CollisionMesh.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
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
#include "Game/DirtHint.h"
#include "Game/GameManager.h"
#include "Game/Loader.h"
#include "Game/PlayerController.h"
#include "Game/PlayerMovement.h"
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
#include "Services/DataController.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"

#include <any>
#include <cmath>

namespace App {

namespace {

using Engine::SceneObject;

const glm::vec4 SKY_BLUE(0.23f, 0.55f, 0.93f, 1);
const glm::vec4 WHITE(1);
const glm::vec4 DARK(0.06f, 0.1f, 0.2f, 0.78f);
const glm::vec4 GOLD(1.0f, 0.82f, 0.15f, 1);
const glm::vec4 GREEN_BUTTON(0.18f, 0.72f, 0.36f, 1);
// The camera's field of view at rest and while spraying, in degrees.
constexpr float REST_FOV = 55.0f;
// The narrower of the two angles, so it shows less of the scene. The camera fit is computed with
// it as well, so changing it also moves the camera for the levels.
constexpr float SPRAY_FOV = 47.0f;

// What the loading step hands to the scene builder for one level. The mesh and collider are shared
// pointers, so copying this struct into a prefab copies no geometry.
struct PreparedLevel {
    LevelEntry entry;
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<const Engine::CollisionMesh> collider;
};
using PreparedLevels = std::vector<PreparedLevel>;

// Heavy work for the loading screen: every level's mesh and its ray-cast tree.
PreparedLevels PrepareLevels(const LevelCatalogue& catalogue, Engine::SceneLoadProgress& progress) {
    PreparedLevels prepared;
    // An empty catalogue gives 0 here, but the loop that divides by it then never runs.
    const float count = static_cast<float>(catalogue.levels.size());
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelEntry& entry = catalogue.levels[i];
        MeshData data = *LevelShapes::Build(entry.shape, entry.size); // shapes were checked at load
        auto mesh = std::make_shared<Engine::Mesh>(entry.name);
        std::vector<glm::vec4> albedo;
        albedo.reserve(data.albedo.size());
        // The shape's own colours are RGB and the mesh takes RGBA, so each gets an alpha of 1.
        for (const glm::vec3& c : data.albedo)
            albedo.emplace_back(c, 1.0f);
        // Copies the positions and indices, so it has to stand before the moves below, which leave
        // the vectors in data without their contents.
        Engine::CollisionMeshData collision{data.positions, data.indices};
        mesh->SetPositions(std::move(data.positions));
        mesh->SetNormals(std::move(data.normals));
        mesh->SetIndices(std::move(data.indices));
        mesh->SetSecondaryColors(std::move(albedo));
        // The level starts dirty all over: every vertex colour is the dirt colour, while the
        // shape's own colours wait in the secondary set.
        mesh->SetAllColors(Cleaner::DIRT_COLOR);
        // Each level counts as two halves, the mesh and then the ray-cast tree. With 4 levels, the
        // second one (i = 1) reports 1.5 / 4 = 0.375 here and 2 / 4 = 0.5 after its collider; the
        // last level ends on exactly 1.
        progress.Report((static_cast<float>(i) + 0.5f) / count);
        prepared.push_back({entry, mesh, Engine::CollisionMesh::Build(std::move(collision))});
        progress.Report((static_cast<float>(i) + 1.0f) / count);
    }
    return prepared;
}

// Wraps a prepared level as a prefab whose function fills in the root object when it is run. The
// function captures its own copy of the level, so it stays valid after the prepared list is gone.
// Mesh, collider and material are shared by every object made from the same prefab.
Engine::Prefab LevelPrefab(const PreparedLevel& level) {
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Grime, WHITE);
    return Engine::Prefab{level.entry.name, glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(1),
                          [level, material](SceneObject& root) {
                              // The tag tells a level object from the ground, which carries none
                              // and so ends a perfect streak when hit.
                              root.SetTag(PlayerController::TARGET_TAG);
                              root.AddComponent<Engine::MeshRenderer>(level.mesh, material);
                              root.AddComponent<Engine::MeshCollider>(level.collider);
                              root.AddComponent<PlayerMovement>().rotationSpeed = level.entry.rotationSpeed;
                          }};
}

// Makes a visible part without a collider: a child of the parent, placed and scaled in the
// parent's space, with a lit material of its own. The gun's parts and the water jet are built with
// it.
SceneObject& MeshObject(SceneObject& parent, std::string name, std::shared_ptr<Engine::Mesh> mesh, glm::vec4 colour,
                        glm::vec3 position, glm::vec3 scale) {
    SceneObject& object = parent.CreateChild(std::move(name));
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    // Keeps these parts out of ray casts that skip this layer, as they sit right in front of the
    // camera, where the spray is aimed.
    object.SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
    object.AddComponent<Engine::MeshRenderer>(std::move(mesh),
                                              std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, colour));
    return object;
}

// Both scenes make their canvas here, so the positions and sizes passed to UIBuilder in this file
// are all in units of a 1080 by 1920 portrait screen.
Engine::Canvas& MakeCanvas(Engine::Scene& scene, const char* name) {
    SceneObject& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    // Half way between following the width and following the height, so neither side alone decides
    // the scale on a screen of another shape.
    canvas.SetMatchWidthOrHeight(0.5f);
    return canvas;
}

// Tags the object as the main camera, so each scene should call this once. The loading scene and
// the game scene share its clip planes.
Engine::Camera& MakeCamera(SceneObject& object, float fieldOfView) {
    object.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    camera.SetClipPlanes(0.1f, 300.0f);
    return camera;
}

// Makes three stars side by side and returns their handles from left to right. The middle one sits
// on the parent's centre line: a spacing of 230 gives x = -230, 0 and 230.
std::vector<Engine::Handle<SceneObject>> StarRow(SceneObject& parent, float size, float spacing, float y,
                                                 const std::shared_ptr<Engine::Texture2D>& star) {
    std::vector<Engine::Handle<SceneObject>> stars;
    for (int i = 0; i < 3; ++i) {
        auto& image = UIBuilder::Image(parent, "Star" + std::to_string(i + 1), star, GOLD, Anchor::Centre(),
                                       {(static_cast<float>(i) - 1.0f) * spacing, y}, {size, size});
        // Each star starts hidden; the Stars component that receives the handles has them to
        // switch on.
        image.Object().SetActive(false);
        stars.push_back(image.Object().GetHandle());
    }
    return stars;
}

// Builds everything in the world and hands back the manager and the player through the two
// reference parameters, because the canvas has to be wired to them afterwards. Both are components
// owned by the scene, so the caller must not delete them.
void BuildGameplay(Engine::Scene& scene, const PreparedLevels& levels, GameManager*& manager,
                   PlayerController*& player) {
    // The ground: seen, and hit by the spray (untagged, so it ends a perfect streak).
    SceneObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<Engine::MeshRenderer>(
        Engine::Primitives::Ground(glm::vec4(0.8f, 0.74f, 0.64f, 1), 200.0f, 0.0f),
        std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, WHITE));
    // The box is 1 high with its centre at -0.5, so its top face lies at y = 0, level with the
    // drawn ground.
    ground.AddComponent<Engine::BoxCollider>(glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200));

    // The camera sits under a parent that holds its rest pose.
    SceneObject& rig = scene.CreateObject("CameraRig");
    // This starting pose looks from 4.2 up and 8.8 back to a point 1.7 above the origin: a drop of
    // 2.5 over 8.8, or about 16 degrees downwards.
    rig.GetTransform().SetPosition({0, 4.2f, -8.8f});
    rig.GetTransform().LookAt({0, 1.7f, 0});
    // The camera gets no offset of its own, so it starts exactly at the rig's pose, and any later
    // local movement of it is relative to that rest pose.
    SceneObject& cameraObject = rig.CreateChild("MainCamera");
    Engine::Camera& camera = MakeCamera(cameraObject, REST_FOV);
    // Moved for every level, so the turning object stays whole between the HUD's top rows and the gun and
    // buttons at the bottom.
    auto& fit = rig.AddComponent<CameraFit>();
    fit.camera = camera.GetHandle<Engine::Camera>();
    fit.fieldOfView = SPRAY_FOV; // whole while spraying too, with room to spare at rest
    // The object has to fit a band 0.88 of the view wide and 0.44 high. Both ranges are centred on
    // 0.5, so the object stays in the middle of the screen.
    fit.viewportMin = {0.06f, 0.28f};
    fit.viewportMax = {0.94f, 0.72f};

    // The water gun, bottom right of the view, with its muzzle and the stream.
    SceneObject& gun = rig.CreateChild("WaterGun");
    gun.GetTransform().SetLocalPosition({0.4f, -0.78f, 1.8f});
    // This halves everything below it, offsets included: the body's length of 0.6 becomes 0.3, and
    // the muzzle's offset of 0.4 becomes 0.2.
    gun.GetTransform().SetLocalScale(glm::vec3(0.5f));
    MeshObject(gun, "Body", Engine::Primitives::Cube(), glm::vec4(1.0f, 0.55f, 0.1f, 1), {0, 0, -0.1f},
               {0.22f, 0.26f, 0.6f});
    MeshObject(gun, "Tank", Engine::Primitives::Sphere(0.5f, 24, 16), glm::vec4(0.2f, 0.6f, 1.0f, 1),
               {0, 0.22f, -0.15f}, {0.24f, 0.24f, 0.3f});
    MeshObject(gun, "Nozzle", Engine::Primitives::Cube(), glm::vec4(0.95f, 0.95f, 0.95f, 1), {0, 0.02f, 0.28f},
               {0.08f, 0.08f, 0.22f});
    SceneObject& muzzle = gun.CreateChild("ShootPoint");
    // Just beyond the nozzle, whose front face is at 0.28 + 0.22 / 2 = 0.39 along z.
    muzzle.GetTransform().SetLocalPosition({0, 0.02f, 0.4f});
    // An empty object at the muzzle that carries the jet. The jet is 1 long and centred at 0.5, so
    // it runs from 0 to 1 along z, and scaling this object in z stretches the water away from the
    // muzzle without shifting its start.
    SceneObject& stream = muzzle.CreateChild("WaterStream");
    MeshObject(stream, "Jet", Engine::Primitives::Cube(), glm::vec4(0.55f, 0.82f, 1.0f, 1), {0, 0, 0.5f},
               {0.035f, 0.035f, 1.0f});
    // No water shows at the start; the player controller gets the handle to switch it on.
    stream.SetActive(false);

    // The effects hang from an object of their own and not from the gun, so moving or scaling the
    // gun leaves them alone.
    SceneObject& effects = scene.CreateObject("Effects");
    auto& splash = effects.CreateChild("Splash").AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::WaterSplash());
    auto& mud = effects.CreateChild("Mud").AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::MudSpray());
    SceneObject& confettiObject = effects.CreateChild("Confetti");
    // Above the middle of the scene, higher than the point the camera looks at (1.7).
    confettiObject.GetTransform().SetPosition({0, 5.5f, 0});
    auto& confetti = confettiObject.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::Confetti());

    auto idleClip = std::make_shared<const Engine::AudioClip>(Engine::AudioClip::WaterSpray());
    auto hitClip = std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Splash());
    SceneObject& sounds = scene.CreateObject("Sounds");
    auto& waterIdle = sounds.CreateChild("WaterIdle").AddComponent<Engine::AudioSource>(idleClip, true, true);
    auto& waterHit = sounds.CreateChild("WaterHit").AddComponent<Engine::AudioSource>(hitClip, true, true);
    // Both water sounds start silent, so nothing is heard until something raises their volume.
    waterIdle.SetVolume(0);
    waterHit.SetVolume(0);
    // The short sounds' component sits on the parent and reaches its two sources through handles,
    // so each source can stay on its own child object.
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
    // One prefab per level, added in catalogue order, so an index into objectsToClean is also an
    // index into the catalogue.
    for (const PreparedLevel& level : levels)
        manager->objectsToClean.push_back(LevelPrefab(level));

    SceneObject& playerObject = scene.CreateObject("Player");
    auto& cleaner = playerObject.AddComponent<Cleaner>();
    cleaner.mudParticles = mud.GetHandle<Engine::ParticleEffect>();
    player = &playerObject.AddComponent<PlayerController>();
    player->defaultFOV = REST_FOV;
    // The same angle that the camera fit uses, which is what keeps the object whole when the view
    // narrows to it. Change both through the constant.
    player->closeFOV = SPRAY_FOV;
    player->waterGun = gun.GetHandle();
    player->shootPoint = muzzle.GetHandle();
    player->splashParticles = splash.GetHandle<Engine::ParticleEffect>();
    player->waterStream = stream.GetHandle();
    player->waterIdle = waterIdle.GetHandle<Engine::AudioSource>();
    player->waterHit = waterHit.GetHandle<Engine::AudioSource>();
    // The camera and the cleaner are passed as plain pointers, unlike the handles above, so they
    // have to stay alive as long as the player uses them; all three belong to this scene.
    player->SetMainCamera(&camera);
    player->SetCleaner(&cleaner);
}

// A solid arrow head on transparent, pointing right or left, anti-aliased by supersampling.
std::shared_ptr<Engine::Texture2D> ArrowTexture(int size, bool pointsRight) {
    // White with zero alpha, so only the alpha tells the arrow from its surroundings and the
    // image's colour can tint it.
    auto texture = std::make_shared<Engine::Texture2D>(size, size, glm::vec4(1, 1, 1, 0));
    // Samples per pixel in each direction, so 4 * 4 = 16 for each pixel.
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    // Samples are taken at the centres of the sub-cells, in 0 to 1 across the
                    // texture: for size 64, x = 0 and sx = 0 this is 0.125 / 64, about 0.002.
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float along = pointsRight ? u : 1 - u; // 0 at the base, 1 at the tip
                    // The head starts at 0.15 and narrows towards the tip. Its half height is
                    // about 0.36 at the base, 0.23 at along = 0.5 and 0.02 at the tip, so the
                    // point is slightly blunt.
                    inside += along > 0.15f && std::abs(v - 0.5f) < 0.42f * (1 - along) + 0.02f ? 1 : 0;
                }
            // The share of samples inside becomes the alpha: 4 of 16 gives 0.25, a soft edge
            // pixel.
            texture->SetPixel(x, y, glm::vec4(1, 1, 1, static_cast<float>(inside) / (SUB * SUB)));
        }
    return texture;
}

// The waiting hint on the canvas: an arrow half way up each edge, pointing into the screen.
void BuildHint(SceneObject& root) {
    // The component sits on the canvas root, not on the arrows, so it stays active while both of
    // them are hidden.
    auto& hint = root.AddComponent<DirtHint>();
    const glm::vec4 colour(1, 1, 1, 0.9f);
    // Anchored to the left edge at half height and set 24 units in; the right arrow mirrors it
    // with -24. The square texture is stretched to 120 by 150.
    auto& left = UIBuilder::Image(root, "HintLeft", ArrowTexture(64, true), colour,
                                  Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {24, 0}, {120, 150});
    auto& right = UIBuilder::Image(root, "HintRight", ArrowTexture(64, false), colour,
                                   Anchor{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-24, 0}, {120, 150});
    for (Engine::UIImage* arrow : {&left, &right}) {
        // The arrows lie over the play area, so without this they would catch the finger that is
        // meant to spray.
        arrow->SetRaycastTarget(false);
        arrow->Object().SetActive(false);
    }
    hint.leftArrow = left.Object().GetHandle();
    hint.rightArrow = right.Object().GetHandle();
}

// Builds the HUD, the result screen and the settings panel, then wires them to the two components
// from BuildGameplay. Children are made from back to front, so moving a block changes what covers
// what and which element gets a touch first.
void BuildCanvas(Engine::Scene& scene, GameManager& manager, PlayerController& player) {
    // Each texture is made once and shared by all the images that use it.
    auto star = Engine::Texture2D::Star(128);
    auto circle = Engine::Texture2D::Circle(64);
    Engine::Canvas& canvas = MakeCanvas(scene, "Canvas");
    SceneObject& root = canvas.Object();
    root.AddComponent<Engine::UIEventSystem>();

    // The play area under everything else: a finger down on it sprays.
    SceneObject& playArea = UIBuilder::Node(root, "PlayArea", Anchor::Fill(), {0, 0}, {0, 0});
    auto& area = playArea.AddComponent<Engine::PlayArea>();
    // The callbacks hold a handle instead of a pointer and look it up on each touch, so one that
    // arrives when the player no longer exists does nothing.
    auto playerHandle = player.GetHandle<PlayerController>();
    area.SetOnPointerDown([playerHandle] {
        if (PlayerController* p = playerHandle.Get())
            p->FingerDown();
    });
    area.SetOnPointerUp([playerHandle] {
        if (PlayerController* p = playerHandle.Get())
            p->FingerUp();
    });
    // Anchored at the canvas's corner but centred on its own middle, so a position given to it is
    // the point the circle surrounds.
    auto& aim = UIBuilder::Image(root, "Aim", circle, glm::vec4(1, 1, 1, 0.75f), Anchor{{0, 0}, {0, 0}, {0.5f, 0.5f}},
                                 {0, 0}, {70, 70});
    // The marker lies where the finger aims, above the play area, and must not take the touch from
    // it.
    aim.SetRaycastTarget(false);
    aim.Object().SetActive(false);
    player.aimUI = aim.Object().GetHandle();
    BuildHint(root);

    auto managerHandle = manager.GetHandle<GameManager>();
    // Shared by the two next-level buttons, one in the HUD and one on the result screen, so both
    // do the same thing.
    auto next = [managerHandle] {
        if (GameManager* m = managerHandle.Get())
            m->NextStage();
    };

    // During play: level, progress bar with its percentage and stars, the perfect badge, the buttons.
    SceneObject& gameplay = UIBuilder::Node(root, "GameplayPanel", Anchor::Fill(), {0, 0}, {0, 0});
    auto& currentLevel = UIBuilder::Text(gameplay, "Level", "LEVEL 1", Anchor::Top(), {0, -70}, {700, 110}, 84);
    // The frame is also the mask for the bar inside it. The bar keeps its full width of 612 and
    // starts at EMPTY_BAR_X, so progress shows by sliding it into the frame; the mask hides
    // whatever lies outside. When centred it leaves (640 - 612) / 2 = 14 at each side.
    auto& frame = UIBuilder::Image(gameplay, "ProgressFrame", nullptr, DARK, Anchor::Top(), {0, -220}, {640, 64});
    frame.Object().AddComponent<Engine::UIMask>();
    auto stripes = Engine::Texture2D::Stripes(64, 16, glm::vec4(0.3f, 0.85f, 1.0f, 1), glm::vec4(0.12f, 0.6f, 0.95f, 1));
    SceneObject& bar = UIBuilder::Node(frame.Object(), "ProgressBar", Anchor{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                                       {UIManager::EMPTY_BAR_X, 0}, {612, 48});
    auto& barImage = bar.AddComponent<Engine::UIRawImage>(stripes);
    auto& percent = UIBuilder::Text(gameplay, "Percent", "10%", Anchor::Top(), {0, -300}, {300, 80}, 60);
    SceneObject& progressStarsObject = UIBuilder::Node(gameplay, "ProgressStars", Anchor::Top(), {0, -150}, {400, 80});
    auto& progressStars = progressStarsObject.AddComponent<Stars>();
    progressStars.stars = StarRow(progressStarsObject, 64, 80, 0, star);
    auto& perfectText = UIBuilder::Text(gameplay, "Perfect", "PERFECT!", Anchor::Centre(), {0, 520}, {800, 140}, 110, GOLD);
    auto& perfectAnim = perfectText.Object().AddComponent<Engine::UIAnimator>();
    auto& nextButton = UIBuilder::Button(gameplay, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON,
                                         Anchor::Bottom(), {0, 260}, {520, 140}, 64);
    // Only the empty node is made here; its contents follow further down, after the result screen.
    auto& settingsPanelHolder = UIBuilder::Node(root, "SettingsPanel", Anchor::Centre(), {0, 200}, {760, 520});
    // The settings button needs the UIManager, which is added only at the end, once every element
    // it refers to exists. The button's function therefore captures this shared handle, which is
    // filled in then, and its null test covers a press with no manager behind it.
    auto uiManagerHolder = std::make_shared<Engine::Handle<UIManager>>();
    UIBuilder::Button(gameplay, "SettingsButton", "SET", [uiManagerHolder] {
        if (UIManager* ui = uiManagerHolder->Get())
            ui->Settings();
    }, glm::vec4(0.15f, 0.25f, 0.45f, 0.9f), Anchor::TopRight(), {-30, -40}, {150, 110}, 48);

    // The result screen.
    SceneObject& result = UIBuilder::Node(root, "GameOverPanel", Anchor::Fill(), {0, 0}, {0, 0});
    UIBuilder::Image(result, "Shade", nullptr, glm::vec4(0.02f, 0.05f, 0.12f, 0.55f), Anchor::Fill(), {0, 0}, {0, 0});
    auto& levelCompleted = UIBuilder::Text(result, "Level", "LEVEL 1", Anchor::Centre(), {0, 560}, {900, 130}, 100);
    UIBuilder::Text(result, "Completed", "COMPLETED!", Anchor::Centre(), {0, 440}, {900, 110}, 84, GOLD);
    auto& objectName = UIBuilder::Text(result, "ObjectName", "", Anchor::Centre(), {0, 320}, {900, 90}, 64);
    SceneObject& starsObject = UIBuilder::Node(result, "Stars", Anchor::Centre(), {0, 120}, {700, 220});
    auto& resultStars = starsObject.AddComponent<Stars>();
    resultStars.stars = StarRow(starsObject, 200, 230, 0, star);
    // A node that groups the label and the value, so that one handle shows or hides both.
    SceneObject& perfectScore = UIBuilder::Node(result, "PerfectScore", Anchor::Centre(), {0, -90}, {800, 120});
    UIBuilder::Text(perfectScore, "Label", "PERFECT SCORE", Anchor::Centre(), {0, 40}, {800, 70}, 54, GOLD);
    auto& perfectResult = UIBuilder::Text(perfectScore, "Value", "", Anchor::Centre(), {0, -40}, {800, 90}, 80);
    UIBuilder::Button(result, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON, Anchor::Centre(), {0, -330},
                      {560, 150}, 68);

    // The settings panel: the sound switch with its two icons.
    UIBuilder::Image(settingsPanelHolder, "Plate", nullptr, DARK, Anchor::Fill(), {0, 0}, {0, 0});
    UIBuilder::Text(settingsPanelHolder, "Title", "SETTINGS", Anchor::Top(), {0, -30}, {700, 100}, 72);
    // The same arrangement as for the settings button: the SoundManager is added after the button,
    // because it needs the handles of the two labels inside it.
    auto soundHolder = std::make_shared<Engine::Handle<SoundManager>>();
    // The button has no caption of its own: the two texts below fill it, one for each state of the
    // switch.
    auto& soundButton = UIBuilder::Button(settingsPanelHolder, "SoundButton", "", [soundHolder] {
        if (SoundManager* sound = soundHolder->Get())
            sound->ChangeSound();
    }, glm::vec4(0.2f, 0.35f, 0.6f, 1), Anchor::Centre(), {0, -40}, {520, 150}, 60);
    auto& soundOn = UIBuilder::Text(soundButton.Object(), "SoundOn", "SOUND: ON", Anchor::Fill(), {0, 0}, {0, 0}, 60);
    auto& soundOff = UIBuilder::Text(soundButton.Object(), "SoundOff", "SOUND: OFF", Anchor::Fill(), {0, 0}, {0, 0}, 60,
                                     glm::vec4(1, 0.55f, 0.5f, 1));
    // On the canvas, not the panel: the stored switch reaches the mixer at start, panel open or not.
    auto& sound = root.AddComponent<SoundManager>();
    sound.soundOn = soundOn.Object().GetHandle();
    sound.soundOff = soundOff.Object().GetHandle();
    // A plain pointer to the mixer of the runtime's audio system, so that mixer has to outlive
    // this component.
    sound.mainMixer = &Engine::AudioSystem::Of(scene.GetRuntime()).MainMixer();
    *soundHolder = sound.GetHandle<SoundManager>();
    // Hidden once its contents are built; the settings button is the way to it.
    settingsPanelHolder.SetActive(false);

    // The HUD comes after the water gun in the scene, so its level-start handler runs after the gun's.
    auto& ui = root.AddComponent<UIManager>();
    *uiManagerHolder = ui.GetHandle<UIManager>();
    ui.perfectScoreResult = perfectResult.GetHandle<Engine::UIText>();
    ui.perfectScore = perfectScore.GetHandle();
    // Mind the names: perfectScoreText is the percentage under the progress bar, while the score
    // on the result screen is perfectScoreResult, and the animator belongs to the "PERFECT!"
    // badge.
    ui.perfectScoreText = percent.GetHandle<Engine::UIText>();
    ui.perfectScoreAnim = perfectAnim.GetHandle<Engine::UIAnimator>();
    ui.currentLevel = currentLevel.GetHandle<Engine::UIText>();
    ui.levelCompleted = levelCompleted.GetHandle<Engine::UIText>();
    ui.objectCleanedName = objectName.GetHandle<Engine::UIText>();
    ui.stars = resultStars.GetHandle<Stars>();
    ui.progressStars = progressStars.GetHandle<Stars>();
    ui.progressImage = barImage.GetHandle<Engine::UIRawImage>();
    ui.nextLevelButton = nextButton.Object().GetHandle();
    // The gameplay and result panels are both still active here; the UIManager has their handles
    // to choose which one shows.
    ui.gameplayPanel = gameplay.GetHandle();
    ui.gameOverPanel = result.GetHandle();
    ui.settingsPanel = settingsPanelHolder.GetHandle();
}

// Puts each controller on its own child of one hub object. The event controller is added first, so
// it already exists when the controllers under it are created.
void BuildControllers(Engine::Scene& scene, const GameSceneOptions& options) {
    SceneObject& hub = scene.CreateObject("EventHub");
    hub.AddComponent<Tavo::EventController>();
    // The settings are handed over as soon as the component is added, before the next controller
    // is created; the same goes for the game config below.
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
    // The panel object itself stays active; only the viewer and the overlay start switched off.
    viewer.SetActive(false);
    SceneObject& fps = panel.CreateChild("ShowFPS");
    fps.AddComponent<TavoModules::ShowFPS>();
    fps.SetActive(false);
    // A child of the root and not of the panel, so switching the panel off does not affect it.
    root.CreateChild("GoogleSheetToCSV").AddComponent<TavoModules::GoogleSheetToCSV>();
}

} // namespace

// The null second member is where the game scene has its preparation step: this scene has nothing
// heavy to prepare, so its builder ignores the std::any it is given.
Engine::SceneDefinition GameScene::Loading() {
    return Engine::SceneDefinition{"Loading", nullptr, [](Engine::Scene& scene, std::any&) {
        MakeCamera(scene.CreateObject("Camera"), 55.0f);
        Engine::Canvas& canvas = MakeCanvas(scene, "Canvas");
        SceneObject& root = canvas.Object();
        // Made first so that it lies behind all the rest.
        UIBuilder::Image(root, "Backdrop", nullptr, SKY_BLUE, Anchor::Fill(), {0, 0}, {0, 0});
        UIBuilder::Text(root, "Title", "SPOTLESS", Anchor::Centre(), {0, 360}, {1000, 200}, 170);
        UIBuilder::Text(root, "Hint", "Hold to spray. Clean it all!", Anchor::Centre(), {0, 200}, {1000, 90}, 60);
        UIBuilder::Image(root, "BarFrame", nullptr, DARK, Anchor::Centre(), {0, -120}, {760, 80});
        // Shares its centre with the frame and is 20 smaller each way, which leaves a border of 10
        // all round. It grows by its fill amount, not by its size.
        auto& bar = UIBuilder::Image(root, "Bar", nullptr, glm::vec4(0.35f, 0.9f, 0.45f, 1), Anchor::Centre(),
                                     {0, -120}, {740, 60});
        bar.SetFillAmount(0);
        auto& percent = UIBuilder::Text(root, "Percent", "0%", Anchor::Centre(), {0, -240}, {400, 100}, 72);
        // Added last, when the text and the bar it drives exist; it gets them as handles.
        auto& loader = root.AddComponent<Loader>();
        loader.percentText = percent.GetHandle<Engine::UIText>();
        loader.loadingBar = bar.GetHandle<Engine::UIImage>();
    }};
}

// Describes the game scene in two steps: the first prepares the level meshes and reports progress,
// and the second receives that result in the std::any and builds the objects from it.
Engine::SceneDefinition GameScene::Game(GameSceneOptions options) {
    // Both functions below share this one copy of the options, which lives as long as either of
    // them does, whatever happens to the caller's own.
    auto shared = std::make_shared<GameSceneOptions>(std::move(options));
    return Engine::SceneDefinition{
        "Game",
        [shared](Engine::SceneLoadProgress& progress) -> std::any { return PrepareLevels(shared->levels, progress); },
        [shared](Engine::Scene& scene, std::any& prepared) {
            // Given a pointer, any_cast returns null for an empty or differently typed value
            // instead of throwing. Together with the test for an empty list, this leaves the scene
            // without objects and logs an error.
            const auto* levels = std::any_cast<PreparedLevels>(&prepared);
            if (levels == nullptr || levels->empty()) {
                Engine::LogError("Game scene: the levels were not prepared");
                return;
            }
            // The order matters: BuildGameplay has to set both pointers before BuildCanvas
            // dereferences them, and the HUD's components have to come after the water gun's for
            // their level-start handlers to run in the right order.
            BuildDeveloperTools(scene);
            BuildControllers(scene, *shared);
            GameManager* manager = nullptr;
            PlayerController* player = nullptr;
            BuildGameplay(scene, *levels, manager, player);
            BuildCanvas(scene, *manager, *player);
        }};
}

} // namespace App

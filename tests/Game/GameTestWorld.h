// A small game scene for the gameplay tests: camera rig, game manager with fixture templates, the player
// object (cleaner and water gun), the HUD with its labels, and an untagged ground collider.
#pragma once

#include "Engine/Core/Prefab.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/UIAnimator.h"
#include "Engine/UI/UIRawImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Framework/Controllers.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Game/Stars.h"
#include "Game/UIManager.h"
#include "Support/TestWorld.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTesting {

// Clears every gameplay registry, so each test starts as a fresh process would.
inline void ResetGameStatics() {
    // These values are static and outlive a world; the clean fraction, for one, even survives a
    // level reload. Destroying the scene is therefore not enough to start afresh.
    GameManager::ResetForTests();
    Cleaner::ResetForTests();
    PlayerController::ResetForTests();
    Tavo::Controllers::ResetForTests();
}

// A mesh of the given vertices (no triangles are needed for cleaning).
inline std::shared_ptr<Engine::Mesh> PointMesh(std::vector<glm::vec3> positions) {
    // The mesh has no normals either, so a test that depends on which way a vertex faces has to
    // build its own.
    auto mesh = std::make_shared<Engine::Mesh>("points");
    mesh->SetPositions(std::move(positions));
    return mesh;
}

// `count` vertices 10 units apart along +x from the origin: a hit on one with radius 1 cleans it alone.
inline std::vector<glm::vec3> SpacedPoints(int count) {
    // A count of 4 gives x = 0, 10, 20 and 30, so vertex i is hit at x = 10 * i. A cleaning radius
    // above 10 would reach the neighbours too.
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(10.0f * static_cast<float>(i), 0, 0);
    return points;
}

// A level template: the mesh drawn with the grime material and a box collider, tagged "ToClean".
inline Engine::Prefab LevelTemplate(std::string name, std::shared_ptr<Engine::Mesh> mesh,
                                    glm::vec3 position = glm::vec3(0), glm::vec3 boxSize = glm::vec3(2)) {
    Engine::Prefab prefab;
    prefab.name = std::move(name);
    prefab.position = position;
    // This runs for each copy placed in a scene. The copies start from the one captured mesh,
    // while the material is made anew each time. The box is centred on the object and does not
    // follow the mesh: with the default size it spans -1 to 1 on each axis, even when the vertices
    // reach further.
    prefab.build = [mesh, boxSize](Engine::SceneObject& root) {
        root.SetTag(PlayerController::TARGET_TAG);
        root.AddComponent<Engine::MeshRenderer>(
            mesh, std::make_shared<Engine::Material>(Engine::ShaderKind::Grime));
        root.AddComponent<Engine::BoxCollider>(glm::vec3(0), boxSize);
    };
    return prefab;
}

// Plain pointers into the scene, which owns the objects. They stay null when the scene is built
// without a HUD.
struct Hud {
    UIManager* manager = nullptr;
    Engine::UIText* perfectScoreResult = nullptr;
    Engine::SceneObject* perfectScore = nullptr;
    Engine::UIText* perfectScoreText = nullptr;
    Engine::UIAnimator* perfectScoreAnim = nullptr;
    Engine::UIText* currentLevel = nullptr;
    Engine::UIText* levelCompleted = nullptr;
    Engine::UIText* objectCleanedName = nullptr;
    Stars* stars = nullptr;
    Stars* progressStars = nullptr;
    Engine::UIRawImage* progressImage = nullptr;
    Engine::SceneObject* nextLevelButton = nullptr;
    Engine::SceneObject* gameplayPanel = nullptr;
    Engine::SceneObject* gameOverPanel = nullptr;
    Engine::SceneObject* settingsPanel = nullptr;

    // Counts the stars that are switched on, from 0 to 3 for a row made by AddStars. A handle
    // whose object is gone is tested first and counts as not shown, so it is never followed.
    static int Shown(const Stars& row) {
        int n = 0;
        for (auto& star : row.stars)
            n += star.Get() != nullptr && star->ActiveSelf() ? 1 : 0;
        return n;
    }
};

// Filled by BuildGameScene. The object being cleaned is not kept here because each level start
// replaces it; ask the manager for the current one. Without a player, cleaner, player and
// shootPoint stay null.
struct GameScene {
    Engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    Cleaner* cleaner = nullptr;
    PlayerController* player = nullptr;
    Engine::SceneObject* shootPoint = nullptr;
    Engine::SceneObject* ground = nullptr;
    Hud hud;
};

struct SceneOptions {
    std::vector<Engine::Prefab> templates;
    bool withPlayer = true;
    bool withHud = true;
    // Far below the 10 units between the vertices of SpacedPoints, so one hit cleans one vertex.
    float cleaningRadius = 1.0f;
    // Runs first in the scene build (a services hub, for example).
    std::function<void(Engine::Scene&)> before;
};

// The stars start hidden and are stored from Star0 to Star2, so a new row shows none. Three
// matches the highest grade the manager gives.
inline Stars& AddStars(Engine::SceneObject& parent, const char* name) {
    Engine::SceneObject& row = parent.CreateChild(name);
    Stars& stars = row.AddComponent<Stars>();
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject& star = row.CreateChild("Star" + std::to_string(i));
        star.SetActive(false);
        stars.stars.push_back(star.GetHandle());
    }
    return stars;
}

inline Engine::UIText& AddText(Engine::SceneObject& parent, const char* name) {
    return parent.CreateChild(name).AddComponent<Engine::UIText>();
}

// Builds the scene in the order the game uses: manager, player (cleaner, then water gun), HUD, so the
// water gun's level-start handler runs before the HUD's.
inline void BuildGameScene(Engine::Scene& scene, const SceneOptions& options, GameScene& out) {
    // An empty function must not be called, as std::function would throw. Running it first means
    // that services it creates exist before the manager does.
    if (options.before)
        options.before(scene);
    Engine::SceneObject& rig = scene.CreateObject("CameraRig");
    // Ten units in front of the origin, where level objects stand by default, with the camera
    // looking along +z at them.
    rig.GetTransform().SetPosition(glm::vec3(0, 0, -10));
    Engine::SceneObject& cam = rig.CreateChild("Camera");
    cam.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    out.camera = &cam.AddComponent<Engine::Camera>();

    Engine::SceneObject& managerObject = scene.CreateObject("GameManager");
    out.manager = &managerObject.AddComponent<GameManager>();
    // The list is filled after AddComponent has returned, which works because the manager places
    // the first level later than that.
    out.manager->objectsToClean = options.templates;

    if (options.withPlayer) {
        Engine::SceneObject& playerObject = scene.CreateObject("Player");
        out.cleaner = &playerObject.AddComponent<Cleaner>();
        out.cleaner->cleaningRadius = options.cleaningRadius;
        out.player = &playerObject.AddComponent<PlayerController>();
        // The muzzle is free-standing here, so a test can point it where it wants.
        Engine::SceneObject& muzzle = scene.CreateObject("ShootPoint");
        // The same point as the camera rig, so both start out on the same line to the level
        // object.
        muzzle.GetTransform().SetPosition(glm::vec3(0, 0, -10));
        out.shootPoint = &muzzle;
        out.player->shootPoint = muzzle.GetHandle();
    }

    Engine::SceneObject& ground = scene.CreateObject("Ground");
    // The box is 1 high, so its top lies at y = -4.5, clear of a default level box that ends at y
    // = -1. A shot has to be aimed down to meet it, and it then hits something without the target
    // tag.
    ground.GetTransform().SetPosition(glm::vec3(0, -5, 0));
    ground.AddComponent<Engine::BoxCollider>(glm::vec3(0), glm::vec3(100, 1, 100));
    out.ground = &ground;

    if (options.withHud) {
        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        Hud& h = out.hud;
        Engine::SceneObject& gameplay = canvas.CreateChild("GameplayPanel");
        Engine::SceneObject& result = canvas.CreateChild("GameOverPanel");
        Engine::SceneObject& settings = canvas.CreateChild("SettingsPanel");
        settings.SetActive(false);
        h.gameplayPanel = &gameplay;
        h.gameOverPanel = &result;
        h.settingsPanel = &settings;
        h.currentLevel = &AddText(gameplay, "CurrentLevel");
        h.perfectScoreText = &AddText(gameplay, "Percent");
        Engine::SceneObject& bar = gameplay.CreateChild("ProgressBar");
        // The bar starts at its empty position, so progress is measured from there and not from
        // the layout's zero.
        bar.AddComponent<Engine::UIRect>().SetAnchoredPosition(glm::vec2(UIManager::EMPTY_BAR_X, 0));
        h.progressImage = &bar.AddComponent<Engine::UIRawImage>();
        h.progressStars = &AddStars(gameplay, "ProgressStars");
        h.perfectScoreAnim = &gameplay.CreateChild("PerfectBadge").AddComponent<Engine::UIAnimator>();
        h.nextLevelButton = &gameplay.CreateChild("NextLevelButton");
        h.levelCompleted = &AddText(result, "LevelCompleted");
        h.objectCleanedName = &AddText(result, "ObjectName");
        h.stars = &AddStars(result, "Stars");
        h.perfectScore = &result.CreateChild("PerfectScore");
        // The label is a child of the perfect score object, so it is hidden and shown together
        // with it.
        h.perfectScoreResult = &AddText(*h.perfectScore, "PerfectScoreResult");

        // The manager comes last because it takes handles to the widgets above. It sits beside the
        // panels and not inside one, so hiding a panel does not switch it off.
        UIManager& ui = canvas.CreateChild("UIManager").AddComponent<UIManager>();
        h.manager = &ui;
        // The form with a type gives a handle to that component, the plain form one to the whole
        // object. A new widget needs its pointer in Hud for the tests and its handle here for the
        // manager.
        ui.perfectScoreResult = h.perfectScoreResult->GetHandle<Engine::UIText>();
        ui.perfectScore = h.perfectScore->GetHandle();
        ui.perfectScoreText = h.perfectScoreText->GetHandle<Engine::UIText>();
        ui.perfectScoreAnim = h.perfectScoreAnim->GetHandle<Engine::UIAnimator>();
        ui.currentLevel = h.currentLevel->GetHandle<Engine::UIText>();
        ui.levelCompleted = h.levelCompleted->GetHandle<Engine::UIText>();
        ui.objectCleanedName = h.objectCleanedName->GetHandle<Engine::UIText>();
        ui.stars = h.stars->GetHandle<Stars>();
        ui.progressStars = h.progressStars->GetHandle<Stars>();
        ui.progressImage = h.progressImage->GetHandle<Engine::UIRawImage>();
        ui.nextLevelButton = h.nextLevelButton->GetHandle();
        ui.gameplayPanel = gameplay.GetHandle();
        ui.gameOverPanel = result.GetHandle();
        ui.settingsPanel = settings.GetHandle();
    }
}

} // namespace GameTesting

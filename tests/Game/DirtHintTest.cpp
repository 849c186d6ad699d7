// The waiting hint: shown after two seconds with no dirty vertex facing the camera, on the edge where the
// turntable brings the far side in, and gone once a cleaning step makes more of the object clean.
#include "Game/DirtHint.h"

#include "Game/PlayerMovement.h"
#include "GameTestWorld.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace GameTesting;

// The camera looks along +z from z = -10. Two vertices on the far face (facing away) and one on the near
// face (facing the camera), each alone within the cleaning radius of a hit.
const glm::vec3 FAR_A(-3, 0, 1), FAR_B(3, 0, 1), NEAR(0, 0, -1);

class DirtHintTest : public ::testing::Test {
protected:
    DirtHintTest() { ResetGameStatics(); }
    ~DirtHintTest() override {
        world.reset();
        ResetGameStatics();
    }

    // A fresh world each time.
    void Load(float rotationSpeed, bool nearFaceClean) {
        world.reset();
        ResetGameStatics();
        world = std::make_unique<Testing::TestWorld>();
        auto mesh = std::make_shared<Engine::Mesh>("three");
        mesh->SetPositions(positions);
        mesh->SetNormals(normals);
        Engine::Prefab level = LevelTemplate("Plate", mesh);
        level.build = [build = level.build, rotationSpeed](Engine::SceneObject& root) {
            build(root);
            root.AddComponent<PlayerMovement>().rotationSpeed = rotationSpeed;
        };
        SceneOptions options;
        options.templates.push_back(level);
        options.withHud = false;
        world->AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            Engine::SceneObject& canvas = s.CreateObject("Canvas");
            left = &canvas.CreateChild("HintLeft");
            right = &canvas.CreateChild("HintRight");
            left->SetActive(false);
            right->SetActive(false);
            hint = &canvas.AddComponent<DirtHint>();
            hint->leftArrow = left->GetHandle();
            hint->rightArrow = right->GetHandle();
        });
        world->Step(1);
        if (nearFaceClean)
            scene.cleaner->ColorVertecis(Near());
    }
    // Where a vertex is now, on the turning object.
    glm::vec3 Now(const glm::vec3& local) {
        return scene.manager->TargetObject()->GetTransform().TransformPoint(local);
    }
    glm::vec3 Near() { return Now(NEAR); }
    void RunSeconds(double seconds) { world->Host().RunFor(seconds); }

    std::vector<glm::vec3> positions{FAR_A, FAR_B, NEAR};
    std::vector<glm::vec3> normals{{0, 0, 1}, {0, 0, 1}, {0, 0, -1}};
    std::unique_ptr<Testing::TestWorld> world;
    GameScene scene;
    DirtHint* hint = nullptr;
    Engine::SceneObject* left = nullptr;
    Engine::SceneObject* right = nullptr;
};

TEST_F(DirtHintTest, ShowsAfterTwoSecondsOnTheSideTheTurntableBringsTheFarSideIn) {
    struct Case {
        float rotationSpeed;
        bool rightArrow;
    };
    // Turning positively about +y, the right edge comes towards the camera.
    for (const Case c : {Case{1, true}, Case{-1, false}}) {
        SCOPED_TRACE("turning at " + std::to_string(c.rotationSpeed));
        Load(c.rotationSpeed, true); // only the far face is dirty
        RunSeconds(1.9);
        EXPECT_FALSE(hint->Shown());
        EXPECT_FALSE(left->ActiveSelf() || right->ActiveSelf());
        RunSeconds(0.2);
        EXPECT_TRUE(hint->Shown());
        EXPECT_EQ(right->ActiveSelf(), c.rightArrow);
        EXPECT_EQ(left->ActiveSelf(), !c.rightArrow);
    }
}

TEST_F(DirtHintTest, DirtFacingTheCameraKeepsItAway) {
    Load(1, false); // the near face is dirty too
    RunSeconds(3);
    EXPECT_FALSE(hint->Shown());
}

// A look starts at the dirty vertex it saw last; once that one is clean, dirt anywhere else in the mesh
// (here earlier in it, turning into view) still counts.
TEST_F(DirtHintTest, DirtTurningIntoViewCountsAfterTheDirtSeenLastIsCleaned) {
    const glm::vec3 back(0, 0, 2), front(0, 0, -2);
    positions = {back, front};
    normals = {{0, 0, 1}, {0, 0, -1}};
    Load(180, false); // half a turn a second: the back faces the camera from 0.5 s to 1.5 s, and so on
    RunSeconds(0.1);
    scene.cleaner->ColorVertecis(Now(front));
    ASSERT_LE(scene.cleaner->Colors()[0].g, Cleaner::CLEAN_GREEN) << "the back is still dirty";
    RunSeconds(3.9); // the back comes into view every other second: never two seconds unseen
    EXPECT_FALSE(hint->Shown());
}

TEST_F(DirtHintTest, GoesWhenTheSprayCleansDirtStaysForASprayOnCleanAndGoesAtTheNextLevel) {
    Load(1, true);
    RunSeconds(2.1);
    ASSERT_TRUE(right->ActiveSelf());
    scene.cleaner->ColorVertecis(Near()); // already clean: nothing more is clean
    world->Step(1);
    EXPECT_TRUE(right->ActiveSelf());
    scene.cleaner->ColorVertecis(Now(FAR_A)); // dirt
    EXPECT_FALSE(right->ActiveSelf());
    RunSeconds(1.9); // the wait starts again
    EXPECT_FALSE(hint->Shown());
    RunSeconds(0.2);
    ASSERT_TRUE(hint->Shown());
    scene.manager->Reload();
    EXPECT_FALSE(hint->Shown());
    EXPECT_FALSE(right->ActiveSelf());
}

} // namespace

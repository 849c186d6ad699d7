// Ray casts against mesh and box colliders: poses synced before each cast, layer masks, distance, nearest
// hit.
#include "Engine/Physics/Physics.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Support/BulletTree.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using Engine::Physics;
using Engine::RaycastHit;
using Engine::SceneObject;

// A cube from -0.5 to 0.5 on every axis, two triangles per face.
Engine::CollisionMeshData UnitCube() {
    Engine::CollisionMeshData data;
    // The low three bits of i pick the sign on X, Y and Z, so i = 5 (binary 101) gives (0.5, -0.5,
    // 0.5). The index table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        data.positions.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    // A row walks round the rim of its face, so cutting it from corner 0 to corner 2 covers the
    // face with two triangles; a row in another order would leave a gap and an overlap. Winding
    // does not follow the outside: the first two rows both wind towards +Z although they lie on
    // opposite faces. The tests still expect (0, 0, -1) on the near face, so the expected normals
    // face the ray and do not depend on winding.
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Row {0, 1, 3, 2} becomes the triangles 0, 1, 3 and 0, 3, 2; six rows give 36 indices.
    for (const auto& f : faces)
        data.indices.insert(data.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return data;
}

// Uses EXPECT, not ASSERT, so a wrong x does not hide a wrong y or z and the caller carries on.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Most rays start at z = -10 and run along +Z, so a hit distance is the z of the struck face plus
// 10.
const glm::vec3 FORWARD{0, 0, 1};

// GoogleTest builds a new fixture for each test, so no collider or pose carries over. Raycast
// takes no world argument: a test fills `world` through Load and then casts through the static
// Physics functions.
class PhysicsTest : public ::testing::Test {
protected:
    // One scene; `build` adds its objects, which wake (and register their colliders) when it loads.
    void Load(std::function<void(Engine::Scene&)> build) { world.AddScene(0, std::move(build)); }

    // Returns a reference so that a test can keep the address and move, disable or destroy the
    // object once the scene has loaded.
    SceneObject& AddCube(Engine::Scene& scene, const char* name, const glm::vec3& position) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::MeshCollider>(cube);
        return object;
    }

    Testing::TestWorld world;
    // Built once per fixture and handed to the colliders as a shared mesh; position and scale
    // belong to the objects, so one mesh serves cubes of different poses.
    std::shared_ptr<const Engine::CollisionMesh> cube = Engine::CollisionMesh::Build(UnitCube());
};

// One row of the pose table. `normal` comes last and has a default, so a row that expects a miss
// can end at std::nullopt; it is read only after a hit.
struct PoseCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
    glm::vec3 rayOrigin;
    glm::vec3 rayDirection;
    std::optional<glm::vec3> point; // nothing: the ray misses
    glm::vec3 normal{0};
};

// Casts once at rest, so the collider has already been used at its first pose, then changes the
// transform and casts again with no frame step. A collider left at the old pose would fail both
// the "hit where it is" and the "missed where it was" rows.
TEST_F(PhysicsTest, MeshColliderIsHitWhereItsObjectIsNowAndNotWhereItWas) {
    SceneObject* target = nullptr;
    Load([&](Engine::Scene& scene) { target = &AddCube(scene, "Target", glm::vec3(0)); });
    // At rest the cube's near face is at z = -0.5.
    auto before = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100);
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(before.has_value());
    ExpectNear(before->point, glm::vec3(0.1f, 0.2f, -0.5f));

    // The expected points follow from the half sizes. Turned and scaled: half length 2 along world
    // Z around z = 3 puts the near face at 1. Scaled up: half height 3 lets a ray at y = 2.5 hit,
    // which the unscaled cube, ending at 0.5, would miss. Scaled down: half size 0.1 lets a ray at
    // 0.3 pass. Turned 45 degrees: the edge stands at z = -0.7071, and 0.01 beside it the slanted
    // face has receded by the same 0.01.
    const PoseCase cases[] = {
        {"moved: hit where it is",
         {5, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {5.1f, 0.2f, -10},
         FORWARD,
         glm::vec3(5.1f, 0.2f, -0.5f),
         {0, 0, -1}},
        {"moved: missed where it was",
         {5, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0.1f, 0.2f, -10},
         FORWARD,
         std::nullopt},
        // Turned a quarter about Y and stretched along its own X: that axis now lies along world Z.
        {"turned and scaled",
         {0, 0, 3},
         {0, 90, 0},
         {4, 1, 1},
         {0.1f, 0.2f, -10},
         FORWARD,
         glm::vec3(0.1f, 0.2f, 1),
         {0, 0, -1}},
        {"scaled up: hit from the side",
         {0, 0, 0},
         {0, 0, 0},
         {1, 6, 1},
         {-10, 2.5f, 0.1f},
         {1, 0, 0},
         glm::vec3(-0.5f, 2.5f, 0.1f),
         {-1, 0, 0}},
        {"scaled down: missed at its old size",
         {0, 0, 0},
         {0, 0, 0},
         {0.2f, 0.2f, 0.2f},
         {0.3f, 0.3f, -10},
         FORWARD,
         std::nullopt},
        {"turned 45 degrees: edge reaches further",
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0.01f, 0.2f, -10},
         FORWARD,
         glm::vec3(0.01f, 0.2f, -0.7071f + 0.01f),
         glm::normalize(glm::vec3(1, 0, -1))},
    };
    // The object is reused, so each pass sets position, rotation and scale in full; leaving one
    // out would let the previous row's value leak into this one.
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        target->GetTransform().SetPosition(c.position);
        target->GetTransform().SetEulerAngles(c.euler);
        target->GetTransform().SetLocalScale(c.scale);
        // No frame in between: the cast itself must bring the collider to the object's pose.
        auto hit = Physics::Raycast(c.rayOrigin, c.rayDirection, 100);
        // Compares hit with expected hit before anything is dereferenced; past the check below,
        // both `hit` and `c.point` hold a value.
        ASSERT_EQ(hit.has_value(), c.point.has_value());
        if (!hit)
            continue;
        ExpectNear(hit->point, *c.point);
        ExpectNear(hit->normal, c.normal);
        // Distance is measured in world units from the ray's origin, also when the object is
        // scaled: -10 to -0.5 gives 9.5 in the first row.
        EXPECT_NEAR(hit->distance, glm::length(*c.point - c.rayOrigin), 1e-3f);
        EXPECT_EQ(hit->object, target);
        // A mesh hit names its triangle with an index from 0 up; a box hit reports -1 instead, as
        // the box collider test checks.
        EXPECT_GE(hit->triangleIndex, 0);
    }
}

// Normals do not scale like points. The ramp's own normal runs along (1, 0, -1); stretching X by 2
// needs the inverse scale on it, giving (0.5, 0, -1), the same direction as (1, 0, -2).
// Multiplying by the scale would give (2, 0, -1), which is not perpendicular to the stretched
// surface.
TEST_F(PhysicsTest, UnevenlyScaledMeshReportsTheNormalOfTheScaledSurface) {
    // A ramp in the plane z = x of its own space; stretched twice along X it lies in z = x / 2.
    Engine::CollisionMeshData ramp;
    ramp.positions = {{-1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, -1}};
    ramp.indices = {0, 1, 2, 0, 2, 3};
    Load([&](Engine::Scene& scene) {
        SceneObject& object = scene.CreateObject("Ramp");
        object.GetTransform().SetLocalScale(glm::vec3(2, 1, 1));
        object.AddComponent<Engine::MeshCollider>(ramp);
    });
    auto hit = Physics::Raycast(glm::vec3(0.5f, 0.1f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    // World x = 0.5 is x = 0.25 in the ramp's own space, where z = x, and Z is not scaled.
    ExpectNear(hit->point, glm::vec3(0.5f, 0.1f, 0.25f));
    ExpectNear(hit->normal, glm::normalize(glm::vec3(1, 0, -2)));
}

TEST_F(PhysicsTest, ColliderUnderAMovedAndScaledParentUsesTheWorldPose) {
    SceneObject* parent = nullptr;
    Load([&](Engine::Scene& scene) {
        parent = &scene.CreateObject("Parent");
        SceneObject& child = parent->CreateChild("Child");
        // This offset is in the parent's space, so the parent's scale of 2 later turns it into 2
        // world units.
        child.GetTransform().SetLocalPosition(glm::vec3(1, 0, 0));
        child.AddComponent<Engine::MeshCollider>(cube);
    });
    // The parent changes after the child's collider has been registered, and the child's own
    // transform is never touched. The cast therefore has to notice a change made further up the
    // hierarchy.
    parent->GetTransform().SetPosition(glm::vec3(0, 10, 0));
    parent->GetTransform().SetLocalScale(glm::vec3(2));
    // Child centre at (2, 10, 0), half size 1.
    auto hit = Physics::Raycast(glm::vec3(2.5f, 10.3f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    ExpectNear(hit->point, glm::vec3(2.5f, 10.3f, -1));
    // At load the child sat at (1, 0, 0) with half size 0.5, so this ray would hit a collider left
    // at its old pose.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(1.1f, 0.2f, -10), FORWARD, 100).has_value());
}

// Two cubes stand in line, the ignored one in front. The mask alone decides which is hit: with the
// default mask the ray goes on to the cube behind, with a mask that includes the layer it stops at
// the front one.
TEST_F(PhysicsTest, IgnoreRaycastLayerIsLeftOutOfTheDefaultMaskOnly) {
    SceneObject* ignored = nullptr;
    SceneObject* behind = nullptr;
    Load([&](Engine::Scene& scene) {
        ignored = &AddCube(scene, "Ignored", glm::vec3(0, 0, 0));
        ignored->SetLayer(SceneObject::IGNORE_RAYCAST_LAYER);
        behind = &AddCube(scene, "Behind", glm::vec3(0, 0, 5));
    });
    const glm::vec3 origin(0.1f, 0.2f, -10);

    auto byDefault = Physics::Raycast(origin, FORWARD, 100);
    ASSERT_TRUE(byDefault.has_value());
    EXPECT_EQ(byDefault->object, behind) << "the default mask passes through the ignored object";

    // The first mask admits both cubes, so the nearer wins; the second admits the ignored layer
    // and shows that it can be asked for by itself.
    for (uint32_t mask : {Physics::ALL_LAYERS, Physics::LayerBit(SceneObject::IGNORE_RAYCAST_LAYER)}) {
        auto explicitMask = Physics::Raycast(origin, FORWARD, 100, mask);
        ASSERT_TRUE(explicitMask.has_value()) << mask;
        EXPECT_EQ(explicitMask->object, ignored) << mask;
    }
    // Neither cube is on layer 5, so a ray straight through both finds nothing.
    EXPECT_FALSE(Physics::Raycast(origin, FORWARD, 100, Physics::LayerBit(5)).has_value());
    EXPECT_EQ(Physics::DEFAULT_RAYCAST_LAYERS & Physics::LayerBit(SceneObject::DEFAULT_LAYER),
              Physics::LayerBit(SceneObject::DEFAULT_LAYER));
}

// The limits 9.49 and 9.51 lie on either side of the face at 9.5, so an error of more than a
// hundredth in the cut-off shows up.
TEST_F(PhysicsTest, MaximumDistanceBoundsTheRay) {
    Load([&](Engine::Scene& scene) { AddCube(scene, "Target", glm::vec3(0)); });
    // The near face is 9.5 units from the origin.
    const struct {
        float maxDistance;
        bool hit;
    } cases[] = {{9.4f, false}, {9.49f, false}, {9.51f, true}, {9.6f, true}, {100.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        auto hit = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
        }
    }
    // A direction that is not unit length measures the distance in world units all the same.
    auto scaled = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD * 7.0f, 9.6f);
    // If the limit or result were counted in multiples of the direction vector, the distance would
    // come out as 9.5 / 7, about 1.36.
    ASSERT_TRUE(scaled.has_value());
    EXPECT_NEAR(scaled->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, NearestOfSeveralHitsWins) {
    SceneObject* nearObject = nullptr;
    Load([&](Engine::Scene& scene) {
        // Registered far one first, so the order of registration cannot decide.
        AddCube(scene, "Far", glm::vec3(0, 0, 6));
        nearObject = &AddCube(scene, "Near", glm::vec3(0, 0, 2));
    });
    auto hit = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, nearObject);
    // The near cube's front face is at z = 1.5, and 1.5 + 10 = 11.5; the far cube's is at 5.5.
    EXPECT_NEAR(hit->distance, 11.5f, 1e-3f);
    // From the far side the far cube is the nearer one.
    auto back = Physics::Raycast(glm::vec3(0.1f, 0.2f, 20), -FORWARD, 100);
    ASSERT_TRUE(back.has_value());
    // Seen from z = 20, the far cube's face at 6.5 is 13.5 away and the near cube's at 2.5 is 17.5
    // away. The answer thus depends on distance along the ray, not on position or registration.
    EXPECT_EQ(back->object->Name(), "Far");
}

TEST_F(PhysicsTest, InactiveDisabledOrDestroyedCollidersAreNotHit) {
    SceneObject* target = nullptr;
    Load([&](Engine::Scene& scene) { target = &AddCube(scene, "Target", glm::vec3(0)); });
    // Repeats one fixed ray, so a change in its result comes from the state set just before the
    // call.
    auto cast = [] { return Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100).has_value(); };
    auto* collider = target->GetComponent<Engine::MeshCollider>();
    ASSERT_TRUE(cast());

    target->SetActive(false);
    EXPECT_FALSE(cast()) << "inactive object";
    target->SetActive(true);
    EXPECT_TRUE(cast()) << "reactivated";

    collider->SetEnabled(false);
    EXPECT_FALSE(cast()) << "disabled collider";
    collider->SetEnabled(true);
    EXPECT_TRUE(cast()) << "re-enabled";

    // The object must vanish from casts at once, before the frame ends. `target` and `collider`
    // are not used again after this call.
    world.Runtime().Destroy(*target);
    EXPECT_FALSE(cast()) << "destroyed this frame";
    world.Step();
    EXPECT_FALSE(cast());
    // A miss alone could also mean a collider that is skipped but still registered; the count
    // shows that it has been removed.
    EXPECT_EQ(world.Runtime().EnsureSystem<Engine::PhysicsWorld>().ColliderCount(), 0u);
}

TEST_F(PhysicsTest, HitGivesTheColliderAndItsObjectsTag) {
    Engine::MeshCollider* collider = nullptr;
    Load([&](Engine::Scene& scene) {
        SceneObject& dirty = AddCube(scene, "Dirty", glm::vec3(0));
        dirty.SetTag("ToClean");
        collider = dirty.GetComponent<Engine::MeshCollider>();
        // Spans y from 2.5 to 3.5, so the first ray at y = 0.2 passes below it and the second at
        // 3.2 hits it.
        AddCube(scene, "Wall", glm::vec3(0, 3, 0));
    });
    auto hit = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, collider);
    EXPECT_EQ(hit->object->Tag(), "ToClean");
    auto wall = Physics::Raycast(glm::vec3(0.1f, 3.2f, -10), FORWARD, 100);
    ASSERT_TRUE(wall.has_value());
    EXPECT_FALSE(wall->object->CompareTag("ToClean"));
}

// The object's scale applies to the box's centre as well as its size: centre y 1 becomes 2 and
// half size 1 becomes 2. The ray at y = 3.5 would pass over a box whose centre was left unscaled,
// which would end at 3.
TEST_F(PhysicsTest, BoxColliderHonoursCentreSizeAndScale) {
    SceneObject* box = nullptr;
    Load([&](Engine::Scene& scene) {
        box = &scene.CreateObject("Box");
        box->AddComponent<Engine::BoxCollider>(glm::vec3(0, 1, 0), glm::vec3(2, 2, 2));
    });
    box->GetTransform().SetLocalScale(glm::vec3(2));
    // Centre at (0, 2, 0), half size 2: y from 0 to 4, z from -2 to 2.
    auto hit = Physics::Raycast(glm::vec3(0.5f, 3.5f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    ExpectNear(hit->point, glm::vec3(0.5f, 3.5f, -2));
    ExpectNear(hit->normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(hit->triangleIndex, -1);
    // Just below the box, whose bottom is at y = 0; without the centre offset the box would reach
    // down to -2 and be hit.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.5f, -0.5f, -10), FORWARD, 100).has_value());

    // Resizes a collider that has already been hit. Size 1 at scale 2 has half size 1, so the near
    // face moves from z = -2 to -1.
    box->GetComponent<Engine::BoxCollider>()->SetSize(glm::vec3(1, 1, 1));
    auto smaller = Physics::Raycast(glm::vec3(0.5f, 2.5f, -10), FORWARD, 100);
    ASSERT_TRUE(smaller.has_value());
    ExpectNear(smaller->point, glm::vec3(0.5f, 2.5f, -1));
}

TEST_F(PhysicsTest, MeshBuiltOnAWorkerIsSharedByCollidersOfDifferentSizes) {
    std::shared_ptr<const Engine::CollisionMesh> shared;
    std::thread worker([&] { shared = Engine::CollisionMesh::Build(UnitCube()); });
    // The join must come before `shared` is read: it ends the worker's write and makes the result
    // visible to this thread.
    worker.join();
    Load([&](Engine::Scene& scene) {
        SceneObject& small = scene.CreateObject("Small");
        small.AddComponent<Engine::MeshCollider>(shared);
        SceneObject& large = scene.CreateObject("Large");
        large.GetTransform().SetPosition(glm::vec3(10, 0, 0));
        // Half size 0.5 times 4 puts this cube's near face at z = -2, while the small one keeps
        // -0.5 from the same mesh.
        large.GetTransform().SetLocalScale(glm::vec3(4));
        large.AddComponent<Engine::MeshCollider>(shared);
    });
    auto small = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100);
    auto large = Physics::Raycast(glm::vec3(10.1f, 0.2f, -10), FORWARD, 100);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(small->point.z, -0.5f, 1e-3f) << "one collider's scale must not leak into the shared tree";
    EXPECT_NEAR(large->point.z, -2.0f, 1e-3f);
}

// Spawns an object with a collider from inside a frame hook, as a click routed by the UI would.
class SpawningSystem : public Engine::IRuntimeSystem {
public:
    explicit SpawningSystem(std::shared_ptr<const Engine::CollisionMesh> mesh) : m_Mesh(std::move(mesh)) {}
    // Spawns on its first call and does nothing on later ones. It needs an active scene, because
    // ActiveScene() is dereferenced without a check.
    void BeforeFrameStep(Engine::Runtime& runtime) override {
        if (m_Done)
            return;
        m_Done = true;
        runtime.ActiveScene()->CreateObject("Spawned").AddComponent<Engine::MeshCollider>(m_Mesh);
    }

private:
    std::shared_ptr<const Engine::CollisionMesh> m_Mesh;
    bool m_Done = false;
};

// The tree is quantized within the mesh's bounds, and the broadphase holds a collider by them, so they must
// be the very ones Bullet finds itself when it builds a shape (in the mesh's own order): the same bits,
// signed zeros, repeated extremes and unused positions included.
TEST(CollisionMeshTest, TheBoundsAreTheOnesBulletFinds) {
    const float far = 1000.0f; // an unused position, outside every triangle
    // The second case leaves index 3 unused and mixes both zeros among its extremes. The third has
    // 0.0 and -0.0 tie for the lowest and highest x, so the sign kept depends on the order of
    // comparison. The last collapses to one point, where minimum equals maximum.
    const std::vector<Engine::CollisionMeshData> cases = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}},
        {{{-0.0f, 2.5f, -3.25f},
          {0.0f, -2.5f, 3.25f},
          {1e-7f, 0.1f, -0.0f},
          {far, far, far},
          {-0.0f, 2.5f, 7}},
         {0, 1, 2, 2, 1, 4, 4, 0, 2}},
        {{{0.0f, 1, 1}, {-0.0f, 1, 1}, {-0.0f, -1, 1}, {0.0f, -1, -1}}, {0, 1, 2, 3, 2, 1}},
        {{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {0, 1, 2}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Engine::CollisionMeshData& data = cases[i];
        const auto mesh = Engine::CollisionMesh::Build(data);
        const Testing::BulletTree bullets(data); // bounds of its own finding
        // Bytes are compared because == treats 0.0 and -0.0 as equal. Three scalars are taken, as
        // Bullet's vector has a fourth that is not part of the bounds.
        const size_t xyz = 3 * sizeof(btScalar);
        EXPECT_EQ(std::memcmp(&mesh->BoundsMin().x, bullets.shape->getLocalAabbMin().m_floats, xyz), 0)
            << "case " << i;
        EXPECT_EQ(std::memcmp(&mesh->BoundsMax().x, bullets.shape->getLocalAabbMax().m_floats, xyz), 0)
            << "case " << i;
        EXPECT_LT(mesh->BoundsMax().x, far) << "case " << i;
    }
}

TEST_F(PhysicsTest, ColliderSpawnedFromAFrameHookCreatesTheWorldSafely) {
    // An empty scene gives the spawner somewhere to create its object without registering a
    // collider, which the null check below depends on.
    Load([](Engine::Scene&) {});
    ASSERT_EQ(world.Runtime().GetSystem<Engine::PhysicsWorld>(), nullptr);
    // Another system after it, so the hook loop goes on past the spawner once the list has grown.
    world.Runtime().AddSystem(std::make_shared<SpawningSystem>(cube));
    world.Runtime().AddSystem(std::make_shared<Engine::IRuntimeSystem>());
    // The hook creates the collider, and with it the PhysicsWorld system, while the runtime is
    // going through its systems. The second step runs with the new system in place.
    world.Step(2);
    ASSERT_NE(world.Runtime().GetSystem<Engine::PhysicsWorld>(), nullptr);
    auto hit = Physics::Raycast(glm::vec3(0.1f, 0.2f, -10), FORWARD, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "Spawned");
}

TEST_F(PhysicsTest, DegenerateInputIsRejectedOrMissedWithoutCrashing) {
    Engine::CollisionMeshData bad = UnitCube();
    // The cube has vertices 0 to 7, so 8 is the first index out of range.
    bad.indices.back() = 8;
    EXPECT_THROW(Engine::CollisionMesh::Build(bad), std::invalid_argument);

    SceneObject* flat = nullptr;
    Load([&](Engine::Scene& scene) {
        scene.CreateObject("Empty").AddComponent<Engine::MeshCollider>(Engine::CollisionMeshData{});
        flat = &AddCube(scene, "Flat", glm::vec3(0, 0, 5));
        flat->GetTransform().SetLocalScale(glm::vec3(1, 0, 1));
    });
    // y is 0 so that the ray runs inside the plane to which the zero scale flattens the cube.
    const glm::vec3 origin(0.1f, 0.0f, -10);
    EXPECT_FALSE(Physics::Raycast(origin, FORWARD, 100).has_value()) << "empty mesh and zero-height cube";
    EXPECT_FALSE(Physics::Raycast(origin, glm::vec3(0), 100).has_value()) << "zero direction";
    EXPECT_FALSE(Physics::Raycast(origin, FORWARD, 0).has_value()) << "zero distance";
    // The same ray must hit again, so a zero scale may not drop the collider or spoil its state
    // for good.
    flat->GetTransform().SetLocalScale(glm::vec3(1));
    EXPECT_TRUE(Physics::Raycast(origin, FORWARD, 100).has_value()) << "restored scale";
}

} // namespace

// The collision tree against Bullet's quantized tree over the same triangles: the same nodes, and for every
// ray (random ones and the awkward ones) the same answer to the bit, in the mesh's space and in a world.
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CollisionMesh.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelMesh.h"
#include "Support/BulletTree.h"
#include "Support/TestWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

using Engine::CollisionMeshData;

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

// Comparing bits is stricter than comparing floats: 0 and -0 differ, and a NaN equals itself if
// its bits are the same. 1.0f, for example, gives 1065353216.
uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Both cast helpers return a default Answer for a miss, so two misses compare equal field by
// field.
struct Answer {
    bool hit = false;
    uint32_t fraction = 0; // its bits
    int triangle = -1;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
    if (!a.hit)
        return out << "miss";
    float f;
    std::memcpy(&f, &a.fraction, sizeof f);
    // The bits are printed as well, because two fractions that differ only in their last bits can
    // look the same in decimal.
    return out << "triangle " << a.triangle << " at " << f << " (bits " << a.fraction << ")";
}

// Bullet calls reportHit only for a triangle hit nearer than m_hitFraction and stores the returned
// value there. The last triangle recorded is therefore the nearest, and of several at the same
// fraction the one visited first stays. This is why the order of the nodes matters to the answer.
class NearestTriangle : public btTriangleRaycastCallback {
public:
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        m_Triangle = triangle;
        return fraction;
    }
    int m_Triangle = -1;
};

Answer BulletCast(btBvhTriangleMeshShape& shape, const glm::vec3& from, const glm::vec3& to) {
    NearestTriangle nearest(Bt(from), Bt(to));
    shape.performRaycast(&nearest, Bt(from), Bt(to));
    // Still -1 if no triangle was reported. m_hitFraction cannot tell a miss by itself, since it
    // merely keeps its starting value.
    if (nearest.m_Triangle < 0)
        return {};
    return {true, Bits(nearest.m_hitFraction), nearest.m_Triangle};
}

Answer OurCast(const Engine::CollisionMesh& mesh, const glm::vec3& from, const glm::vec3& to) {
    const auto hit = mesh.CastSegment(from, to);
    if (!hit)
        return {};
    return {true, Bits(hit->fraction), static_cast<int>(hit->triangle)};
}

// A cube from -0.5 to 0.5, two triangles a face: shared edges and corners, faces on the axes.
CollisionMeshData Cube(float size, glm::vec3 centre) {
    // The three low bits of i choose the side on x, y and z: corner 5, binary 101, lies at +x, -y,
    // +z.
    CollisionMeshData data;
    for (int i = 0; i < 8; ++i)
        data.positions.push_back(centre + size * glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                           (i & 4) ? 0.5f : -0.5f));
    // Corners go round each face, so the first and third are opposite ends of the diagonal along
    // which the face is split. The winding is not uniform (the first face turns inward, the second
    // outward), so rays meet triangles from both sides.
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        data.indices.insert(data.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return data;
}

// A flat square grid in y = 0 (every leaf box thin on y), quads split alike: coplanar neighbours whose hits
// along a shared edge come out at the same fraction.
CollisionMeshData Grid(int quads) {
    CollisionMeshData data;
    for (int z = 0; z <= quads; ++z)
        for (int x = 0; x <= quads; ++x)
            data.positions.emplace_back(static_cast<float>(x) * 0.25f - 2.0f, 0.0f,
                                        static_cast<float>(z) * 0.25f - 2.0f);
    // One more vertex than quads in a row. Grid(16) has 17 x 17 = 289 vertices from -2 to 2 and
    // 512 triangles.
    const uint32_t row = static_cast<uint32_t>(quads) + 1;
    for (uint32_t z = 0; z < static_cast<uint32_t>(quads); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(quads); ++x) {
            // The quad's corner with the lowest x and z. With 16 quads a row, z = 1 and x = 2 give
            // 19, and the triangles are 19, 36, 20 and 20, 36, 37; they share the diagonal from 20
            // to 36.
            const uint32_t i = z * row + x;
            data.indices.insert(data.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    return data;
}

// Triangles of every size and shape, degenerate ones (a repeated corner, three corners in a line) too.
CollisionMeshData Soup(std::mt19937& random) {
    std::uniform_real_distribution<float> at(-3.0f, 3.0f), size(0.001f, 2.0f);
    CollisionMeshData data;
    for (uint32_t t = 0; t < 300; ++t) {
        const glm::vec3 a(at(random), at(random), at(random));
        const float s = size(random);
        glm::vec3 b = a + s * glm::vec3(at(random), at(random), at(random));
        glm::vec3 c = a + s * glm::vec3(at(random), at(random), at(random));
        // Six of the 300 triangles (7, 57, up to 257) repeat a corner, and the six that follow
        // them have their corners in a line. Neither kind has an area, so their normals are zero
        // or nearly so.
        if (t % 50 == 7)
            c = b;
        if (t % 50 == 8)
            c = a + 2.0f * (b - a);
        // Triangles share no vertices here, unlike in the cube and the grid, so triangle t owns
        // positions 3t to 3t + 2.
        data.positions.insert(data.positions.end(), {a, b, c});
        data.indices.insert(data.indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    return data;
}

// The opening level's object as the game builds its collider.
CollisionMeshData ShippedLevel() {
    const auto catalogue =
        App::LevelCatalogue::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "levels" / "levels.json");
    App::MeshData mesh = App::LevelMesh::Build(catalogue.levels.at(0));
    // Has to come before the arrays are copied out: answers name triangles by their place in the
    // index array, and the tree is built from that order.
    mesh.SortSpatially();
    return {mesh.positions, mesh.indices};
}

// A mesh and its extent, for rays of a reach that suits it.
struct Target {
    // Only a reference, so the mesh must outlive the Target.
    const CollisionMeshData& data;
    glm::vec3 centre;
    float size; // the longest side of its bounds

    explicit Target(const CollisionMeshData& mesh) : data(mesh) {
        // Needs at least one vertex to start the bounds from.
        glm::vec3 lo(mesh.positions[0]), hi(mesh.positions[0]);
        for (const glm::vec3& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        centre = (lo + hi) * 0.5f;
        // The lower limit keeps the range of random points from shrinking to nothing for a mesh
        // without extent.
        size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3f});
    }
    size_t Triangles() const { return data.indices.size() / 3; }
    glm::vec3 CornerOf(size_t t, int c) const {
        return data.positions[data.indices[3 * t + static_cast<size_t>(c)]];
    }
    // Within `reach` sizes of the centre on every axis.
    glm::vec3 Around(std::mt19937& random, float reach) const {
        std::uniform_real_distribution<float> at(-reach * size, reach * size);
        return centre + glm::vec3(at(random), at(random), at(random));
    }
    glm::vec3 OnTriangle(std::mt19937& random, size_t t) const {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        float u = unit(random), v = unit(random);
        // Points in the far half of the parallelogram are folded back into the triangle: u = 0.8,
        // v = 0.6 becomes u = 0.2, v = 0.4. Without this about half the points would lie outside
        // it.
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        const glm::vec3 a = CornerOf(t, 0);
        return a + u * (CornerOf(t, 1) - a) + v * (CornerOf(t, 2) - a);
    }
    // From somewhere around the mesh, on past `point` by as far again.
    std::pair<glm::vec3, glm::vec3> Through(std::mt19937& random, const glm::vec3& point) const {
        const glm::vec3 from = Around(random, 2.0f);
        // Puts the point halfway along the ray, so a hit there comes out at a fraction of about
        // 0.5.
        return {from, from + 2.0f * (point - from)};
    }
};

// Rays of one kind at a mesh: from, to.
using RayMaker = std::function<std::pair<glm::vec3, glm::vec3>(std::mt19937&, const Target&)>;

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

struct RayKind {
    const char* name;
    RayMaker make;
    // Checked against the total over all meshes: with 250 rays on each of six meshes, a share of
    // 0.4 asks for at least 600 hits out of 1500. It is 0 for kinds that may rightly miss
    // altogether.
    float minHitShare; // of the rays of this kind that hit, over the meshes together: the kind is exercised
};

size_t AnyTriangle(std::mt19937& r, const Target& m) {
    // The mesh must have at least one triangle, or this divides by zero.
    return r() % m.Triangles();
}

const std::vector<RayKind>& RayKinds() {
    // Built once and kept in this order, since the agreement test counts hits by position in the
    // list.
    static const std::vector<RayKind> kinds = {
        {"random",
         [](std::mt19937& r, const Target& m) {
             return std::pair{m.Around(r, 1.5f), m.Around(r, 1.5f)};
         },
         0.1f},
        {"through a corner",
         [](std::mt19937& r, const Target& m) {
             return m.Through(r, m.CornerOf(AnyTriangle(r, m), r() % 3));
         },
         0.4f},
        {"from a corner",
         [](std::mt19937& r, const Target& m) {
             // Starts on the surface itself, where it is rounding that decides on which side of a
             // triangle's plane the ray begins.
             return std::pair{m.CornerOf(AnyTriangle(r, m), r() % 3), m.Around(r, 2)};
         },
         0.1f},
        {"ending at a corner",
         [](std::mt19937& r, const Target& m) {
             return std::pair{m.Around(r, 2), m.CornerOf(AnyTriangle(r, m), r() % 3)};
         },
         0.1f},
        {"through an edge's middle",
         [](std::mt19937& r, const Target& m) {
             const size_t t = AnyTriangle(r, m);
             const int c = static_cast<int>(r() % 3);
             // The remainder wraps round, so corner 2 is paired with corner 0. Where two triangles
             // share the edge, both can be hit at the same fraction.
             return m.Through(r, (m.CornerOf(t, c) + m.CornerOf(t, (c + 1) % 3)) * 0.5f);
         },
         0.4f},
        {"through a face",
         [](std::mt19937& r, const Target& m) { return m.Through(r, m.OnTriangle(r, AnyTriangle(r, m))); },
         0.4f},
        {"ending on a face",
         [](std::mt19937& r, const Target& m) {
             return std::pair{m.Around(r, 2), m.OnTriangle(r, AnyTriangle(r, m))};
         },
         0.1f},
        {"along a face",
         [](std::mt19937& r, const Target& m) {
             const size_t t = AnyTriangle(r, m);
             // Both points lie on one triangle, so the ray through them runs in its plane but for
             // rounding. Whether it hits at all hangs on the last bits, hence no minimum share.
             const glm::vec3 p = m.OnTriangle(r, t), q = m.OnTriangle(r, t);
             return std::pair{p - 3.0f * (q - p), p + 3.0f * (q - p)};
         },
         0.0f},
        {"grazing a face",
         [](std::mt19937& r, const Target& m) {
             const size_t t = AnyTriangle(r, m);
             const glm::vec3 p = m.OnTriangle(r, t), q = m.OnTriangle(r, t);
             const glm::vec3 a = m.CornerOf(t, 0);
             const glm::vec3 n = glm::cross(m.CornerOf(t, 1) - a, m.CornerOf(t, 2) - a);
             // A triangle without area has a zero normal, which is kept as it is because
             // normalising it would divide by zero. The lift is then zero, and the ray simply runs
             // along the triangle.
             const glm::vec3 lift = 1e-4f * glm::length(q - p) * (glm::length(n) > 0 ? glm::normalize(n) : n);
             // Starts a little to one side of the plane and ends as far on the other, so it
             // crosses at p, halfway. The lift is 1e-4 of the distance between p and q over a half
             // length of 3 times that distance, a slope of about 1 in 30000.
             return std::pair{p - 3.0f * (q - p) + lift, p + 3.0f * (q - p) - lift};
         },
         0.1f},
        {"from inside",
         [](std::mt19937& r, const Target& m) {
             return std::pair{m.centre, m.Around(r, 2.5f)};
         },
         0.2f},
        {"along an axis",
         [](std::mt19937& r, const Target& m) {
             const glm::vec3 p = m.OnTriangle(r, AnyTriangle(r, m));
             glm::vec3 step(0);
             // Twice the longest side in either direction takes both ends out of the bounds. The
             // other two components of the direction are exactly zero, the awkward case for box
             // tests that divide by the direction.
             step[static_cast<int>(r() % 3)] = (r() % 2 != 0 ? 2.0f : -2.0f) * m.size;
             return std::pair{p - step, p + step};
         },
         0.4f},
        {"of no length",
         [](std::mt19937& r, const Target& m) {
             const glm::vec3 p = m.OnTriangle(r, AnyTriangle(r, m));
             // The direction is zero, so any division by it or by its length gives no usable
             // number. The two casts must still agree.
             return std::pair{p, p};
         },
         0.0f},
        {"with an end not finite",
         [](std::mt19937& r, const Target& m) {
             const glm::vec3 p = m.OnTriangle(r, AnyTriangle(r, m));
             glm::vec3 far = m.Around(r, 2);
             // Spoils one coordinate of one end with NaN or an infinity; the other end stays on
             // the mesh. Comparing answers by their bits keeps the comparison meaningful even if a
             // fraction were NaN.
             far[static_cast<int>(r() % 3)] = std::array{NaN, INF, -INF}[r() % 3];
             return r() % 2 != 0 ? std::pair{far, p} : std::pair{p, far};
         },
         0.0f},
    };
    return kinds;
}

struct MeshCase {
    const char* name;
    CollisionMeshData data;
};

std::vector<MeshCase> Meshes() {
    // The fixed seed gives the same soup on each run of one build. Standard libraries may turn the
    // same seed into different numbers, so the soup can vary between platforms.
    std::mt19937 random(7);
    std::vector<MeshCase> meshes;
    meshes.push_back({"unit cube", Cube(1.0f, glm::vec3(0))});
    // Its coordinates reach 975, where neighbouring floats are about 0.00006 apart, so rounding
    // weighs much more than it does near the origin.
    meshes.push_back({"large cube far away", Cube(150.0f, glm::vec3(900.0f, -40.0f, 300.0f))});
    meshes.push_back({"flat grid", Grid(16)});
    // The smallest tree there is: its root is also its only leaf.
    meshes.push_back({"one triangle", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}}});
    meshes.push_back({"triangle soup", Soup(random)});
    meshes.push_back({"the opening level", ShippedLevel()});
    return meshes;
}

TEST(CollisionMeshAgreementTest, TheTreeIsBulletsNodeForNode) {
    for (const MeshCase& mesh : Meshes()) {
        const auto ours = Engine::CollisionMesh::Build(mesh.data);
        Testing::BulletTree bullets(mesh.data);
        const auto& nodes = bullets.shape->getOptimizedBvh()->getQuantizedNodeArray();
        const size_t triangles = mesh.data.indices.size() / 3;
        // One triangle a leaf and two children to every inner node make 2n - 1 nodes, so the
        // cube's 12 triangles give 23. The assertion stands before the loop because the loop reads
        // both arrays by the same index.
        ASSERT_EQ(ours->Nodes().size(), 2 * triangles - 1) << mesh.name;
        size_t differing = 0;
        for (size_t i = 0; i < ours->Nodes().size(); ++i) {
            const auto& a = ours->Nodes()[i];
            const auto& b = nodes[static_cast<int>(i)];
            // The box corners are quantized integers, so comparing their bytes is exact. The last
            // field does double duty in Bullet: zero or above it is a leaf's triangle, below zero
            // it is the number of nodes to skip when an inner node's box is missed. Equal values
            // thus mean the same shape of tree and the same order of visits.
            if (std::memcmp(a.lo, b.m_quantizedAabbMin, sizeof a.lo) != 0 ||
                std::memcmp(a.hi, b.m_quantizedAabbMax, sizeof a.hi) != 0 ||
                a.triangleOrSkip != b.m_escapeIndexOrTriangleIndex)
                ++differing;
        }
        // Reports one count for the mesh, since a single early difference can shift a great many
        // nodes after it.
        EXPECT_EQ(differing, 0u) << mesh.name << ": of " << ours->Nodes().size() << " nodes";
    }
}

// Each kind of ray, many times over every mesh, through both trees.
TEST(CollisionMeshAgreementTest, EveryRayGetsBulletsAnswer) {
    constexpr int RAYS = 250; // of each kind, on each mesh
    const std::vector<MeshCase> meshes = Meshes();
    std::vector<int> hits(RayKinds().size(), 0);
    int ties = 0; // rays whose answer Bullet chose among triangles hit at the same fraction
    // One generator runs through all meshes and kinds, so adding or reordering either changes all
    // the rays drawn after that point.
    std::mt19937 random(11);
    for (const MeshCase& mesh : meshes) {
        const Target target(mesh.data);
        const auto ours = Engine::CollisionMesh::Build(mesh.data);
        Testing::BulletTree bullets(mesh.data);
        for (size_t k = 0; k < RayKinds().size(); ++k) {
            const RayKind& kind = RayKinds()[k];
            int mismatches = 0;
            for (int i = 0; i < RAYS; ++i) {
                const auto [from, to] = kind.make(random, target);
                const Answer expected = BulletCast(*bullets.shape, from, to);
                const Answer actual = OurCast(*ours, from, to);
                // The counter goes up only when the answers differ, and only the first three
                // differences are printed in full. The check after the loop reports the total.
                if (actual != expected && ++mismatches <= 3)
                    ADD_FAILURE() << mesh.name << ", ray " << kind.name << " from (" << from.x << ", "
                                  << from.y << ", " << from.z << ") to (" << to.x << ", " << to.y << ", "
                                  << to.z << "): Bullet " << expected << ", ours " << actual;
                hits[k] += expected.hit ? 1 : 0;
                // Each check builds a whole tree again, so it is kept to small meshes and every
                // other ray.
                if (expected.hit && target.Triangles() <= 600 && i % 2 == 0) {
                    // Another triangle at the same fraction: the answer's triangle folded to a point, cast
                    // again.
                    CollisionMeshData without = mesh.data;
                    const size_t t = static_cast<size_t>(expected.triangle);
                    // Folding the triangle instead of erasing it keeps the numbers of all the
                    // others. For triangle 4, indices 13 and 14 are set to index 12, and a point
                    // without area cannot be hit.
                    without.indices[3 * t + 1] = without.indices[3 * t + 2] = without.indices[3 * t];
                    const Answer other = OurCast(*Engine::CollisionMesh::Build(without), from, to);
                    // If the ray still hits at the very same fraction, Bullet had at least two
                    // triangles to choose from, and agreement there shows that ties are settled
                    // alike.
                    ties += other.hit && other.fraction == expected.fraction ? 1 : 0;
                }
            }
            EXPECT_EQ(mismatches, 0) << mesh.name << ", rays " << kind.name;
        }
    }
    for (size_t k = 0; k < RayKinds().size(); ++k)
        EXPECT_GE(static_cast<float>(hits[k]),
                  RayKinds()[k].minHitShare * RAYS * static_cast<float>(meshes.size()))
            << "rays " << RayKinds()[k].name << " hit too rarely to test much";
    // Without ties, a tree that visited its nodes in another order could agree on every ray and go
    // unnoticed.
    EXPECT_GT(ties, 20) << "rays through shared edges and corners must meet ties";
}

// Casts through the physics world (mesh colliders on their own trees in Bullet's broadphase beside a box)
// against a world of Bullet's own shapes posed alike: the same distance bits, triangle and object.
TEST(CollisionMeshAgreementTest, WorldCastsGetBulletsAnswer) {
    const CollisionMeshData level = ShippedLevel();
    const CollisionMeshData cube = Cube(1.0f, glm::vec3(0));
    Testing::TestWorld world;
    std::vector<Engine::SceneObject*> objects;
    world.AddScene(0, [&](Engine::Scene& scene) {
        Engine::SceneObject& object = scene.CreateObject("Level");
        object.GetTransform().SetPosition(glm::vec3(0.3f, 0.1f, -0.2f));
        object.GetTransform().SetRotation(glm::quat(glm::vec3(0.3f, 1.1f, -0.2f)));
        // Uneven scale together with rotation means that neither lengths nor angles of the mesh
        // carry over unchanged into the world.
        object.GetTransform().SetLocalScale(glm::vec3(1.0f, 1.3f, 0.8f));
        object.AddComponent<Engine::MeshCollider>(level);
        Engine::SceneObject& box = scene.CreateObject("Cube");
        box.GetTransform().SetPosition(glm::vec3(2.0f, 1.0f, 0.5f));
        box.GetTransform().SetRotation(glm::quat(glm::vec3(0.0f, 0.7f, 0.0f)));
        // The negative x mirrors the cube, which reverses the winding of its triangles.
        box.GetTransform().SetLocalScale(glm::vec3(-1.5f, 1.0f, 2.0f));
        box.AddComponent<Engine::MeshCollider>(cube);
        Engine::SceneObject& ground = scene.CreateObject("Ground");
        // A slab 200 wide and 1 thick whose top lies at y = 0.
        ground.AddComponent<Engine::BoxCollider>(glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200));
        // The order counts: below, 0 is the level, 1 the cube and 2 the ground.
        objects = {&object, &box, &ground};
    });
    Engine::PhysicsWorld& physics = world.Runtime().EnsureSystem<Engine::PhysicsWorld>();
    // The poses were set on the transforms, and the physics world has to take them over before any
    // ray is cast.
    physics.SyncTransforms();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld reference(&dispatcher, &broadphase, &configuration);
    Testing::BulletTree levelTree(level), cubeTree(cube);
    // Bullet wants half extents, so 100, 0.5, 100 matches the ground's full size of 200, 1, 200.
    btBoxShape groundShape(btVector3(100, 0.5f, 100));
    groundShape.setMargin(0);
    // Bullet keeps plain pointers to shapes and bodies, so these lists own them. Holding them by
    // unique_ptr keeps their addresses fixed while the vectors grow.
    std::vector<std::unique_ptr<btCollisionShape>> scaled;
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    for (Engine::SceneObject* object : objects) {
        const Engine::Transform& t = object->GetTransform();
        const bool isGround = object == objects[2];
        // A btBoxShape is centred on its body's origin, so the collider's offset goes into the
        // position of the ground's body.
        const glm::vec3 position = t.TransformPoint(isGround ? glm::vec3(0, -0.5f, 0) : glm::vec3(0));
        const glm::quat rotation = t.Rotation();
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(Bt(position));
        // btQuaternion takes w last, whereas glm's constructor takes it first, hence the
        // components by name.
        pose.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        btCollisionShape* shape = &groundShape;
        if (!isGround) {
            btBvhTriangleMeshShape* tree =
                object == objects[0] ? levelTree.shape.get() : cubeTree.shape.get();
            // The scale wraps the unscaled tree, so the tree compared here is the one built from
            // the mesh's own coordinates.
            scaled.push_back(std::make_unique<btScaledBvhTriangleMeshShape>(tree, Bt(t.LossyScale())));
            shape = scaled.back().get();
        }
        bodies.push_back(std::make_unique<btCollisionObject>());
        bodies.back()->setCollisionShape(shape);
        bodies.back()->setWorldTransform(pose);
        bodies.back()->setUserPointer(object);
        reference.addCollisionObject(bodies.back().get(), btBroadphaseProxy::StaticFilter, 0);
    }

    // The bodies are added with a mask of 0, and the callback's default filter would turn them all
    // away, so needsCollision is overridden to accept them.
    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy*) const override { return true; } // each object pairs with none
        // The base class keeps the fraction and the object but not the triangle. Results reach
        // this only when they are no farther than the nearest so far, so the last triangle stored
        // belongs to the final answer.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool inWorld) override {
            // A box has no triangles and comes without shape info. The -1 also clears the triangle
            // of a mesh hit farther away that was reported earlier.
            triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, inWorld);
        }
        int triangle = -1;
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-3.0f, 3.0f), distance(0.5f, 12.0f);
    int hits = 0, mismatches = 0;
    for (int i = 0; i < 3000; ++i) {
        const glm::vec3 origin(at(random), at(random) + 2.0f, at(random) - 1.0f);
        glm::vec3 target = glm::vec3(at(random), at(random) * 0.5f + 0.5f, at(random));
        // Of these 1000 rays, those with i divisible by 6 aim at the level and the other half at
        // the cube. Corners are where several triangles meet, so this is where ties are likely.
        if (i % 3 == 0) // at a corner of the level's or the cube's triangles, as posed
            target = i % 2 == 0 ? objects[0]->GetTransform().TransformPoint(
                                      level.positions[random() % level.positions.size()])
                                : objects[1]->GetTransform().TransformPoint(cube.positions[random() % 8]);
        const glm::vec3 direction = glm::normalize(target - origin);
        const float length = distance(random);
        const auto ours = physics.Raycast(origin, direction, length);
        // The length of a normalised vector can be slightly off 1, so dividing by it again may
        // change the last bits. Leaving that step out would move the end point and spoil a
        // comparison made to the bit.
        const glm::vec3 end = origin + direction / glm::length(direction) * length; // as the world finds it
        Nearest nearest(Bt(origin), Bt(end));
        reference.rayTest(Bt(origin), Bt(end), nearest);
        // Two misses agree without looking further. For a hit, Bullet's fraction is multiplied by
        // the length to give a distance, and the distance bits, the triangle (-1 for the ground)
        // and the object must all match.
        const bool same = ours.has_value() == nearest.hasHit() &&
                          (!ours || (Bits(ours->distance) == Bits(nearest.m_closestHitFraction * length) &&
                                     ours->triangleIndex == nearest.triangle &&
                                     ours->object == static_cast<Engine::SceneObject*>(
                                                         nearest.m_collisionObject->getUserPointer())));
        if (!same && ++mismatches <= 3)
            ADD_FAILURE() << "ray " << i << ": ours " << (ours ? ours->object->Name() : "miss") << " "
                          << (ours ? ours->distance : 0) << ", Bullet's "
                          << nearest.m_closestHitFraction * length;
        hits += nearest.hasHit() ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
    // More than half of the 3000 rays have to hit something, or agreement would mostly be about
    // misses.
    EXPECT_GT(hits, 1500);
    // The bodies are declared after the reference world and so are destroyed before it. The
    // world's destructor goes through the objects it still holds, which would then be gone, so
    // they are taken out first.
    for (auto& body : bodies)
        reference.removeCollisionObject(body.get());
}

} // namespace

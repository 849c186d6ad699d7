// The collision tree in WebAssembly beside Bullet's (the browser's own build of it): build and cast times
// on a 100k-triangle sheet, and whether every cast of a set of rays gets the same answer from both.
#include "Engine/Physics/CollisionMesh.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Builds both trees five times over one generated sheet for the median build times, then sends the
// same 20,000 segments through one tree of each kind. Each pair of answers is compared by triangle
// and by the exact bits of the hit fraction, and our answers also feed a running digest. One
// differing answer is enough to make the program exit with 1.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A bumpy square sheet of 224 x 224 quads: 100,352 triangles (no library maths, so that every target
// makes the same sheet).
Engine::CollisionMeshData Sheet() {
    constexpr int QUADS = 224;
    Engine::CollisionMeshData data;
    for (int z = 0; z <= QUADS; ++z)
        for (int x = 0; x <= QUADS; ++x) {
            const float u = static_cast<float>(x) / QUADS * 10.0f - 5.0f;
            const float v = static_cast<float>(z) / QUADS * 10.0f - 5.0f;
            data.positions.emplace_back(u, 0.05f * static_cast<float>((x * 7 + z * 3) % 5), v);
        }
    for (uint32_t z = 0; z < QUADS; ++z)
        for (uint32_t x = 0; x < QUADS; ++x) {
            // Vertices lie in rows of 225, so the quad at x = 1, z = 1 starts at 226 and gives
            // triangles 226, 451, 227 and 227, 451, 452.
            const uint32_t i = z * (QUADS + 1) + x;
            data.indices.insert(data.indices.end(),
                                {i, i + QUADS + 1, i + 1, i + 1, i + QUADS + 1, i + QUADS + 2});
        }
    return data;
}

// Bullet keeps pointers into the position and index arrays instead of copying them, so the data
// must outlive this object.
struct BulletTree {
    explicit BulletTree(const Engine::CollisionMeshData& data) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(data.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(data.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.positions.data());
        part.m_vertexStride = sizeof(glm::vec3);
        triangles.addIndexedMesh(part, PHY_INTEGER);
        // The last argument builds the tree inside the constructor, so timing the construction
        // covers the build.
        shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true, true);
    }
    // Declared before the shape, which points to it, so that it is destroyed after the shape.
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct Nearest : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    // The returned fraction becomes the new limit, so later triangles are reported only when
    // nearer and the last one stored is the nearest.
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        hit = triangle;
        return fraction;
    }
    // Stays -1 on a miss, which main tests for.
    int hit = -1;
};

// Sorts its own copy; the vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const Engine::CollisionMeshData sheet = Sheet();
    std::vector<double> ours, bullets;
    for (int run = 0; run < 5; ++run) {
        // Both trees live to the end of the iteration, so neither time includes freeing them.
        auto start = Clock::now();
        auto tree = Engine::CollisionMesh::Build(sheet);
        ours.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        BulletTree reference(sheet);
        bullets.push_back(Ms(Clock::now() - start));
    }
    std::printf("build, 100,352 triangles (median of 5): ours %.1f ms, Bullet's %.1f ms\n", Median(ours),
                Median(bullets));

    const auto tree = Engine::CollisionMesh::Build(sheet);
    BulletTree reference(sheet);
    std::mt19937 random(3);
    // Uniform in -6..6 from the generator's bits alone (the standard libraries' distributions differ).
    auto at = [](std::mt19937& r) { return static_cast<float>(r() >> 8) / 16777216.0f * 12.0f - 6.0f; };
    constexpr int RAYS = 20000;
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    // Braced lists evaluate left to right, which fixes the order of the draws. Ends lie within 0.6
    // of height zero, near the sheet, while x and z can pass its edge at 5, so some rays miss.
    for (int i = 0; i < RAYS; ++i)
        rays.push_back({{at(random), at(random), at(random)}, {at(random), at(random) * 0.1f, at(random)}});
    int hits = 0, differing = 0;
    uint64_t digest = 1469598103934665603ull; // of every answer, to compare with a desktop build's
    // Each step depends on the digest so far, so the order of the answers counts too; overflow
    // wraps modulo 2^64.
    auto mix = [&digest](uint32_t value) { digest = (digest ^ value) * 1099511628211ull; };
    double oursMs = 0, bulletMs = 0;
    for (const auto& [from, to] : rays) {
        auto start = Clock::now();
        const auto a = tree->CastSegment(from, to);
        oursMs += Ms(Clock::now() - start);
        const btVector3 f(from.x, from.y, from.z), t(to.x, to.y, to.z);
        Nearest b(f, t);
        start = Clock::now();
        reference.shape->performRaycast(&b, f, t);
        bulletMs += Ms(Clock::now() - start);
        hits += a ? 1 : 0;
        // Both must hit the same triangle at a bit-identical fraction, or both must miss.
        const bool same = a ? b.hit == static_cast<int>(a->triangle) &&
                                  std::memcmp(&a->fraction, &b.m_hitFraction, sizeof(float)) == 0
                            : b.hit < 0;
        differing += same ? 0 : 1;
        // A miss leaves zero bits, as a hit at fraction 0 would; the triangle word mixed in next
        // tells them apart.
        uint32_t bits = 0;
        if (a)
            std::memcpy(&bits, &a->fraction, sizeof bits);
        mix(bits);
        mix(a ? a->triangle : 0xffffffffu);
    }
    // Total milliseconds become microseconds a cast: 20 ms over 20,000 rays prints as 1.00.
    std::printf("casts: ours %.2f us, Bullet's %.2f us a cast; %d of %d rays hit, %d answers differ (digest "
                "%016llx)\n",
                1e3 * oursMs / RAYS, 1e3 * bulletMs / RAYS, hits, RAYS, differing,
                static_cast<unsigned long long>(digest));
    return differing == 0 ? 0 : 1;
}

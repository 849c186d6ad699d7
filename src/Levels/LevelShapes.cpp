// The level objects, generated in code. Parts are kept thin or open underneath, so every vertex lies
// within a cleaning radius of a surface the spray can reach.
#include "Levels/LevelShapes.h"

#include "Engine/Base/SteadyMath.h"
#include "Levels/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>

namespace App {

namespace {

// Generates the built-in objects from simple solids and looks them up by name. Each object has a
// function that adds its parts to a ShapeBuilder in the object's own units and returns the
// finished mesh. One table maps names to these functions, and both the list of names and the
// lookup read it, so they cannot disagree. A lookup runs the function afresh and then rescales the
// result, so only the proportions between parts matter in the coordinates below, not their
// absolute size.
const glm::vec3 BLACK(0.06f, 0.06f, 0.07f);
const glm::vec3 SILVER(0.75f, 0.76f, 0.78f);
const glm::vec3 WHITE(0.94f, 0.94f, 0.92f);

// A lathe profile through `corners` (radius, height) with `count` points spread evenly along its length, so
// that every stretch of the surface carries as many vertices as its size (the clean fraction counts them).
std::vector<glm::vec2> EvenProfile(const std::vector<glm::vec2>& corners, int count) {
    // `along[i]` is the distance along the outline from the first corner to corner i. There must
    // be at least two corners, and `count` must be at least 2, as the spacing divides by count -
    // 1.
    std::vector<float> along{0};
    for (size_t i = 1; i < corners.size(); ++i)
        along.push_back(along.back() + glm::distance(corners[i - 1], corners[i]));
    std::vector<glm::vec2> profile;
    size_t piece = 1;
    for (int i = 0; i < count; ++i) {
        // With corners at heights 0, 1 and 4 on one radius and a count of 5, the points fall at
        // distances 0, 1, 2, 3 and 4. A corner that no point lands on is cut across, so `count`
        // has to be high enough to keep the outline's shape.
        const float at = along.back() * static_cast<float>(i) / static_cast<float>(count - 1);
        // `at` only grows, so `piece` never has to step back. In the same example, distance 2
        // moves on to the second piece, where t is (2 - 1) / 3.
        while (piece + 1 < corners.size() && along[piece] < at)
            ++piece;
        const float length = along[piece] - along[piece - 1];
        // A repeated corner makes a piece of length zero, which must not be divided by; the clamp
        // keeps rounding from carrying a point past the end of its piece.
        const float t = length > 0 ? std::clamp((at - along[piece - 1]) / length, 0.0f, 1.0f) : 0.0f;
        profile.push_back(glm::mix(corners[piece - 1], corners[piece], t));
    }
    return profile;
}

MeshData Car() {
    ShapeBuilder b;
    const glm::vec3 paint(0.12f, 0.36f, 0.86f), glass(0.16f, 0.22f, 0.3f), light(1.0f, 0.95f, 0.7f);
    b.Superellipsoid({2.1f, 0.42f, 0.95f}, 0.35f, 0.3f, 110, 200, paint, {{0, 0.78f, 0}}, 0.2f);
    b.Superellipsoid({1.1f, 0.42f, 0.82f}, 0.45f, 0.4f, 60, 120, glass, {{-0.25f, 1.28f, 0}}, 0.3f);
    for (float x : {-1.3f, 1.3f})
        for (float z : {-0.9f, 0.9f}) {
            // The two radii add up to 0.5, the height of the wheel's centre, so the tyres reach
            // down to y = 0. The body ends at 0.36, which leaves the tyres as the lowest part.
            b.Torus(0.34f, 0.16f, 64, 24, BLACK, {{x, 0.5f, z}, {90, 0, 0}});
            // Multiplying z by 1.03 moves the hub outwards on both sides: 0.9 becomes 0.927 and
            // -0.9 becomes -0.927.
            b.Superellipsoid({0.26f, 0.09f, 0.26f}, 1, 1, 24, 32, SILVER, {{x, 0.5f, z * 1.03f}, {90, 0, 0}});
        }
    for (float z : {-0.6f, 0.6f})
        b.Superellipsoid({0.06f, 0.12f, 0.18f}, 1, 1, 16, 24, light, {{2.08f, 0.85f, z}});
    return b.Finish();
}

MeshData Duck() {
    ShapeBuilder b;
    const glm::vec3 yellow(1.0f, 0.84f, 0.12f), beak(1.0f, 0.5f, 0.05f);
    b.Superellipsoid({1.4f, 0.85f, 1.0f}, 1, 1, 120, 200, yellow, {{0, 0.75f, 0}}, 0.25f);
    b.Superellipsoid({0.62f, 0.62f, 0.62f}, 1, 1, 80, 120, yellow, {{0.75f, 1.75f, 0}});
    b.Superellipsoid({0.38f, 0.12f, 0.3f}, 1, 1, 40, 60, beak, {{1.38f, 1.62f, 0}});
    b.Superellipsoid({0.4f, 0.3f, 0.32f}, 1, 1, 40, 60, yellow, {{-1.3f, 1.25f, 0}, {0, 0, 35}});
    for (float z : {-0.3f, 0.3f})
        b.Superellipsoid({0.1f, 0.12f, 0.1f}, 1, 1, 20, 30, BLACK, {{1.18f, 1.95f, z}});
    return b.Finish();
}

MeshData Teapot() {
    ShapeBuilder b;
    const glm::vec3 porcelain(0.9f, 0.92f, 0.98f), blue(0.2f, 0.35f, 0.8f);
    std::vector<glm::vec2> body;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        const float y = t * 1.6f;
        // The radius starts at 0.8, swells to 1.4 at a height of about 0.94 and narrows to about
        // 1.07 at the top, because the sine stops at 0.85 of its half wave.
        body.push_back({0.8f + 0.6f * Engine::Steady::Sin(t * glm::pi<float>() * 0.85f), y});
    }
    b.Lathe(body, 240, porcelain);
    std::vector<glm::vec2> lid;
    // Taking the lid's radius from the body's last point keeps the two edges together if the
    // body's curve is changed; the lid's height likewise starts at the body's 1.6.
    const float rim = body.back().x;
    for (int i = 0; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        lid.push_back({rim * (1.0f - t), 1.6f + 0.3f * Engine::Steady::Sin(t * glm::half_pi<float>())});
    }
    // A radius of exactly zero puts the last point on the axis, so the lid closes at its top.
    lid.back().x = 0;
    b.Lathe(lid, 240, blue);
    b.Superellipsoid({0.18f, 0.18f, 0.18f}, 1, 1, 30, 40, blue, {{0, 2.02f, 0}});
    // The spout starts 1.15 from the axis, inside the body, whose radius at that height is about
    // 1.28, so no gap shows at the joint.
    b.Tube({{1.15f, 0.55f, 0}, {1.6f, 0.85f, 0}, {1.85f, 1.35f, 0}, {2.05f, 1.6f, 0}}, 0.16f, 80, 32,
           porcelain);
    b.Tube({{-1.25f, 1.3f, 0}, {-1.75f, 1.25f, 0}, {-1.85f, 0.8f, 0}, {-1.3f, 0.45f, 0}}, 0.1f, 80, 24, blue);
    return b.Finish();
}

MeshData Barrel() {
    ShapeBuilder b;
    const glm::vec3 wood(0.56f, 0.35f, 0.17f), metal(0.3f, 0.3f, 0.33f);
    const float height = 2.6f;
    // The radius is 1 at both ends and 1.18 halfway up. The side, the lid and the hoops all use
    // this function, so they stay fitted to each other.
    auto radius = [&](float y) { return 1.0f + 0.18f * Engine::Steady::Sin(glm::pi<float>() * y / height); };
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= 100; ++i) {
        const float y = height * static_cast<float>(i) / 100.0f;
        profile.push_back({radius(y), y});
    }
    for (int i = 1; i <= 8; ++i) { // the lid, flat: sparse rings, so it is not most of the barrel
        // Counting starts at 1 because the side's last point is already the lid's outer edge; the
        // first ring here lies at 7/8 of that radius.
        const float t = static_cast<float>(i) / 8.0f;
        profile.push_back({radius(height) * (1.0f - t), height});
    }
    profile.back().x = 0;
    b.Lathe(profile, 240, wood);
    // The hoops follow the bulge: the middle one has a radius of 1.19, the outer two about 1.08.
    for (float y : {0.35f, 1.3f, 2.25f})
        b.Torus(radius(y) + 0.01f, 0.05f, 240, 16, metal, {{0, y, 0}});
    return b.Finish();
}

MeshData Gnome() {
    ShapeBuilder b;
    const glm::vec3 coat(0.2f, 0.42f, 0.82f), hat(0.86f, 0.12f, 0.12f), skin(0.96f, 0.76f, 0.62f),
        boots(0.35f, 0.2f, 0.1f);
    for (float x : {-0.35f, 0.35f})
        b.Superellipsoid({0.32f, 0.22f, 0.48f}, 1, 1, 40, 60, boots, {{x, 0.22f, -0.12f}}, 0.3f);
    std::vector<glm::vec2> body;
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        // The coat narrows from a radius of 0.9 at height 0.3 to 0.52 at height 1.65, and the sine
        // draws it in by a further 0.08 halfway up.
        body.push_back(
            {0.9f - 0.38f * t - 0.08f * Engine::Steady::Sin(t * glm::pi<float>()), 0.3f + 1.35f * t});
    }
    b.Lathe(body, 200, coat);
    b.Torus(0.8f, 0.06f, 200, 16, BLACK, {{0, 0.85f, 0}});
    b.Superellipsoid({0.45f, 0.45f, 0.45f}, 1, 1, 60, 90, skin, {{0, 1.98f, 0}});
    // The beard and nose lie on the -Z side, which is the one the game's camera sees.
    b.Superellipsoid({0.42f, 0.5f, 0.28f}, 1, 1, 60, 90, WHITE, {{0, 1.62f, -0.3f}, {-15, 0, 0}});
    b.Superellipsoid({0.13f, 0.13f, 0.13f}, 1, 1, 20, 30, skin, {{0, 1.95f, -0.45f}});
    std::vector<glm::vec2> cap;
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        // The hat starts at 2.2, below the top of the head at 2.43, and is wider than the head
        // from there up, so the head does not poke through.
        cap.push_back({0.55f * (1.0f - t), 2.2f + 1.3f * t});
    }
    b.Lathe(cap, 200, hat);
    return b.Finish();
}

MeshData Bicycle() {
    ShapeBuilder b;
    const glm::vec3 frame(0.08f, 0.62f, 0.58f), seat(0.35f, 0.2f, 0.1f);
    const float wheelY = 0.95f, wheelR = 0.88f;
    for (float x : {-1.35f, 1.35f}) {
        // The ring radius of 0.88 and the tube radius of 0.07 add up to `wheelY`, so the tyres
        // stand on y = 0. Change one and the others must follow.
        b.Torus(wheelR, 0.07f, 400, 24, BLACK, {{x, wheelY, 0}, {90, 0, 0}});
        b.Torus(wheelR - 0.1f, 0.025f, 300, 12, SILVER, {{x, wheelY, 0}, {90, 0, 0}});
        for (int s = 0; s < 16; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / 16.0f;
            // Spokes end on the centre line of the silver ring, 0.78 from the hub and 22.5 degrees
            // apart; spoke 4 points straight up and ends at height 1.73.
            const glm::vec3 hub(x, wheelY, 0), rim(x + (wheelR - 0.1f) * Engine::Steady::Cos(a),
                                                   wheelY + (wheelR - 0.1f) * Engine::Steady::Sin(a), 0);
            b.Tube({hub, rim}, 0.012f, 12, 8, SILVER);
        }
        b.Superellipsoid({0.08f, 0.08f, 0.12f}, 1, 1, 16, 24, SILVER, {{x, wheelY, 0}});
    }
    // The frame tubes share these points as their ends, so moving one point moves every tube that
    // meets there and the joints stay closed.
    const glm::vec3 rearHub(-1.35f, wheelY, 0), frontHub(1.35f, wheelY, 0), crank(-0.2f, 0.85f, 0),
        seatTop(-0.45f, 1.95f, 0), headTop(0.95f, 2.0f, 0), headLow(1.05f, 1.7f, 0);
    auto tube = [&](std::vector<glm::vec3> points, float r) { b.Tube(std::move(points), r, 60, 16, frame); };
    tube({crank, seatTop}, 0.06f);
    tube({seatTop, headTop}, 0.055f);
    tube({crank, headLow}, 0.065f);
    tube({crank, rearHub}, 0.04f);
    tube({seatTop, rearHub}, 0.04f);
    tube({headTop, headLow, frontHub}, 0.05f);
    b.Superellipsoid({0.3f, 0.07f, 0.13f}, 0.6f, 1, 30, 48, seat, {{-0.5f, 2.08f, 0}});
    b.Tube({{0.9f, 2.2f, -0.45f}, {0.95f, 2.22f, 0}, {0.9f, 2.2f, 0.45f}}, 0.035f, 60, 12, SILVER);
    b.Tube({headTop, {0.93f, 2.2f, 0}}, 0.04f, 20, 12, SILVER);
    b.Torus(0.2f, 0.03f, 80, 12, SILVER, {crank, {90, 0, 0}});
    // Mudguards over both wheels and a basket on the front carrier: the surfaces a spray lingers on.
    const glm::vec3 guard(0.85f, 0.85f, 0.82f), wicker(0.72f, 0.52f, 0.28f);
    for (float x : {-1.35f, 1.35f}) {
        std::vector<glm::vec3> arc;
        for (int i = 0; i <= 10; ++i) {
            // The angles run from 20 to 160 degrees in steps of 14, so i = 5 is the top of the
            // wheel. The arc's radius of 0.98 lies just outside the tyre's outer edge at 0.95.
            const float a = glm::radians(20.0f + 140.0f * static_cast<float>(i) / 10.0f);
            arc.push_back({x + (wheelR + 0.1f) * Engine::Steady::Cos(a),
                           wheelY + (wheelR + 0.1f) * Engine::Steady::Sin(a), 0});
        }
        // The last triple stretches the tube 2.2 times in z, which makes the guard wider than the
        // tyre. As the arc lies in the plane z = 0, the stretch leaves it centred on the wheel.
        b.Tube(arc, 0.06f, 160, 24, guard, {{0, 0, 0}, {0, 0, 0}, {1, 1, 2.2f}});
    }
    b.Superellipsoid({0.32f, 0.24f, 0.36f}, 0.25f, 0.25f, 90, 160, wicker, {{1.45f, 2.05f, 0}});
    return b.Finish();
}

MeshData Hydrant() {
    ShapeBuilder b;
    const glm::vec3 red(0.86f, 0.13f, 0.1f), brass(0.95f, 0.74f, 0.2f);
    // Foot flange, barrel, collar and dome in one profile, open underneath.
    std::vector<glm::vec2> corners = {{0.66f, 0},     {0.66f, 0.1f},  {0.5f, 0.16f},  {0.46f, 0.26f},
                                      {0.46f, 1.42f}, {0.58f, 1.46f}, {0.58f, 1.58f}, {0.5f, 1.62f}};
    // Starts at 1 because the last corner above, radius 0.5 at height 1.62, is already the dome's
    // lower edge.
    for (int i = 1; i <= 8; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) / 8.0f;
        corners.push_back({0.5f * Engine::Steady::Cos(a), 1.62f + 0.36f * Engine::Steady::Sin(a)});
    }
    // The corners are very unevenly spaced. Spread by length, the straight barrel, 1.16 of about
    // 2.55 in total, gets some 68 of the 150 points instead of only its two ends.
    b.Lathe(EvenProfile(corners, 150), 220, red);
    b.Superellipsoid({0.14f, 0.1f, 0.14f}, 0.3f, 0.3f, 20, 40, brass, {{0, 2.04f, 0}});
    // Two hose outlets at the sides and the big pumper outlet at the front, each with its cap.
    for (float side : {-1.0f, 1.0f}) {
        // Turned on its side, the outlet runs from 0.32 to 0.72 off the axis: its inner end is
        // hidden in the barrel of radius 0.46, and its outer end reaches into the cap, which
        // starts at 0.67.
        b.Superellipsoid({0.17f, 0.2f, 0.17f}, 0.3f, 1, 40, 60, red, {{side * 0.52f, 1.05f, 0}, {0, 0, 90}});
        b.Superellipsoid({0.21f, 0.07f, 0.21f}, 0.3f, 0.45f, 30, 48, brass,
                         {{side * 0.74f, 1.05f, 0}, {0, 0, 90}});
    }
    b.Superellipsoid({0.24f, 0.2f, 0.24f}, 0.3f, 1, 40, 60, red, {{0, 0.95f, -0.52f}, {90, 0, 0}});
    b.Superellipsoid({0.28f, 0.08f, 0.28f}, 0.3f, 0.45f, 30, 48, brass, {{0, 0.95f, -0.76f}, {90, 0, 0}});
    return b.Finish();
}

MeshData PiggyBank() {
    ShapeBuilder b;
    const glm::vec3 pink(0.98f, 0.62f, 0.72f), snout(0.93f, 0.45f, 0.58f);
    b.Superellipsoid({1.35f, 0.95f, 0.95f}, 1, 1, 120, 200, pink, {{0, 1.3f, 0}}, 0.22f);
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.5f, 0.5f})
            b.Superellipsoid({0.2f, 0.3f, 0.2f}, 0.4f, 1, 30, 40, pink, {{x, 0.3f, z}}, 0.3f);
    b.Superellipsoid({0.34f, 0.18f, 0.34f}, 0.35f, 1, 40, 60, snout, {{1.36f, 1.32f, 0}, {0, 0, 90}});
    for (float z : {-0.11f, 0.11f})
        b.Superellipsoid({0.03f, 0.08f, 0.05f}, 1, 1, 12, 16, BLACK, {{1.54f, 1.32f, z}});
    for (float z : {-0.36f, 0.36f}) {
        b.Superellipsoid({0.08f, 0.09f, 0.08f}, 1, 1, 16, 24, BLACK, {{1.12f, 1.72f, z}});
        // The tilt changes sign with the side, so the two ears mirror each other.
        b.Superellipsoid({0.26f, 0.32f, 0.06f}, 1, 1, 40, 60, snout,
                         {{0.78f, 2.12f, z * 1.25f}, {z > 0 ? 20.0f : -20.0f, 0, -25}});
    }
    // A curly tail at the back and the coin slot on top.
    std::vector<glm::vec3> tail;
    for (int i = 0; i <= 12; ++i) {
        // One and a half turns over the tail's length. Taking 0.14 off z makes the curl start on
        // the body's midline, as the cosine is 1 at t = 0.
        const float t = static_cast<float>(i) / 12.0f, a = t * glm::two_pi<float>() * 1.5f;
        tail.push_back({-1.3f - 0.45f * t, 1.45f + 0.14f * Engine::Steady::Sin(a),
                        0.14f * Engine::Steady::Cos(a) - 0.14f});
    }
    b.Tube(tail, 0.05f, 90, 16, snout);
    // The slot's centre lies just under the body's top at 2.25, so that its upper part shows above
    // the surface.
    b.Superellipsoid({0.34f, 0.05f, 0.05f}, 0.2f, 0.2f, 12, 40, BLACK, {{-0.15f, 2.24f, 0}});
    return b.Finish();
}

// A new shape needs an entry here to be found. The table is made on first use, and the map keeps
// the names in alphabetical order.
const std::map<std::string, std::function<MeshData()>>& Builders() {
    static const std::map<std::string, std::function<MeshData()>> builders = {
        {"car", Car},     {"duck", Duck},       {"teapot", Teapot},   {"barrel", Barrel},
        {"gnome", Gnome}, {"bicycle", Bicycle}, {"hydrant", Hydrant}, {"piggy", PiggyBank}};
    return builders;
}

} // namespace

// Collected once from the table, in its order: barrel, bicycle, car and so on. The returned
// reference stays valid for the rest of the program.
const std::vector<std::string>& LevelShapes::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [name, _] : Builders())
            n.push_back(name);
        return n;
    }();
    return names;
}

std::optional<MeshData> LevelShapes::Build(const std::string& name, float size) {
    auto it = Builders().find(name);
    if (it == Builders().end())
        return std::nullopt;
    // The name is checked before this point, so an unknown one costs no mesh generation.
    MeshData mesh = it->second();
    // The size applies to the largest extent, which may be the height: the barrel is 2.6 high and
    // less than that across, so its height becomes `size`.
    mesh.FitOnGround(size);
    return mesh;
}

} // namespace App

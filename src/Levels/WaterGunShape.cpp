// The water gun's parts.
#include "Levels/WaterGunShape.h"

#include "Levels/ShapeBuilder.h"

#include <cmath>
#include <vector>

namespace App {

namespace {

const glm::vec3 WATER_BLUE(0.3f, 0.7f, 1.0f);
const glm::vec3 DARK(0.16f, 0.18f, 0.24f);

// A lathe profile along the gun's forward axis: (radius, distance) pairs, closed at both ends.
std::vector<glm::vec2> Barrel(float radius, float from, float to) {
    return {
        {0, from}, {radius * 0.8f, from}, {radius, from + 0.01f}, {radius, to - 0.01f}, {radius * 0.8f, to},
        {0, to}};
}

} // namespace

MeshData WaterGunShape::Build(const WaterGunPaint& paint) {
    ShapeBuilder b;
    // Body: a chunky rounded box along +Z with a bright band round its middle.
    b.Superellipsoid({0.12f, 0.12f, 0.3f}, 0.35f, 0.4f, 28, 40, paint.body, {{0, 0, 0.0f}});
    b.Torus(0.13f, 0.02f, 32, 10, paint.trim, {{0, 0, 0.1f}, {90, 0, 0}, {0.95f, 1.0f, 1.0f}});
    // Tank: a round blue bottle on the back of the body, with a cap.
    b.Superellipsoid({0.095f, 0.08f, 0.13f}, 0.7f, 1.0f, 24, 32, WATER_BLUE, {{0, 0.16f, -0.17f}});
    b.Superellipsoid({0.04f, 0.035f, 0.04f}, 0.5f, 1.0f, 10, 16, paint.trim, {{0, 0.245f, -0.14f}});
    // Nozzle: a long barrel out of the front with a pump grip round it and a bright tip ring.
    b.Lathe(Barrel(0.042f, 0.25f, MUZZLE.z), 24, paint.nozzle, {{0, MUZZLE.y, 0}, {90, 0, 0}});
    b.Superellipsoid({0.065f, 0.06f, 0.09f}, 0.45f, 1.0f, 16, 24, paint.nozzle,
                     {{0, MUZZLE.y - 0.02f, 0.4f}});
    b.Torus(0.042f, 0.016f, 24, 8, paint.trim, {{0, MUZZLE.y, MUZZLE.z}, {90, 0, 0}});
    // Grip, raked back, and the trigger in its guard.
    b.Superellipsoid({0.065f, 0.17f, 0.085f}, 0.5f, 0.5f, 20, 24, paint.nozzle,
                     {{0, -0.2f, -0.16f}, {-18, 0, 0}});
    b.Superellipsoid({0.025f, 0.06f, 0.022f}, 0.6f, 0.6f, 10, 12, DARK, {{0, -0.15f, -0.01f}, {-10, 0, 0}});
    b.Torus(0.075f, 0.013f, 24, 8, paint.nozzle, {{0, -0.15f, -0.04f}, {0, 0, 90}, {1.0f, 1.0f, 0.8f}});
    return b.Finish();
}

std::shared_ptr<Engine::Mesh> WaterGunShape::Mesh(const WaterGunPaint& paint) {
    MeshData data = Build(paint);
    std::vector<glm::vec4> colours;
    colours.reserve(data.albedo.size());
    for (const glm::vec3& c : data.albedo)
        colours.emplace_back(c, 1.0f);
    auto mesh = std::make_shared<Engine::Mesh>("WaterGun");
    mesh->SetPositions(std::move(data.positions));
    mesh->SetNormals(std::move(data.normals));
    mesh->SetIndices(std::move(data.indices));
    mesh->SetColors(colours);
    return mesh;
}

} // namespace App

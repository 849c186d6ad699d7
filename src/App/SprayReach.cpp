// Aiming at every vertex from the play field's camera and gun, as the turntable turns.
#include "App/SprayReach.h"

#include "App/PlayField.h"
#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "Engine/Base/SteadyMath.h"
#include "Engine/Physics/CollisionMesh.h"
#include "Game/CameraFit.h"
#include "Game/Cleaner.h"
#include "Game/PlayerController.h"
#include "Levels/LevelShapes.h"
#include "Levels/WaterGunShape.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <unordered_map>

namespace App {

namespace {

// Simulates aiming at a mesh vertex by vertex and counts those the water gets to. For each
// turntable angle Measure turns the camera instead of the object, follows one ray from the eye to
// an aim point and a second from the muzzle to a landing point, and marks vertices near the
// landing with the help of VertexGrid. CheckLevels runs this on the levels in order and uses the
// counts to refuse, warn or pass. The cleaning radius must be positive because the grid divides by
// half of it.
static_assert(PlayField::CLEANING_RADIUS > 0);
constexpr glm::vec3 UP{0, 1, 0};

// The vertices bucketed in cubes of `cell`, for the ones near a point.
class VertexGrid {
public:
    // Keeps a reference to `positions`, not a copy, so the vector must outlive the grid and stay
    // unchanged.
    VertexGrid(const std::vector<glm::vec3>& positions, float cell) : m_Positions(positions), m_Cell(cell) {
        for (size_t i = 0; i < positions.size(); ++i)
            m_Cells[Key(Cell(positions[i]))].push_back(static_cast<uint32_t>(i));
    }

    // Looks only in the cubes that the sphere's bounding box touches. With cells of 0.1, a radius
    // of 0.1 and x = 0.25, that is cells 1 to 3 on the x axis. The cubes reach past the sphere,
    // hence the distance test.
    template <class F> void ForEachWithin(glm::vec3 point, float radius, F&& visit) const {
        const glm::ivec3 lo = Cell(point - glm::vec3(radius)), hi = Cell(point + glm::vec3(radius));
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int z = lo.z; z <= hi.z; ++z) {
                    auto it = m_Cells.find(Key({x, y, z}));
                    if (it == m_Cells.end())
                        continue;
                    for (uint32_t i : it->second)
                        if (glm::distance(m_Positions[i], point) <= radius)
                            visit(i);
                }
    }

private:
    // Rounding down before the integer conversion keeps cells equal in size across zero: -0.3
    // falls in cell -1, where truncation would put it in 0.
    glm::ivec3 Cell(glm::vec3 p) const { return glm::ivec3(glm::floor(p / m_Cell)); }
    // Packs 21 bits per axis into one key; -1 becomes 0x1fffff. Cells 2^21 apart share a key, and
    // the distance test in ForEachWithin drops such strangers.
    static uint64_t Key(glm::ivec3 c) {
        auto part = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1fffff); };
        return part(c.x) | part(c.y) << 21 | part(c.z) << 42;
    }

    const std::vector<glm::vec3>& m_Positions;
    float m_Cell;
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_Cells;
};

// Where a ray lands on the object, unless the ground (y = 0) takes it first or it misses.
std::optional<glm::vec3> Landing(const Engine::CollisionMesh& object, glm::vec3 origin, glm::vec3 direction) {
    const auto hit = object.Raycast(origin, direction, PlayerController::RAY_LENGTH);
    if (!hit)
        return std::nullopt;
    // From a height of 2 with direction.y = -0.5 the ray meets the ground at distance 4, so a hit
    // at 5 is rejected. A hit exactly at ground level still counts.
    if (direction.y < 0 && origin.y >= 0 && -origin.y / direction.y < hit->distance)
        return std::nullopt;
    // Needs a direction of unit length, which both calls in Measure provide.
    return origin + direction * hit->distance;
}

std::string Percent(float share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(share) * 100.0);
    return text;
}

} // namespace

// A mesh without vertices counts as winnable, since 0 >= 0.
bool SprayReach::Winnable() const {
    return static_cast<double>(reached) >=
           static_cast<double>(vertices) * static_cast<double>(Cleaner::WIN_FRACTION);
}

SprayReach SprayReach::Measure(const MeshData& mesh, float rotationSpeed, float aspect) {
    SprayReach reach;
    reach.vertices = mesh.VertexCount();
    if (reach.vertices == 0)
        return reach;
    const auto object = Engine::CollisionMesh::Build({mesh.positions, mesh.indices});
    const glm::quat rest =
        glm::quatLookAtLH(glm::normalize(PlayField::RIG_LOOKS_AT - PlayField::RIG_POSITION), UP);
    const glm::vec3 restEye =
        CameraFit::FramingPosition(CameraFit::SweptRims(mesh.positions), rest, PlayField::SPRAY_FOV, aspect,
                                   PlayField::FIT_VIEWPORT_MIN, PlayField::FIT_VIEWPORT_MAX);
    const float radius = PlayField::CLEANING_RADIUS;
    const VertexGrid grid(mesh.positions, radius / 2);
    const float tanV = Engine::Steady::Tan(glm::radians(PlayField::SPRAY_FOV) / 2), tanH = tanV * aspect;
    const glm::vec3 muzzle = PlayField::GUN_SCALE * WaterGunShape::MUZZLE;
    // One flag per vertex, so a vertex wetted by several aims is counted once.
    std::vector<char> reached(reach.vertices, 0);
    const int angles = rotationSpeed == 0 ? 1 : TURNTABLE_ANGLES;
    // With 24 angles the step is 15 degrees and the last is 345, so the starting view is not
    // measured twice.
    for (int a = 0; a < angles; ++a) {
        // The object turned by the angle is the camera turned the other way about the turntable's axis.
        const glm::quat turn =
            Engine::Steady::AngleAxis(-glm::two_pi<float>() * static_cast<float>(a) / angles, UP);
        const glm::quat view = turn * rest;
        const glm::quat toView = glm::inverse(view);
        const glm::vec3 eyeAtRest = turn * restEye;
        for (size_t i = 0; i < reach.vertices; ++i) {
            const glm::vec3 p = mesh.positions[i];
            // Skips vertices already reached and those facing away from the undrifted eye.
            if (reached[i] || glm::dot(mesh.normals[i], eyeAtRest - p) <= 0)
                continue;
            // In the left-handed view space +z points ahead, so a z of zero or less is level with
            // or behind the camera.
            const glm::vec3 local = toView * (p - eyeAtRest);
            if (local.z <= 0)
                continue;
            const glm::vec2 screen(local.x / (local.z * tanH),
                                   local.y / (local.z * tanV)); // -1..1 across the view
            // A vertex outside the view cannot be aimed at, but the splash of another aim may
            // still mark it.
            if (std::abs(screen.x) > 1 || std::abs(screen.y) > 1)
                continue;
            const glm::vec3 eye = eyeAtRest + view * glm::vec3(screen * PlayField::CAMERA_DRIFT, 0);
            // If something stands in front of the vertex, the aim point is on that obstacle, and
            // the gun is still tried from there.
            const auto aim = Landing(*object, eye, glm::normalize(p - eye));
            if (!aim)
                continue;
            const glm::vec3 gun = eye + view * PlayField::GUN_POSITION;
            const glm::vec3 toAim = *aim - gun;
            // Too short a vector cannot be normalised; the squared limit of 1e-12 means a length
            // of 1e-6.
            if (glm::dot(toAim, toAim) < 1e-12f)
                continue;
            const glm::vec3 spray = glm::normalize(toAim);
            // The spray leaves the muzzle parallel to the line from gun to aim, so a muzzle off
            // that line puts the water beside the aim point.
            const auto land = Landing(*object, gun + glm::quatLookAtLH(spray, UP) * muzzle, spray);
            if (!land)
                continue;
            // With a radius of 0.4, the vertex aimed at may be 0.4 from the landing, while other
            // vertices must be within 0.2.
            if (glm::distance(*land, p) <= radius)
                reached[i] = 1;
            grid.ForEachWithin(*land, radius / 2, [&](uint32_t j) { reached[j] = 1; });
        }
    }
    for (char r : reached)
        reach.reached += r != 0 ? 1 : 0;
    return reach;
}

std::string SprayReach::Describe() const {
    return Percent(UnreachableShare()) + " of its " + std::to_string(vertices) +
           " vertices are out of the spray's reach";
}

std::string SprayReach::Refusal() const {
    return Describe() + ", so it can never be " + Percent(Cleaner::WIN_FRACTION) + " clean";
}

// Divides by the reachable share, so some of the mesh must be reachable. CheckLevels calls it only
// for winnable levels.
std::string SprayReach::Cost() const {
    return "the win needs " + Percent(Cleaner::WIN_FRACTION / (1.0f - UnreachableShare())) +
           " of what the spray reaches";
}

// Stops at the first level that cannot be won; later ones are then not measured.
void SprayReach::CheckLevels(const LevelCatalogue& levels, const std::filesystem::path& file) {
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelEntry& level = levels.levels[i];
        std::optional<MeshData> shape;
        if (!level.modelMesh && level.rotationSpeed == 0)
            shape = LevelShapes::Build(level.shape, level.size);
        const MeshData* mesh = level.modelMesh ? level.modelMesh.get() : shape ? &*shape : nullptr;
        if (mesh == nullptr)
            continue; // a built-in shape on a turning turntable: made to be reached
        const SprayReach reach = Measure(*mesh, level.rotationSpeed);
        // The index counts from zero, and the closing quote comes with the second half: field
        // 'levels[2].model' names the third level.
        const std::string field =
            file.string() + ": field 'levels[" + std::to_string(i) + "]." +
            (level.modelMesh ? "model': " + level.model : "rotationSpeed': shape " + level.shape);
        if (!reach.Winnable())
            throw Engine::SettingsError(field + ": " + reach.Refusal());
        // An accepted share of 0.03 warns only above 0.035.
        if (reach.WorthAWarning(level.outOfReach))
            Engine::LogWarning(field + ": " + reach.Describe() + ": " + reach.Cost() +
                                   " (the level's 'outOfReach' accepts a share)",
                               "Levels");
    }
}

} // namespace App

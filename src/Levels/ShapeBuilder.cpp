// Parametric parts for the level meshes.
#include "Levels/ShapeBuilder.h"

#include "Engine/Base/SteadyMath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace App {

namespace {
// A power with a fractional exponent is not defined for negative bases, so the size is raised and
// the sign put back: x = -0.25 with e = 0.5 gives -0.5.
float SignedPow(float x, float e) {
    return std::copysign(Engine::Steady::Pow(std::abs(x), e), x);
}

// Applied to a point from right to left: scale, then the turns about z, x and y, then the move.
// Scaling therefore acts along the part's own axes, before any turn.
glm::mat4 PoseMatrix(const PartPose& pose) {
    glm::mat4 m = glm::translate(glm::mat4(1), pose.position);
    const glm::vec3 r = glm::radians(pose.eulerDegrees);
    m *= glm::mat4_cast(Engine::Steady::AngleAxis(r.y, glm::vec3(0, 1, 0)) *
                        Engine::Steady::AngleAxis(r.x, glm::vec3(1, 0, 0)) *
                        Engine::Steady::AngleAxis(r.z, glm::vec3(0, 0, 1)));
    return glm::scale(m, pose.scale);
}

// Point at t from 0 to 1 on a smooth curve through all of `p`, which needs at least two points.
// Each segment takes an equal share of t whatever its length: with four points, t = 0.5 gives
// scaled = 1.5, halfway between p[1] and p[2].
glm::vec3 CatmullRom(const std::vector<glm::vec3>& p, float t) {
    const float scaled = t * static_cast<float>(p.size() - 1);
    // At t = 1 the cast gives the last point, which starts no segment. The clamp steps back one,
    // and f becomes 1, so the curve ends exactly on the last point.
    const int i = std::clamp(static_cast<int>(scaled), 0, static_cast<int>(p.size()) - 2);
    const float f = scaled - static_cast<float>(i);
    const glm::vec3& p1 = p[static_cast<size_t>(i)];
    const glm::vec3& p2 = p[static_cast<size_t>(i + 1)];
    // The end segments lack a neighbour, so one is made by extending the segment in a straight
    // line: points at 2 and 5 give 2 * 2 - 5 = -1.
    const glm::vec3 p0 = i > 0 ? p[static_cast<size_t>(i - 1)] : p1 * 2.0f - p2;
    const glm::vec3 p3 = i + 2 < static_cast<int>(p.size()) ? p[static_cast<size_t>(i + 2)] : p2 * 2.0f - p1;
    const float f2 = f * f, f3 = f2 * f;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f3);
}
} // namespace

// Samples surface(u, v) in rows along u and columns around v, and appends the result to the mesh.
// The columns always close into a ring; the rows do so only with wrapRows. Triangles face the side
// of the cross product of the u direction with the v direction, so a surface must run so that this
// points outwards.
void ShapeBuilder::Grid(const Surface& surface, int rows, int columns, bool poleStart, bool poleEnd,
                        bool wrapRows, const glm::vec3& color, const PartPose& pose) {
    const glm::mat4 m = PoseMatrix(pose);
    // Earlier parts may already be in the mesh, so every index of this one is shifted by their
    // vertex count.
    const uint32_t base = static_cast<uint32_t>(m_Mesh.positions.size());
    const int rowCount = wrapRows ? rows : rows + 1;
    std::vector<uint32_t> rowStart(static_cast<size_t>(rowCount));
    auto add = [&](float u, float v) {
        m_Mesh.positions.push_back(glm::vec3(m * glm::vec4(surface(u, v), 1)));
        m_Mesh.albedo.push_back(color);
    };
    for (int r = 0; r < rowCount; ++r) {
        const float u = static_cast<float>(r) / static_cast<float>(rows);
        // Starts are stored because a pole row holds one vertex and the others `columns`, so r *
        // columns would be wrong after a pole.
        rowStart[static_cast<size_t>(r)] = static_cast<uint32_t>(m_Mesh.positions.size()) - base;
        const bool pole = (r == 0 && poleStart) || (r == rows && poleEnd);
        if (pole) {
            add(u, 0);
            continue;
        }
        // Stops before v = 1, as that column would repeat v = 0. The index function joins the seam
        // instead: with 8 columns, c + 1 = 8 becomes 0.
        for (int c = 0; c < columns; ++c)
            add(u, static_cast<float>(c) / static_cast<float>(columns));
    }
    auto index = [&](int r, int c) -> uint32_t {
        // With wrapped rows the row after the last is row 0 again, for which no second set of
        // vertices was made.
        r = wrapRows ? r % rows : r;
        const bool pole = (r == 0 && poleStart) || (r == rows && poleEnd);
        return base + rowStart[static_cast<size_t>(r)] + (pole ? 0u : static_cast<uint32_t>(c % columns));
    };
    auto& idx = m_Mesh.indices;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const uint32_t a = index(r, c), b = index(r, c + 1), d = index(r + 1, c), e = index(r + 1, c + 1);
            // On a pole row both corners are the same vertex, and the triangle would have no area.
            // Each cell beside a pole thus gives one triangle, and each other cell two.
            if (a != b) {
                idx.insert(idx.end(), {a, d, b});
            }
            if (d != e) {
                idx.insert(idx.end(), {b, d, e});
            }
        }
    }
}

void ShapeBuilder::Superellipsoid(const glm::vec3& radii, float e1, float e2, int rings, int segments,
                                  const glm::vec3& color, const PartPose& pose, float openBottom) {
    Grid(
        [=](float u, float v) {
            // Latitude runs from the bottom, -90 degrees, to the top, 90. With openBottom = 0.25
            // it starts at (0.25 - 0.5) * 180 = -45 degrees, so the part below is missing. The
            // bottom then is an open ring, and only openBottom <= 0 closes it with a pole.
            const float lat = (openBottom + u * (1.0f - openBottom) - 0.5f) * glm::pi<float>();
            const float lon = v * glm::two_pi<float>();
            const float cl = SignedPow(Engine::Steady::Cos(lat), e1);
            return glm::vec3(radii.x * cl * SignedPow(Engine::Steady::Cos(lon), e2),
                             radii.y * SignedPow(Engine::Steady::Sin(lat), e1),
                             radii.z * cl * SignedPow(Engine::Steady::Sin(lon), e2));
        },
        rings, segments, openBottom <= 0, true, false, color, pose);
}

// Turns the profile, x as radius and y as height, around the y axis. An outer wall must be listed
// from bottom to top for its faces to point outwards. An end closes to a point only when its
// radius is exactly 0; otherwise it stays open.
void ShapeBuilder::Lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec3& color,
                         const PartPose& pose) {
    if (profile.size() < 2)
        return;
    const int rows = static_cast<int>(profile.size()) - 1;
    Grid(
        [&profile, rows](float u, float v) {
            // Grid hands over u = r / rows, and rounding recovers the row r. Plain truncation
            // could land one point too low when the division came out slightly small.
            const glm::vec2 p = profile[static_cast<size_t>(std::lround(u * static_cast<float>(rows)))];
            const float a = v * glm::two_pi<float>();
            return glm::vec3(p.x * Engine::Steady::Cos(a), p.y, p.x * Engine::Steady::Sin(a));
        },
        rows, segments, profile.front().x == 0, profile.back().x == 0, false, color, pose);
}

void ShapeBuilder::Torus(float majorRadius, float minorRadius, int rings, int sides, const glm::vec3& color,
                         const PartPose& pose) {
    Grid(
        [=](float u, float v) {
            const float a = u * glm::two_pi<float>(), b = v * glm::two_pi<float>();
            const float r = majorRadius + minorRadius * Engine::Steady::Cos(b);
            // The minus sign makes the ring's cross section run downwards from its outer edge,
            // which turns the faces outwards in Grid's winding.
            return glm::vec3(r * Engine::Steady::Cos(a), -minorRadius * Engine::Steady::Sin(b),
                             r * Engine::Steady::Sin(a));
        },
        rings, sides, false, false, true, color, pose);
}

void ShapeBuilder::Tube(const std::vector<glm::vec3>& points, float radius, int rows, int sides,
                        const glm::vec3& color, const PartPose& pose) {
    if (points.size() < 2)
        return;
    // A frame along the curve that does not twist: carried from row to row.
    std::vector<glm::vec3> centres, normals, binormals;
    glm::vec3 previousNormal(0);
    for (int r = 0; r <= rows; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rows);
        const glm::vec3 p = CatmullRom(points, t);
        // The tangent is taken from two points just before and after t. At the curve's ends the
        // clamp leaves only one side, which still gives a direction.
        const glm::vec3 q = CatmullRom(points, std::min(1.0f, t + 1e-3f));
        const glm::vec3 back = CatmullRom(points, std::max(0.0f, t - 1e-3f));
        const glm::vec3 tangent = glm::normalize(q - back);
        // The first normal is perpendicular to the tangent and a helper axis. The x axis replaces
        // y when the curve starts nearly vertical, as the cross product would shrink towards zero.
        // Later rows take the previous normal and remove its part along the new tangent.
        glm::vec3 n =
            r == 0 ? glm::cross(tangent, std::abs(tangent.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0))
                   : previousNormal - tangent * glm::dot(previousNormal, tangent);
        n = glm::normalize(n);
        previousNormal = n;
        centres.push_back(p);
        normals.push_back(n);
        binormals.push_back(glm::normalize(glm::cross(n, tangent))); // keeps the winding outwards
    }
    // Rows 0 and rows+2 are the closing poles; the body runs between them.
    const int total = rows + 2;
    Grid(
        [&, total](float u, float v) {
            // With rows = 10 there are 11 centres and total = 12: row 0 and row 12 are poles, and
            // rows 1 to 11 use centres 0 to 10. Each pole shares its centre with the ring next to
            // it, so the ends are flat discs.
            const int r = static_cast<int>(std::lround(u * static_cast<float>(total)));
            if (r == 0)
                return centres.front();
            if (r == total)
                return centres.back();
            const size_t i = static_cast<size_t>(r - 1);
            const float a = v * glm::two_pi<float>();
            return centres[i] +
                   radius * (Engine::Steady::Cos(a) * normals[i] + Engine::Steady::Sin(a) * binormals[i]);
        },
        total, sides, true, true, false, color, pose);
}

// Call this once, after the last part: the normals are computed for the whole mesh, which is then
// moved out of the builder.
MeshData ShapeBuilder::Finish() {
    m_Mesh.ComputeNormals(); // the winding faces outwards for every part above
    return std::move(m_Mesh);
}

} // namespace App

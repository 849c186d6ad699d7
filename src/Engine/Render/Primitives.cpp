// Mesh builders.
#include "Engine/Render/Primitives.h"

#include "Engine/Base/SteadyMath.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Builds simple meshes as positions, normals and triangle indices. The flat shapes lay one or more
// grids into a Builder, while the sphere and the tube push their rings of vertices directly; Build
// then moves the arrays into a new Mesh, so a Builder serves for one mesh. Throughout, a
// triangle's corners are ordered so that the cross product of its first edge and the edge to its
// third corner points to the front.
struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;

    // A grid on the face with normal n; u and v span it (cross(v, u) == n, so the triangles are clockwise
    // seen from the front).
    void Grid(const glm::vec3& origin, const glm::vec3& u, const glm::vec3& v, const glm::vec3& n,
              int divisions) {
        // At least one division, since the count divides the coordinates below.
        divisions = std::max(1, divisions);
        // Indices start after the vertices already present, so several grids can share one
        // Builder: with one division, the cube's second face starts at vertex 4.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        const uint32_t row = static_cast<uint32_t>(divisions + 1);
        for (int j = 0; j <= divisions; ++j)
            for (int i = 0; i <= divisions; ++i) {
                const float s = static_cast<float>(i) / static_cast<float>(divisions);
                const float t = static_cast<float>(j) / static_cast<float>(divisions);
                positions.push_back(origin + u * s + v * t);
                normals.push_back(n);
            }
        for (uint32_t j = 0; j < static_cast<uint32_t>(divisions); ++j)
            for (uint32_t i = 0; i < static_cast<uint32_t>(divisions); ++i) {
                const uint32_t a = base + j * row + i; // (s, t)
                const uint32_t b = a + row;            // (s, t + 1)
                const uint32_t c = b + 1;              // (s + 1, t + 1)
                const uint32_t d = a + 1;              // (s + 1, t)
                // Both triangles share the diagonal a to c. One division from base 0 has a row of
                // 2 and gives 0, 2, 3 and 0, 3, 1.
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
    }

    std::shared_ptr<Mesh> Build(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetPositions(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};
} // namespace

std::shared_ptr<Mesh> Primitives::Quad(float width, float height, int divisions) {
    Builder b;
    // The grid starts at the lower left corner, which centres the quad on the origin. cross(+Y,
    // +X) is -Z, so the front faces -Z.
    b.Grid({-width / 2, -height / 2, 0}, {width, 0, 0}, {0, height, 0}, {0, 0, -1}, divisions);
    return b.Build("Quad");
}

std::shared_ptr<Mesh> Primitives::Plane(float size, int divisions) {
    Builder b;
    // u = +X, v = +Z: cross(v, u) = +Y, so the top is the front.
    b.Grid({-size / 2, 0, -size / 2}, {size, 0, 0}, {0, 0, size}, {0, 1, 0}, divisions);
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Primitives::Cube(float size, int divisions) {
    Builder b;
    const float h = size / 2;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 v = axes[(axis + 1) % 3];
            // Taking u from n and v keeps cross(v, u) equal to n on all six faces: for +X, v is +Y
            // and u is +Z; for -X, u turns to -Z and the winding turns with it.
            const glm::vec3 u = glm::cross(n, v);
            // Starts at the face's corner, for example (0.5, -0.5, -0.5) on the +X face at size 1.
            // Faces share no vertices, so each keeps its flat normal along the edges.
            b.Grid(n * h - u * h - v * h, u * size, v * size, n, divisions);
        }
    return b.Build("Cube");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    // Fewer than three segments or two rings would enclose no volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    const float pi = 3.14159265359f;
    for (int r = 0; r <= rings; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's place at a full turn, so each row has segments +
        // 1 vertices and the index code needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(Steady::Sin(theta) * Steady::Cos(phi), Steady::Cos(theta),
                              Steady::Sin(theta) * Steady::Sin(phi));
            b.positions.push_back(n * radius);
            b.normals.push_back(n);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Here a and d lie on ring r, with b2 and c below them on the next ring.
            const uint32_t a = r * row + s, b2 = a + row, c = b2 + 1, d = a + 1;
            for (glm::uvec3 tri : {glm::uvec3(a, b2, c), glm::uvec3(a, c, d)}) {
                const glm::vec3 pa = b.positions[tri.x], pb = b.positions[tri.y], pc = b.positions[tri.z];
                // The length of this vector is twice the triangle's area. In the top row a and d
                // meet at the pole, so (a, c, d) collapses; in the bottom row b2 and c meet, so
                // (a, b2, c) does.
                const glm::vec3 face = glm::cross(pb - pa, pc - pa);
                if (glm::dot(face, face) < 1e-12f)
                    continue; // the degenerate triangles at the poles
                // The sphere is centred on the origin, so the sum of the corners points outwards.
                // A face vector against it means the wrong winding, and swapping two corners
                // reverses it.
                if (glm::dot(face, pa + pb + pc) < 0)
                    std::swap(tri.y, tri.z); // outwards is the front
                b.indices.insert(b.indices.end(), {tri.x, tri.y, tri.z});
            }
        }
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::TaperedTube(float startRadius, float endRadius, float length, int segments,
                                              int rows) {
    segments = std::max(3, segments);
    rows = std::max(1, rows);
    Builder b;
    const float pi = 3.14159265359f;
    // The outward normal leans back along the axis by the slope of the side.
    const float slope = length > 0 ? (startRadius - endRadius) / length : 0.0f;
    for (int r = 0; r <= rows; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rows);
        // The radius changes linearly from z = 0 to z = length. Only the side is built; both ends
        // stay open.
        const float radius = startRadius + (endRadius - startRadius) * t;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 around(Steady::Cos(phi), Steady::Sin(phi), 0);
            b.positions.push_back(around * radius + glm::vec3(0, 0, length * t));
            // Narrowing from 2 to 1 over a length of 1 gives slope 1, so at phi 0 the normal is
            // (1, 0, 1) scaled to about (0.71, 0, 0.71). Equal radii give a purely radial normal.
            b.normals.push_back(glm::normalize(around + glm::vec3(0, 0, slope)));
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // c is the vertex one row further along the axis, d the next one around and e the one
            // diagonally opposite. With three segments a row has 4 vertices, so the first cell
            // gives 0, 1, 5 and 0, 5, 4.
            const uint32_t a = r * row + s, c = a + row, d = a + 1, e = c + 1;
            // Seen from outside, (a, d, e) runs clockwise: phi grows anticlockwise about +Z.
            b.indices.insert(b.indices.end(), {a, d, e, a, e, c});
        }
    return b.Build("TaperedTube");
}

std::shared_ptr<Mesh> Primitives::Ground(const glm::vec4& color, float size, float y) {
    auto mesh = Plane(size, 1);
    // Works on a copy of the positions and sets it back whole. Only the height changes, so the
    // plane's upward normals and its indices still fit.
    std::vector<glm::vec3> positions = mesh->Positions();
    for (glm::vec3& p : positions)
        p.y = y;
    mesh->SetPositions(std::move(positions));
    mesh->SetAllColors(color);
    mesh->SetName("Ground");
    return mesh;
}

} // namespace Engine

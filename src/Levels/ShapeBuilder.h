// Builds level meshes from smooth parametric parts: rounded boxes and ellipsoids (superellipsoids),
// surfaces of revolution, tori and tubes along curves. Each part has its own clean colour.
#pragma once

#include "Levels/MeshData.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace App {

struct PartPose {
    glm::vec3 position{0};
    glm::vec3 eulerDegrees{0};
    glm::vec3 scale{1};
};

class ShapeBuilder {
public:
    // Exponents 1,1: an ellipsoid; small exponents: a box with rounded edges. `radii` are half sizes.
    // `openBottom` (0..1) leaves that share of the latitudes out from the bottom, for parts that stand on
    // something and would only hide vertices no spray can reach.
    void Superellipsoid(const glm::vec3& radii, float latitudeExponent, float longitudeExponent, int rings,
                        int segments, const glm::vec3& color, const PartPose& pose = {},
                        float openBottom = 0);
    // Revolves the (radius, height) profile about the Y axis. Ends at radius 0 close as poles.
    void Lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec3& color,
               const PartPose& pose = {});
    // A ring about the Y axis.
    void Torus(float majorRadius, float minorRadius, int rings, int sides, const glm::vec3& color,
               const PartPose& pose = {});
    // A round tube through `points` (Catmull-Rom through them), closed at both ends.
    void Tube(const std::vector<glm::vec3>& points, float radius, int rows, int sides, const glm::vec3& color,
              const PartPose& pose = {});

    // The finished mesh with smooth normals.
    MeshData Finish();

private:
    using Surface = std::function<glm::vec3(float u, float v)>;
    // Rows along u in [0,1], columns around v in [0,1) (wrapping). Pole rows collapse to one vertex.
    void Grid(const Surface& surface, int rows, int columns, bool poleStart, bool poleEnd, bool wrapRows,
              const glm::vec3& color, const PartPose& pose);

    MeshData m_Mesh;
};

} // namespace App

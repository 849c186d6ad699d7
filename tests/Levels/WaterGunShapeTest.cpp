// The water gun's mesh: the muzzle the stream leaves from sits at the tip of the nozzle, ahead of every
// other part.
#include "Levels/WaterGunShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WaterGunShapeTest, TheMuzzleIsTheNozzlesTipAndNoPartReachesPastIt) {
    const App::MeshData gun = App::WaterGunShape::Build();
    ASSERT_GT(gun.TriangleCount(), 100u);
    ASSERT_EQ(gun.albedo.size(), gun.VertexCount());
    const glm::vec3 muzzle = App::WaterGunShape::MUZZLE;
    // Only the tip ring's tube (a couple of hundredths) lies ahead of the muzzle.
    EXPECT_LT(gun.Max().z, muzzle.z + 0.03f);
    // The nozzle's end is there: vertices round the muzzle, across the gun's axis.
    int aroundMuzzle = 0;
    for (const glm::vec3& p : gun.positions)
        aroundMuzzle +=
            std::abs(p.z - muzzle.z) < 0.02f && glm::distance(glm::vec2(p), glm::vec2(muzzle)) < 0.08f;
    EXPECT_GT(aroundMuzzle, 20);
    // The muzzle is ahead of the body and above the grip: the stream starts outside the gun.
    EXPECT_GT(muzzle.z, 0.5f * (gun.Max().z - gun.Min().z) + gun.Min().z);
}

} // namespace

/*
 * Checks the overlap and bounds functions on plain shapes, with no scene or physics world behind
 * them. Each pair is tested in both orders, and shapes that overlap must have overlapping bounds,
 * so that bounds can rule pairs out without losing a real overlap. A separate test rebuilds the
 * corners of a turned box and looks for them inside its bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Geometry.h"

namespace platform::test {
namespace {

WorldShape unitBox(Vec3 centre, Vec3 eulerDegrees = kVec3Zero) {
  return boxShape(centre, fromEuler(eulerDegrees), Vec3(0.5f));
}

TEST(Geometry, OverlapTestsOfEveryPairOfShapes) {
  struct Case {
    std::string name;
    WorldShape a;
    WorldShape b;
    bool overlap;
  };
  // Two unit boxes turned 45 degrees each reach sqrt(0.5) towards the other, so their edges meet
  // at a centre distance of sqrt(2), about 1.414. The crossed-edge rows stand 0.05 to either side
  // of that.
  const float diagonal = std::sqrt(2.0f);
  // Touching counts as overlap. The corner rows bracket the limit: a sphere at (0.8, 0.8) is 0.3 *
  // sqrt(2) = 0.42 from the corner, within its radius of 0.5, while at (0.9, 0.9) it is 0.57 away.
  const std::vector<Case> cases = {
      {"spheres apart", sphereShape({0, 0, 0}, 1), sphereShape({2.1f, 0, 0}, 1), false},
      {"spheres touching", sphereShape({0, 0, 0}, 1), sphereShape({0, 2, 0}, 1), true},
      {"sphere inside sphere", sphereShape({0, 0, 0}, 3), sphereShape({1, 0, 0}, 0.5f), true},
      {"sphere off a box's face", sphereShape({1.1f, 0, 0}, 0.5f), unitBox(kVec3Zero), false},
      {"sphere on a box's face", sphereShape({0.9f, 0, 0}, 0.5f), unitBox(kVec3Zero), true},
      {"sphere near a box's corner", sphereShape({0.8f, 0.8f, 0}, 0.5f), unitBox(kVec3Zero), true},
      {"sphere beside a box's corner", sphereShape({0.9f, 0.9f, 0}, 0.5f), unitBox(kVec3Zero),
       false},
      {"sphere reaches a turned box's corner", sphereShape({1.1f, 0, 0}, 0.5f),
       unitBox(kVec3Zero, {0, 0, 45}), true},
      {"box and sphere in either order", unitBox(kVec3Zero, {0, 0, 45}),
       sphereShape({1.1f, 0, 0}, 0.5f), true},
      {"sphere inside a box", sphereShape({0.1f, 0, 0}, 0.1f), unitBox(kVec3Zero), true},
      {"boxes apart", unitBox(kVec3Zero), unitBox({1.05f, 0, 0}), false},
      {"boxes touching", unitBox(kVec3Zero), unitBox({1, 1, 0}), true},
      {"a turned box's corner reaches a box", unitBox(kVec3Zero, {0, 0, 45}),
       unitBox({1.15f, 0, 0}), true},
      {"a turned box short of a box", unitBox(kVec3Zero, {0, 0, 45}), unitBox({1.25f, 0, 0}),
       false},
      {"boxes apart diagonally, not on any coordinate axis", unitBox(kVec3Zero, {0, 45, 0}),
       unitBox({1.2f, 0, 1.2f}, {0, 45, 0}), false},
      // Two crossed edges: only the axis across both edges separates these.
      {"crossed edges apart", unitBox(kVec3Zero, {0, 0, 45}),
       unitBox({0, diagonal + 0.05f, 0}, {45, 0, 0}), false},
      {"crossed edges touching", unitBox(kVec3Zero, {0, 0, 45}),
       unitBox({0, diagonal - 0.05f, 0}, {45, 0, 0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << "symmetric";
    if (c.overlap) {
      // This holds one way only: the diagonal boxes are apart, yet their bounds reach 0.71 each,
      // 1.41 together, across a centre distance of 1.2 on x and z.
      EXPECT_TRUE(overlaps(boundsOf(c.a), boundsOf(c.b))) << "bounds hold the shape";
    }
  }
}

TEST(Geometry, BoundsOfATurnedBoxHoldItsCorners) {
  const WorldShape box = boxShape({1, 2, 3}, fromEuler({30, 45, 60}), {1, 2, 0.5f});
  const Aabb bounds = boundsOf(box);
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 p = box.centre;
    for (int axis = 0; axis < 3; ++axis) {
      // Bit n of corner picks the side along axis n, so corner 5 (binary 101) is plus, minus,
      // plus.
      const float sign = (corner >> axis) & 1 ? 1.0f : -1.0f;
      p += box.axes[axis] * (sign * box.halfExtents[axis]);
    }
    SCOPED_TRACE(corner);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(bounds.min[k], p[k] + 1e-5f);
      EXPECT_GE(bounds.max[k], p[k] - 1e-5f);
    }
  }
}

}  // namespace
}  // namespace platform::test

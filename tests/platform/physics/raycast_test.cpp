/*
 * Casts rays at a few placed colliders and checks what is hit, how far away and with which normal.
 * raycast gives the nearest hit or nothing, and raycastAll gives the hits ordered by distance. The
 * expected distances are worked out from where the ray meets the surface, not from the collider's
 * centre. No physics step runs here, so the queries have to see the colliders as they stand when
 * the ray is cast.
 */
#include "PhysicsFixture.h"

namespace platform::test {
namespace {

using RaycastTest = PhysicsTest;

TEST_F(RaycastTest, TheNearestColliderAlongTheRayIsHit) {
  sphere("Far", {0, 0, 10}, 1.0f);
  BoxCollider& near = box("Near", {0, 0, 5}, {2, 2, 2});
  sphere("Aside", {3, 0, 2}, 1.0f);
  sphere("Behind", {0, 0, -5}, 1.0f);

  // The direction has length 3, yet the distance comes back in world units: the near face of the
  // box is at 5 - 1 = 4.
  const std::optional<RaycastHit> hit = world->raycast(kVec3Zero, {0, 0, 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), &near);
  EXPECT_FLOAT_EQ(hit->distance, 4.0f);
  EXPECT_TRUE(approximately(hit->point, Vec3(0, 0, 4)));
  EXPECT_TRUE(approximately(hit->normal, Vec3(0, 0, -1)));

  // Far was created before Near, so the order of the results comes from distance and not from
  // creation.
  const std::vector<RaycastHit> all = world->raycastAll(kVec3Zero, kVec3Forward);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->sceneObject().name(), "Near");
  EXPECT_EQ(all[1].collider->sceneObject().name(), "Far");
  EXPECT_FLOAT_EQ(all[1].distance, 9.0f);

  // Behind was missed above only because it lay behind the origin; from z = -20 it is the first
  // collider in the way.
  EXPECT_EQ(world->raycast(Ray{{0, 0, -20}, kVec3Forward})->collider->sceneObject().name(),
            "Behind");
}

TEST_F(RaycastTest, TheNormalFacesTheRayOnEveryFaceAndOnSpheres) {
  struct Case {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    Vec3 normal;
    float distance;
  };
  // The rays start 10 out and the faces lie at 0.5, hence 9.5 in every row. The small sideways
  // offsets stay within the face and must not tilt the normal.
  const std::vector<Case> boxCases = {
      {"from the left", {-10, 0.2f, 0.1f}, kVec3Right, kVec3Left, 9.5f},
      {"from the right", {10, 0, 0}, kVec3Left, kVec3Right, 9.5f},
      {"from below", {0.3f, -10, 0}, kVec3Up, kVec3Down, 9.5f},
      {"from above", {0, 10, -0.3f}, kVec3Down, kVec3Up, 9.5f},
      {"from behind", {0, 0, -10}, kVec3Forward, kVec3Back, 9.5f},
      {"from the front", {0, 0, 10}, kVec3Back, kVec3Forward, 9.5f},
  };
  BoxCollider& cube = box("Cube", kVec3Zero);
  for (const Case& c : boxCases) {
    SCOPED_TRACE(c.name);
    const auto hit = world->raycast(c.origin, c.direction);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(approximately(hit->normal, c.normal));
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
  }
  scene->destroyImmediate(cube.sceneObject());

  sphere("Ball", kVec3Zero, 1.0f);
  // Grazing off the centre line: the normal points from the centre to the entry point.
  const auto hit = world->raycast({0.6f, 0, -10}, kVec3Forward);
  ASSERT_TRUE(hit);
  // At x = 0.6 the surface of a unit sphere is at z = -sqrt(1 - 0.36) = -0.8, which is also the z
  // of the normal.
  EXPECT_NEAR(hit->distance, 10.0f - 0.8f, 1e-5f);
  EXPECT_TRUE(approximately(hit->normal, Vec3(0.6f, 0, -0.8f), 1e-5f));
}

// The near side of the sphere is at 10 - 1 = 9, and a ray of exactly that length still hits, so
// the limit is inclusive. A zero direction or a negative length gives no hit.
TEST_F(RaycastTest, TheLengthLimitsTheRay) {
  sphere("Target", {0, 0, 10}, 1.0f);
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Forward, 8.9f));
  EXPECT_TRUE(world->raycast(kVec3Zero, kVec3Forward, 9.0f));
  EXPECT_TRUE(world->raycast(kVec3Zero, kVec3Forward));  // no limit by default
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Back));
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Zero)) << "a zero direction goes nowhere";
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Forward, -1.0f));
}

// A collider can be hit when the bit numbered by its layer is set in the mask. Layers 40 and -1
// have no such bit, so even the mask of all layers misses them.
TEST_F(RaycastTest, LayerMasksSelectWhatCanBeHit) {
  struct Case {
    const char* name;
    int layer;
    LayerMask mask;
    bool hit;
  };
  const std::vector<Case> cases = {
      {"default layer, default mask", 0, kDefaultRaycastLayers, true},
      {"ignore-ray-casts layer, default mask", kIgnoreRaycastLayer, kDefaultRaycastLayers, false},
      {"ignore-ray-casts layer, every layer", kIgnoreRaycastLayer, kAllLayers, true},
      {"layer in the mask", 9, LayerMask{1} << 9, true},
      {"layer not in the mask", 9, LayerMask{1} << 8, false},
      {"layer 31", 31, LayerMask{1} << 31, true},
      {"a layer beyond the mask's bits", 40, kAllLayers, false},
      {"a negative layer", -1, kAllLayers, false},
      {"empty mask", 0, 0, false},
  };
  SphereCollider& target = sphere("Target", {0, 0, 5}, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target.sceneObject().setLayer(c.layer);
    EXPECT_EQ(world->raycast(kVec3Zero, kVec3Forward, kInfiniteDistance, c.mask).has_value(),
              c.hit);
  }
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryOrTheWorldSaysOtherwise) {
  sphere("Volume", {0, 0, 5}, 1.0f, true);
  sphere("Wall", {0, 0, 10}, 1.0f);
  const auto nameOfHit = [&](QueryTriggers triggers) {
    auto hit =
        world->raycast(kVec3Zero, kVec3Forward, kInfiniteDistance, kDefaultRaycastLayers, triggers);
    return hit ? hit->collider->sceneObject().name() : std::string("none");
  };
  EXPECT_EQ(nameOfHit(QueryTriggers::UseWorldDefault), "Volume");
  EXPECT_EQ(nameOfHit(QueryTriggers::Ignore), "Wall");
  // The world setting counts only for queries that leave the choice to it; an explicit Hit still
  // finds the trigger.
  world->setQueriesHitTriggers(false);
  EXPECT_EQ(nameOfHit(QueryTriggers::UseWorldDefault), "Wall");
  EXPECT_EQ(nameOfHit(QueryTriggers::Hit), "Volume");
}

// The sphere around the origin is passed over completely, with no hit where the ray leaves it at
// 2, so the box behind it is the first hit.
TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
  sphere("Around", kVec3Zero, 2.0f);
  box("Beyond", {0, 0, 5});
  const auto hit = world->raycast(kVec3Zero, kVec3Forward);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->sceneObject().name(), "Beyond");
}

TEST_F(RaycastTest, RotatedAndScaledShapesAreHitWhereTheyAre) {
  // A unit cube turned 45 degrees about y shows an edge to a ray along x; just off the edge
  // the ray meets a diagonal face.
  BoxCollider& diamond = box("Diamond", kVec3Zero);
  diamond.transform().setEulerAngles({0, 45, 0});
  // The turned cube reaches about 0.707 along x and z. At z = 0.2 the slanted face is 0.2 nearer
  // the centre, at x = -0.507, so the ray travels about 9.493.
  const float halfDiagonal = std::sqrt(0.5f);
  auto hit = world->raycast({-10, 0, 0.2f}, kVec3Right);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10.0f - (halfDiagonal - 0.2f), 1e-4f);
  EXPECT_TRUE(approximately(hit->normal, glm::normalize(Vec3(-1, 0, 1)), 1e-4f));
  EXPECT_FALSE(world->raycast({-10, 0, 0.75f}, kVec3Right)) << "past the far corner";
  scene->destroyImmediate(diamond.sceneObject());

  // A box under a scaled, turned parent, offset by its centre.
  SceneObject& parent = object("Parent", {0, 0, 20});
  parent.transform().setLocalScale({2, 3, 1});
  parent.transform().setEulerAngles({0, 0, 90});
  BoxCollider& plank = box("Plank", kVec3Zero);
  plank.transform().setParent(&parent.transform(), false);
  plank.transform().setLocalPosition(kVec3Zero);
  plank.setCentre({1, 0, 0});  // local x is world y under the turn, scaled by 2
  hit = world->raycast({0, -10, 20}, kVec3Up);
  ASSERT_TRUE(hit);
  // The parent's scale of 2 turns the centre offset of 1 into 2 and the half size of 0.5 into 1,
  // both along world y. The lower face is then at y = 1, which is 11 from the start.
  EXPECT_NEAR(hit->distance, 10.0f + 2.0f - 1.0f, 1e-4f);
  EXPECT_TRUE(approximately(hit->point, Vec3(0, 1, 20), 1e-4f));

  // A sphere grows with the largest scale component.
  SphereCollider& ball = sphere("Ball", {0, 0, -20}, 0.5f);
  // The y scale of 4 makes the radius 0.5 * 4 = 2 in every direction, so it shortens even this ray
  // along x, where the scale is 1.
  ball.transform().setLocalScale({1, 4, 1});
  hit = world->raycast({-10, 0, -20}, kVec3Right);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
}

// No step runs between a change and the next ray, so disabling or deactivating takes effect for
// queries at once, whereas the end of a contact waits for a step.
TEST_F(RaycastTest, OnlyCollidersInTheWorldAreHit) {
  SphereCollider& target = sphere("Target", {0, 0, 5}, 1.0f);
  target.setEnabled(false);
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Forward));
  target.setEnabled(true);
  target.sceneObject().setActive(false);
  EXPECT_FALSE(world->raycast(kVec3Zero, kVec3Forward));
  target.sceneObject().setActive(true);
  EXPECT_TRUE(world->raycast(kVec3Zero, kVec3Forward));
}

}  // namespace
}  // namespace platform::test

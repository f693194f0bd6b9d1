/*
 * Checks how a transform's world values follow from its local ones and its parents, and what
 * happens to both when the hierarchy changes. Most tests start from one parent and child whose
 * turn, scale and offset are simple enough to work out by hand. A turn of 90 degrees about y takes
 * +z to +x and +x to -z, and the expected numbers rest on that.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace platform::test {
namespace {

constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

class TransformTest : public CoreTest {
 protected:
  // parent at (10, 0, 0), turned 90 degrees about y, scaled 2.
  SceneObject& parent = scene.createObject("parent");
  // Must follow parent, whose transform its initialiser uses. The constructor then puts it one
  // unit along the parent's local forward axis.
  SceneObject& child = scene.createObject("child", &parent.transform());

  TransformTest() {
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
  }
};

TEST_F(TransformTest, WorldValuesComeFromTheParentChain) {
  Transform& c = child.transform();
  // Local forward 1 becomes world right 2 (turned about y, scaled 2).
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.forward(), {1, 0, 0});
  // The child has no turn of its own, so its right axis is +x after the parent's turn, which is
  // -z.
  expectNear(c.right(), {0, 0, -1});
  expectNear(c.up(), {0, 1, 0});
  expectNear(c.lossyScale(), {2, 2, 2});
  expectNear(c.inverseTransformPoint(c.transformPoint({1, 2, 3})), {1, 2, 3});
  expectNear(multiplyPoint3x4(c.worldToLocalMatrix(), c.position()), {0, 0, 0});
}

TEST_F(TransformTest, SettingWorldValuesWritesLocalOnes) {
  Transform& c = child.transform();
  // The target lies (0, 0, 4) from the parent. Undoing the turn gives (-4, 0, 0), and dividing by
  // the scale of 2 gives a local x of -2.
  c.setPosition({10, 0, 4});
  expectNear(c.localPosition(), {-2, 0, 0});
  c.setRotation(quatIdentity());
  // The local turn must cancel the parent's 90 degrees. That is -90, which is read back as 270.
  expectNear(c.localEulerAngles(), {0, 270, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPose) {
  Transform& c = child.transform();
  ASSERT_TRUE(c.setParent(nullptr, true));
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.localScale(), {2, 2, 2});
  expectNear(c.forward(), {1, 0, 0});

  ASSERT_TRUE(c.setParent(&parent.transform(), false));
  expectNear(c.localPosition(), {12, 0, 0});  // local kept, so the world moved
  // Local x of 12 is scaled to 24 and turned onto -z, then the parent's offset of 10 in x is
  // added.
  expectNear(c.position(), {10, 0, -24});
}

TEST_F(TransformTest, CyclesAreRefused) {
  EXPECT_FALSE(parent.transform().setParent(&child.transform()));
  EXPECT_FALSE(parent.transform().setParent(&parent.transform()));
  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(parent.parent(), nullptr);
}

// The children start as child, b, c. They become b, c, child, then c, b, child, and finally b,
// child, c.
TEST_F(TransformTest, SiblingOrder) {
  SceneObject& b = scene.createObject("b", &parent.transform());
  SceneObject& c = scene.createObject("c", &parent.transform());
  EXPECT_EQ(child.transform().siblingIndex(), 0u);
  child.transform().setAsLastSibling();
  EXPECT_EQ(&parent.child(0), &b);
  EXPECT_EQ(&parent.child(1), &c);
  EXPECT_EQ(&parent.child(2), &child);
  c.transform().setSiblingIndex(0);
  EXPECT_EQ(&parent.child(0), &c);
  c.transform().setSiblingIndex(99);  // past the end: last
  EXPECT_EQ(&parent.child(2), &c);
  EXPECT_EQ(parent.find("b"), &b);
  EXPECT_EQ(scene.find("parent/child"), &child);
  EXPECT_EQ(scene.find("parent/missing"), nullptr);
}

TEST_F(TransformTest, RotatingAboutOwnAxesAndAroundAPoint) {
  SceneObject& o = scene.createObject("o");
  Transform& t = o.transform();
  t.setLocalEulerAngles({0, 90, 0});
  // After the turn about y, forward is +x; pitching by 90 degrees about the object's own right
  // axis points it straight down.
  t.rotateBy({90, 0, 0}, Space::Self);  // pitch about its own right axis (world -z)
  expectNear(t.forward(), {0, -1, 0});
  t.setLocalRotation(quatIdentity());
  t.setPosition({1, 0, 0});
  // Turning around a point moves the object and turns it too: position goes from +x to -z, and
  // forward from +z to +x.
  t.rotateAround({0, 0, 0}, kVec3Up, 90);
  expectNear(t.position(), {0, 0, -1});
  expectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformTest, ActiveInHierarchyFollowsAncestors) {
  // The child itself is not switched off, so moving it under an active parent is enough to make it
  // active again.
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  SceneObject& elsewhere = scene.createObject("elsewhere");
  child.transform().setParent(&elsewhere.transform());
  EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(TransformTest, ParentInAnotherSceneMovesTheSubtree) {
  Scene other(context, "other");
  other.goLive();
  SceneObject& host = other.createObject("host");
  parent.transform().setParent(&host.transform());
  EXPECT_EQ(&parent.scene(), &other);
  EXPECT_EQ(&child.scene(), &other);
  EXPECT_EQ(scene.objectCount(), 0u);
  // The host plus the two objects that moved; the child came along without a call of its own.
  EXPECT_EQ(other.objectCount(), 3u);
}

}  // namespace
}  // namespace platform::test

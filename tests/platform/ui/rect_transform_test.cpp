/*
 * Checks how a RectTransform turns its size and pivot, with the transform's position, rotation and
 * scale, into world corners, a hit test and an anchored position. No frame is run between a change
 * and the check, so the results have to follow the transform at once.
 */
#include "UiFixture.h"

namespace platform::test {
namespace {

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, WorldCornersFollowSizePivotAndScale) {
  struct Case {
    const char* name;
    Vec2 size;
    Vec2 pivot;
    Vec3 scale;
    std::array<Vec2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
  };
  // The pivot is the point of the rectangle that sits at (200, 200), and scaling works outwards
  // from it. A size of 10 x 20 scaled by two is 20 x 40, and with the pivot at the middle of the
  // bottom edge it covers 190..210 by 200..240.
  const std::vector<Case> cases = {
      {"centred",
       {100, 50},
       {0.5f, 0.5f},
       {1, 1, 1},
       {{{150, 175}, {150, 225}, {250, 225}, {250, 175}}}},
      {"pivot bottom-left",
       {100, 50},
       {0, 0},
       {1, 1, 1},
       {{{200, 200}, {200, 250}, {300, 250}, {300, 200}}}},
      {"pivot top-right",
       {100, 50},
       {1, 1},
       {1, 1, 1},
       {{{100, 150}, {100, 200}, {200, 200}, {200, 150}}}},
      {"scaled by two",
       {10, 20},
       {0.5f, 0},
       {2, 2, 1},
       {{{190, 200}, {190, 240}, {210, 240}, {210, 200}}}},
  };
  SceneObject& root = canvas("Canvas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = lesson().createObject("e", &root.transform());
    o.transform().setPosition({200, 200, 0});
    o.transform().setLocalScale(c.scale);
    RectTransform& r = o.addComponent<RectTransform>();
    r.size = c.size;
    r.pivot = c.pivot;
    const auto corners = r.worldCorners();
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-3) << "corner " << i;
    }
  }
}

TEST_F(RectTransformTest, ContainsIncludesEdgesAndFollowsRotation) {
  SceneObject& o = element(canvas("Canvas"), "e", {100, 100}, {40, 20});
  const RectTransform& r = *o.getComponent<RectTransform>();
  EXPECT_TRUE(r.contains({100, 100}));
  EXPECT_TRUE(r.contains({80, 90}));  // a corner
  EXPECT_FALSE(r.contains({79.9f, 100}));
  EXPECT_FALSE(r.contains({100, 111}));
  o.transform().setEulerAngles({0, 0, 90});  // now 20 wide and 40 tall
  // The element now covers 90..110 across and 80..120 up, so the results for these two points are
  // the reverse of what they were before the turn.
  EXPECT_TRUE(r.contains({100, 118}));
  EXPECT_FALSE(r.contains({115, 100}));
}

TEST_F(RectTransformTest, AnElementScaledToNothingContainsNothing) {
  SceneObject& o = element(canvas("Canvas"), "e", {100, 100});
  o.transform().setLocalScale({0, 0, 1});
  // Even its own centre is outside, as a scale of zero leaves no area to hit.
  EXPECT_FALSE(o.getComponent<RectTransform>()->contains({100, 100}));
}

TEST_F(RectTransformTest, AnchoredPositionIsTheLocalPlacementAndKeepsDepth) {
  SceneObject& parent = canvas("Canvas");
  parent.transform().setPosition({500, 300, 0});
  SceneObject& o = element(parent, "e", {0, 0});
  RectTransform& r = *o.getComponent<RectTransform>();
  o.transform().setLocalPosition({0, 0, 7});
  // Writes x and y only, so the depth of 7 set before must survive. The parent at (500, 300) makes
  // the world position (510, 280).
  r.setAnchoredPosition({10, -20});
  EXPECT_EQ(o.transform().localPosition(), Vec3(10, -20, 7));
  EXPECT_EQ(o.transform().position(), Vec3(510, 280, 7));
  EXPECT_EQ(r.anchoredPosition(), Vec2(10, -20));
}

}  // namespace
}  // namespace platform::test

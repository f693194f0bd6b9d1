/*
 * Checks the motion Move gives its object in each frame and the debug line it leaves behind. The
 * tests place a mover through the fixture, step the engine and compare the transform with motion
 * worked out separately. That motion has a phase growing by frame time times CurveSpeed and a
 * velocity of (sin + MoveSpeed, -sin + MoveSpeed, 0).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/lessons/samples/Move.h"
#include "platform/core/Transform.h"
#include "platform/render/DebugLines.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

class MoveTest : public GuideTest {
 protected:
  // The default speeds equal those of a fresh Move, so a test names only what it changes.
  Move& mover(Vec3 at, float moveSpeed = 1.0f, float curveSpeed = 5.0f) {
    platform::SceneObject& o = object("Mover");
    o.transform().setPosition(at);
    auto& m = o.addComponent<Move>();
    m.MoveSpeed = moveSpeed;
    m.CurveSpeed = curveSpeed;
    return m;
  }
  platform::DebugLines& lines() { return *engine.service<platform::DebugLines>(); }
};

TEST_F(MoveTest, EachFrameDriftsAlongTheDiagonalPlusTheWobble) {
  EXPECT_EQ(fieldsOf("Move"),
            (std::vector<std::string>{"CurveSpeed", "MoveSpeed", "fTime", "vLastPos"}));
  Move& m = mover(Vec3(1.0f, 2.0f, 3.0f), 2.0f, 4.0f);
  EXPECT_EQ(Move().CurveSpeed, 5.0f);
  EXPECT_EQ(Move().MoveSpeed, 1.0f);

  // Frame by frame against the motion written out by hand.
  Vec3 expected(1.0f, 2.0f, 3.0f);
  float phase = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    engine.step();
    // The phase grows before its sine is taken, so the first frame already uses sin(kFrame * 4)
    // and not sin(0).
    phase += kFrame * 4.0f;
    const float s = std::sin(phase);
    // Taken before the step is added, because vLastPos holds the position the object had at the
    // start of the frame.
    const Vec3 last = expected;
    expected += Vec3(s + 2.0f, -s + 2.0f, 0.0f) * kFrame;
    ASSERT_NEAR(m.fTime, phase, 1e-4f);
    expectNear(m.vLastPos, last, 1e-3f);
    expectNear(m.transform().position(), expected, 1e-3f);
  }
}

TEST_F(MoveTest, WithoutSpeedItSwingsAcrossTheDiagonalWithoutDrifting) {
  struct Case {
    float curveSpeed;
  };
  for (const Case c : {Case{5.0f}, Case{2.0f}}) {
    SCOPED_TRACE(c.curveSpeed);
    Move& m = mover(Vec3(0.0f), 0.0f, c.curveSpeed);
    float minX = 0.0f, maxX = 0.0f;
    // Three periods in frames: at curveSpeed 5 one swing lasts 2 * pi / 5, about 1.257 s, so three
    // take about 3.77 s. The cast drops the last part of a frame, so the end position is compared
    // with some tolerance.
    const int frames = static_cast<int>(3.0f * 2.0f * 3.14159265f / c.curveSpeed / kFrame);
    for (int i = 0; i < frames; ++i) {
      engine.step();
      const Vec3 p = m.transform().position();
      EXPECT_NEAR(p.x, -p.y, 1e-4f);  // only along (1, -1, 0)
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
    }
    // The integral of sin(w * t) over half a period is 2 / w, which gives 0.4 for speed 5 and 1.0
    // for speed 2. The phase starts at zero, so x swings between 0 and this reach and not around
    // 0.
    const float reach = 2.0f / c.curveSpeed;
    EXPECT_NEAR(minX, 0.0f, 0.02f * reach);
    EXPECT_NEAR(maxX, reach, 0.02f * reach);
    // Three whole swings later it is back where it began.
    EXPECT_NEAR(m.transform().position().x, 0.0f, 0.05f * reach);
    scene->destroyImmediate(m.sceneObject());
  }
}

TEST_F(MoveTest, TheObjectMovesInWorldSpaceUnderAParent) {
  platform::SceneObject& parent = object("Parent");
  parent.transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
  parent.transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
  parent.transform().setLocalScale(Vec3(3.0f));
  Move& m = mover(Vec3(6.0f, 1.0f, 0.0f));
  // The expected position still starts from (6, 1, 0), so attaching the parent must keep the world
  // position. A step taken in local space would come out turned by 90 degrees and three times as
  // long.
  m.transform().setParent(&parent.transform());
  engine.step();
  const float s = std::sin(kFrame * 5.0f);
  expectNear(m.transform().position(),
             Vec3(6.0f, 1.0f, 0.0f) + Vec3(s + 1.0f, -s + 1.0f, 0.0f) * kFrame, 1e-4f);
}

TEST_F(MoveTest, EveryStepLeavesAGreenTrailThatStaysAHundredSeconds) {
  Move& m = mover(Vec3(0.0f));
  const std::size_t before = lines().count();
  for (int i = 0; i < 30; ++i) engine.step();
  ASSERT_EQ(lines().count(), before + 30);
  const auto trail = lines().lines();
  const platform::DebugLines::Line& last = trail.back();
  EXPECT_EQ(last.color, platform::kColorGreen);
  expectNear(last.from, m.vLastPos);
  expectNear(last.to, m.transform().position());
  // Consecutive segments join up.
  expectNear(trail[trail.size() - 2].to, last.from);
  // The last segment was drawn in the step just finished, so its whole lifetime still lies ahead
  // of the clock.
  EXPECT_NEAR(last.expiresAt - engine.clock().timeAsDouble(), 100.0, 1e-3);
}

}  // namespace
}  // namespace app::test

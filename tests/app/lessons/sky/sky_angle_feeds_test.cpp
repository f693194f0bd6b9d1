/*
 * Checks components that turn the angle of an Earth object into a material value, and two more
 * that turn an object or scroll a texture with time. The angle feeds share one path: in every
 * frame an Euler angle is scaled by 0.5 / 180, so that 360 degrees would give 1, then written to
 * the renderer's own material and logged as text. The tests set the angle first and step
 * afterwards, since the value is worked out during the step. Log checks clear the capture just
 * before the steps they count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lessons/sky/AngleFeed.h"
#include "app/lessons/sky/EarthRotator.h"
#include "app/lessons/sky/MoonSystem.h"
#include "app/lessons/sky/RotateTextureOffset.h"
#include "app/lessons/sky/nightCycle.h"
#include "app/lessons/sky/nightCycle_va.h"
#include "platform/core/Transform.h"
#include "tests/app/lessons/sky/SkyFixture.h"

namespace app::test {
namespace {

using platform::Vec3;
using platform::Vec4;

void expectVec4(Vec4 actual, Vec4 wanted) {
  EXPECT_FLOAT_EQ(actual.x, wanted.x);
  EXPECT_FLOAT_EQ(actual.y, wanted.y);
  EXPECT_FLOAT_EQ(actual.z, wanted.z);
  EXPECT_FLOAT_EQ(actual.w, wanted.w);
}

class SkyAngleFeedsTest : public SkyTest {
 protected:
  platform::SceneObject& earthAt(Vec3 euler) {
    platform::SceneObject& e = object("Earth");
    e.transform().setLocalEulerAngles(euler);
    return e;
  }
};

TEST_F(SkyAngleFeedsTest, MoonSystemLightsFromTheEarthAngle) {
  struct Case {
    float angle;
    Vec4 written;
  };
  // 350 degrees gives about 0.9722 and stays below the 0.99 threshold, so the value goes to z and
  // x is -1. 357 degrees gives about 0.9917, which moves the value to x and puts -1 in z.
  const float v350 = 350.0f * 0.5f / 180.0f;
  const float v357 = 357.0f * 0.5f / 180.0f;  // just above 0.99
  const std::vector<Case> cases{
      {0.0f, {-1, 0, 0, 0}},
      {180.0f, {-1, 0, 0.5f, 0}},
      {350.0f, {-1, 0, v350, 0}},
      {357.0f, {v357, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    platform::SceneObject& moon = drawn("Moon");
    MoonSystem& feed = moon.addComponent<MoonSystem>();
    feed.earth = platform::Ref<platform::SceneObject>(&earthAt({0, 0, c.angle}));
    engine.step();
    // The test never sets rend; the component finds the renderer on its own object during the
    // step.
    EXPECT_EQ(feed.rend.get(), moon.getComponent<platform::Renderer>());
    const Vec4 got = ownMaterial(moon).getVector(MoonSystem::kProperty);
    EXPECT_NEAR(got.x, c.written.x, 1e-5f);
    EXPECT_NEAR(got.z, c.written.z, 1e-5f);
    EXPECT_EQ(got.y, 0.0f);
    EXPECT_EQ(got.w, 0.0f);
    EXPECT_FALSE(shared->hasVector(MoonSystem::kProperty)) << "the shared material stays as it is";
    // Switches this moon off so that its feed does not run on in the steps of the later cases.
    moon.setActive(false);
  }
}

TEST_F(SkyAngleFeedsTest, MoonSystemTestsInDoublePrecision) {
  // 0.99f is a little above the double 0.99; a test in single precision would miss it.
  expectVec4(MoonSystem::lighting(0.99f), {0.99f, 0, -1, 0});
  // This is only two float steps below 0.99f, which EXPECT_FLOAT_EQ would accept as equal. The two
  // results are told apart by which component holds the value and which holds -1.
  expectVec4(MoonSystem::lighting(0.9899999f), {-1, 0, 0.9899999f, 0});
  expectVec4(MoonSystem::lighting(0.9999999f), {0.9999999f, 0, -1, 0});
  // The upper end is exclusive: exactly 1 goes back to the layout used below the threshold, while
  // 0.9999999f still has the value in x.
  expectVec4(MoonSystem::lighting(1.0f), {-1, 0, 1, 0});
}

TEST_F(SkyAngleFeedsTest, NightCyclesReadTheirAxisWithTheirSign) {
  struct Case {
    const char* name;
    Vec3 euler;
    float v;
    const char* logged;
  };
  platform::SceneObject& ground = drawn("Night");
  nightCycle& yFeed = ground.addComponent<nightCycle>();
  platform::SceneObject& tilted = drawn("NightVa");
  nightCycle_va& zFeed = tilted.addComponent<nightCycle_va>();
  platform::SceneObject& earth = object("Earth");
  yFeed.earth = platform::Ref<platform::SceneObject>(&earth);
  zFeed.earth = platform::Ref<platform::SceneObject>(&earth);

  const std::vector<Case> cases{
      {"at rest", {0, 0, 0}, 0.0f, "0"},
      {"a quarter about y", {0, 90, 0}, -0.25f, "-0.25"},
      {"half about z", {0, 0, 180}, 0.5f, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    earth.transform().setLocalEulerAngles(c.euler);
    // Cleared for each case, so the count of two below covers one step: one line from each feed.
    capture.clear();
    engine.step();
    // The y feed gets its sign from the divisor: 90 * 0.5 / -180 = -0.25. In that same case the z
    // feed reads 0, which shows that the axes are not mixed up.
    const float yWanted = c.euler.y * 0.5f / -180.0f;
    const float zWanted = c.euler.z * 0.5f / 180.0f;
    EXPECT_NEAR(ownMaterial(ground).getFloat(nightCycle::kProperty), yWanted, 1e-6f);
    EXPECT_NEAR(ownMaterial(tilted).getFloat(nightCycle_va::kProperty), zWanted, 1e-6f);
    EXPECT_TRUE(capture.contains(c.logged)) << c.logged;
    EXPECT_EQ(capture.lines().size(), 2u) << "one line per feed per frame";
  }
}

TEST_F(SkyAngleFeedsTest, EveryFrameWritesTheValueToTheLog) {
  platform::SceneObject& moon = drawn("Moon");
  moon.addComponent<MoonSystem>().earth =
      platform::Ref<platform::SceneObject>(&earthAt({0, 0, 90}));
  capture.clear();
  // The first frame both starts the component and logs, so three frames give three lines of 90 *
  // 0.5 / 180 = 0.25.
  frames(3);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"0.25", "0.25", "0.25"}));
}

TEST_F(SkyAngleFeedsTest, WithoutRendererTheValueIsStillLogged) {
  platform::SceneObject& bare = object("Bare");
  bare.addComponent<nightCycle_va>().earth =
      platform::Ref<platform::SceneObject>(&earthAt({0, 0, 90}));
  capture.clear();
  engine.step();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"0.25"}));
}

TEST_F(SkyAngleFeedsTest, WithoutEarthNothingIsWritten) {
  platform::SceneObject& moon = drawn("Moon");
  moon.addComponent<MoonSystem>();
  capture.clear();
  engine.step();
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(moon.getComponent<platform::Renderer>()->ownsMaterial(*shared));
}

TEST(SkyAngleFeedLog, ShortestTextThatReadsBack) {
  EXPECT_EQ(angle_feed::logText(0.5f), "0.5");
  // Zero divided by -180 is negative zero in floating point; the text drops the sign.
  EXPECT_EQ(angle_feed::logText(-0.0f), "0");
  // Seven digits are enough to read back as the same float here, while 0.991667 would already give
  // another one.
  EXPECT_EQ(angle_feed::logText(357.0f * 0.5f / 180.0f), "0.9916667");
  EXPECT_EQ(angle_feed::logText(-1.0f), "-1");
}

TEST_F(SkyAngleFeedsTest, EarthRotatorTurnsAboutItsOwnY) {
  platform::SceneObject& earth = object("Earth");
  earth.transform().setLocalEulerAngles({0, 0, 23.5f});  // the tilt stays; the turn is its own
  EarthRotator& rotator = earth.addComponent<EarthRotator>();
  EXPECT_FLOAT_EQ(rotator.speed, 1.0f);
  rotator.speed = 30.0f;
  engine.step(0.5f);  // starts and turns once
  engine.step(0.5f);
  // The right-hand factor acts in the object's own frame, so this is a spin about the tilted axis;
  // swapped, it would turn about the world's y. Two half-second steps at speed 30 make 30 degrees,
  // and a positive speed turns by the negative angle.
  const platform::Quat wanted =
      platform::fromEuler({0, 0, 23.5f}) * platform::angleAxis(-30.0f, platform::kVec3Up);
  EXPECT_TRUE(platform::approximately(earth.transform().localRotation(), wanted));
}

TEST_F(SkyAngleFeedsTest, TextureScrollsWithTheTimeSinceStart) {
  platform::SceneObject& clouds = drawn("Clouds");
  RotateTextureOffset& scroll = clouds.addComponent<RotateTextureOffset>();
  EXPECT_FLOAT_EQ(scroll.scrollSpeed, 0.1f);
  scroll.scrollSpeed = 0.5f;
  engine.step(0.25f);
  const float first = ownMaterial(clouds).getTextureOffset(RotateTextureOffset::kTexture).x;
  EXPECT_FLOAT_EQ(first, engine.clock().time() * 0.5f);
  engine.step(0.25f);
  const platform::Vec2 later = ownMaterial(clouds).getTextureOffset(RotateTextureOffset::kTexture);
  // A quarter second at speed 0.5 adds 0.125, whatever the clock showed at the first reading.
  EXPECT_NEAR(later.x - first, 0.125f, 1e-6f);
  EXPECT_EQ(later.y, 0.0f);
}

}  // namespace
}  // namespace app::test

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/lessons/thermometer/Thermometer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Scalar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

const Vec3 kAway(0.0f, 0.0f, 0.0f);
const Vec3 kHotPlace(10.0f, 0.0f, 0.0f);
const Vec3 kColdPlace(-10.0f, 0.0f, 0.0f);
const Vec3 kPlainPlace(20.0f, 0.0f, 0.0f);

// A thermometer with a column at 0.7 (x and z scales 2 and 3), a hot, a cold and an
// untagged body, far enough apart that it touches one at a time.
class ThermometerTest : public GuideTest {
 protected:
  ThermometerTest() {
    platform::SceneObject& t = object("Thermometer");
    t.addComponent<platform::SphereCollider>().setTrigger(true);
    column = &object("Mercury", &t.transform());
    column->transform().setLocalScale(Vec3(2.0f, 0.7f, 3.0f));
    thermometer = &t.addComponent<Thermometer>();
    thermometer->mercry = platform::Ref<platform::SceneObject>(column);
    thermometer->ColdSound = sound("ColdSound");
    thermometer->HotSound = sound("HotSound");
    body("Hot", "hot", kHotPlace);
    body("Cold", "cold", kColdPlace);
    body("Plain", "Untagged", kPlainPlace);
    engine.step();
  }

  platform::Ref<platform::AudioSource> sound(const char* name) {
    auto& audio = object(name).addComponent<platform::AudioSource>();
    audio.setClip(platform::Ref<platform::AudioClip>(clip.get()));
    return platform::Ref<platform::AudioSource>(&audio);
  }
  void body(const char* name, const char* tag, Vec3 at) {
    platform::SceneObject& o = object(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<platform::BoxCollider>().setSize(Vec3(2.0f));
  }
  void moveTo(Vec3 place) { thermometer->transform().setPosition(place); }
  float height() const { return column->transform().localScale().y; }
  std::uint64_t physicsSteps() { return engine.service<platform::PhysicsWorld>()->stepCount(); }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) engine.step();
  }
  // Steps until the first physics step of a contact has been heard (the enter).
  void touch(Vec3 place) {
    moveTo(place);
    const std::uint64_t before = physicsSteps();
    while (physicsSteps() == before) engine.step();
  }

  std::unique_ptr<platform::AudioClip> clip = std::make_unique<platform::AudioClip>("clip", 60.0f);
  platform::SceneObject* column = nullptr;
  Thermometer* thermometer = nullptr;
};

TEST_F(ThermometerTest, FieldsInDeclarationOrderAndTheRestState) {
  EXPECT_EQ(fieldsOf("Thermometer"), (std::vector<std::string>{"mercry", "ColdSound", "HotSound",
                                                               "offset", "time", "temp", "yt"}));
  EXPECT_EQ(thermometer->offset, Vec3(1.0f, 0.0f, 1.0f));
  seconds(0.5f);
  EXPECT_FLOAT_EQ(thermometer->time, 0.01f);
  EXPECT_FALSE(thermometer->temp);
  EXPECT_EQ(column->transform().localScale(), Vec3(2.0f, 0.7f, 3.0f));  // untouched at rest
}

TEST_F(ThermometerTest, EachContactStepMovesTheColumnByTheGrowingFactor) {
  touch(kHotPlace);
  EXPECT_TRUE(thermometer->HotSound->isPlaying());
  EXPECT_FALSE(thermometer->ColdSound->isPlaying());
  EXPECT_FLOAT_EQ(height(), 0.7f);  // the first step only begins the contact

  int approaches = 0;
  for (int frame = 0; frame < 120; ++frame) {
    const float before = height();
    const float factor = thermometer->time;
    const std::uint64_t steps = physicsSteps();
    engine.step();
    if (physicsSteps() == steps) {
      EXPECT_FLOAT_EQ(height(), before) << "frame " << frame;  // no step, no move
    } else {
      ++approaches;
      EXPECT_FLOAT_EQ(height(), platform::lerp(before, 0.98f, factor)) << "frame " << frame;
    }
    // Set by the first contact step; from then on the factor grows by 0.1 per second.
    EXPECT_EQ(thermometer->temp, approaches > 0);
    EXPECT_NEAR(thermometer->time, approaches > 0 ? factor + 0.1f * kFrame : 0.01f, 1e-6f);
  }
  EXPECT_GE(approaches, 99);
  EXPECT_GT(height(), 0.95f);
  EXPECT_LT(height(), 0.98f);
  // The first change set the whole scale.
  EXPECT_EQ(column->transform().localScale().x, 1.0f);
  EXPECT_EQ(column->transform().localScale().z, 1.0f);
}

TEST_F(ThermometerTest, ALongContactPutsTheColumnExactlyOnItsTarget) {
  struct Case {
    Vec3 place;
    float target;
  };
  for (const Case& c : {Case{kColdPlace, 0.4f}, Case{kHotPlace, 0.98f}}) {
    SCOPED_TRACE(c.target);
    touch(c.place);
    seconds(10.0f);
    EXPECT_GE(thermometer->time, 1.0f);
    EXPECT_EQ(height(), c.target);
    moveTo(kAway);
    seconds(11.0f);
  }
}

TEST_F(ThermometerTest, ColdContactsPlayTheColdSoundAndUntaggedOnesNothing) {
  touch(kPlainPlace);
  seconds(1.0f);
  EXPECT_FALSE(thermometer->ColdSound->isPlaying());
  EXPECT_FALSE(thermometer->HotSound->isPlaying());
  EXPECT_FALSE(thermometer->temp);
  EXPECT_EQ(column->transform().localScale(), Vec3(2.0f, 0.7f, 3.0f));

  touch(kColdPlace);
  EXPECT_TRUE(thermometer->ColdSound->isPlaying());
  EXPECT_FALSE(thermometer->HotSound->isPlaying());
  seconds(1.0f);
  EXPECT_LT(height(), 0.45f);
}

TEST_F(ThermometerTest, LeavingReturnsTheColumnLinearlyToAmbientOverTenSeconds) {
  touch(kColdPlace);
  seconds(10.0f);
  ASSERT_EQ(height(), 0.4f);
  moveTo(kAway);
  const std::uint64_t steps = physicsSteps();
  while (physicsSteps() == steps) engine.step();
  // The contact has ended in this frame's step: the first pass left the height as it was.
  EXPECT_FALSE(thermometer->temp);
  EXPECT_FLOAT_EQ(thermometer->yt, 0.4f);
  EXPECT_NEAR(height(), 0.4f, 0.001f);
  engine.step();
  EXPECT_FLOAT_EQ(thermometer->time, 0.01f);

  std::vector<float> seen;
  for (int i = 0; i < 660; ++i) {
    engine.step();
    seen.push_back(height());
  }
  // 0.3 over 10 s: 0.03 per second, evenly.
  EXPECT_NEAR(seen[119], 0.4f + 0.03f * 2.0f, 0.002f);
  EXPECT_NEAR(seen[299], 0.4f + 0.03f * 5.0f, 0.002f);
  for (std::size_t i = 1; i < 590; ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_NEAR(seen.back(), 0.7f, 0.001f);
  EXPECT_EQ(seen.back(), seen[640]);  // it has ended
}

TEST_F(ThermometerTest, AHotContactDuringTheReturnStopsItAndApproachesFromThere) {
  touch(kColdPlace);
  seconds(3.0f);
  moveTo(kAway);
  seconds(3.0f);
  const float returning = height();
  EXPECT_GT(returning, 0.45f);

  touch(kHotPlace);
  // The return's next pass sees the contact and ends; the factor begins again at 0.01.
  EXPECT_NEAR(height(), returning, 0.001f);
  const float from = height();
  const std::uint64_t steps = physicsSteps();
  while (physicsSteps() == steps) engine.step();
  EXPECT_NEAR(height(), platform::lerp(from, 0.98f, 0.01f + 0.1f * kFrame), 0.002f);
  seconds(2.0f);
  EXPECT_GT(height(), 0.95f);
  // No return is still pulling the column down.
  const float high = height();
  seconds(0.5f);
  EXPECT_GE(height(), high);
}

TEST_F(ThermometerTest, LeavingAnUntaggedBodyStartsAReturnThatAContactStepEnds) {
  // The plain body overlaps the hot one here: touch both, then leave the plain one only.
  platform::SceneObject* plain = scene->find("Plain");
  ASSERT_NE(plain, nullptr);
  plain->transform().setPosition(kHotPlace + Vec3(1.5f, 0.0f, 0.0f));
  moveTo(kHotPlace + Vec3(0.8f, 0.0f, 0.0f));
  seconds(2.0f);
  const float before = height();
  ASSERT_GT(before, 0.9f);
  plain->transform().setPosition(kPlainPlace);
  const std::uint64_t steps = physicsSteps();
  while (physicsSteps() == steps) engine.step();
  // The exit cleared `temp` and started a return; the hot contact's stay in the same step
  // set it again, so the return ends at its following pass.
  EXPECT_TRUE(thermometer->temp);
  EXPECT_GE(height(), before - 0.002f);
  seconds(1.0f);
  // The hot contact took over at its next step: the column kept rising.
  EXPECT_TRUE(thermometer->temp);
  EXPECT_GE(height(), before - 0.002f);
}

TEST_F(ThermometerTest, TwoReturnsStartedOneAfterTheOtherBothRunToTheirEnd) {
  touch(kColdPlace);
  seconds(10.0f);
  moveTo(kAway);
  seconds(4.0f);  // the first return is under way, from 0.4
  // A brush with the untagged body ends a second contact: a second return starts from here.
  touch(kPlainPlace);
  moveTo(kAway);
  const float secondFrom = height();
  seconds(7.0f);  // the first return has ended
  const float afterFirst = height();
  EXPECT_LT(afterFirst, 0.7f - 0.001f);
  EXPECT_NEAR(afterFirst, platform::lerp(secondFrom, 0.7f, 0.7f), 0.01f);
  seconds(4.0f);
  EXPECT_NEAR(height(), 0.7f, 0.001f);
}

TEST_F(ThermometerTest, TouchingBothBodiesAtOnceRunsBothApproachesOnEachStep) {
  scene->find("Cold")->transform().setPosition(kHotPlace + Vec3(1.6f, 0.0f, 0.0f));
  touch(kHotPlace + Vec3(0.8f, 0.0f, 0.0f));
  EXPECT_TRUE(thermometer->HotSound->isPlaying());
  EXPECT_TRUE(thermometer->ColdSound->isPlaying());
  for (int frame = 0; frame < 300; ++frame) {
    const float h = height();
    const float f = thermometer->time;
    const std::uint64_t steps = physicsSteps();
    engine.step();
    if (physicsSteps() == steps) continue;
    const float hotFirst = platform::lerp(platform::lerp(h, 0.98f, f), 0.4f, f);
    const float coldFirst = platform::lerp(platform::lerp(h, 0.4f, f), 0.98f, f);
    EXPECT_TRUE(std::fabs(height() - hotFirst) < 1e-5f || std::fabs(height() - coldFirst) < 1e-5f)
        << "frame " << frame << ": " << height();
    EXPECT_GT(height(), 0.4f);
    EXPECT_LT(height(), 0.98f);
  }
}

TEST_F(ThermometerTest, MissingColumnAndSoundsChangeNothingElse) {
  thermometer->mercry.reset();
  thermometer->HotSound.reset();
  touch(kHotPlace);
  seconds(1.0f);
  EXPECT_TRUE(thermometer->temp);
  moveTo(kAway);
  seconds(1.0f);
  EXPECT_FALSE(thermometer->temp);
  EXPECT_EQ(column->transform().localScale(), Vec3(2.0f, 0.7f, 3.0f));
}

}  // namespace
}  // namespace app::test

/*
 * Checks how MoonPhases turns a slider value into a phase name and a light rotation. The value is
 * rounded to a whole key and looked up in the name table; a match replaces the label's text, and
 * any other key leaves it alone. The light is turned by twelve degrees per unit of the unrounded
 * value. The plain tests cover the table and the rounding, while the fixture ones wire up a
 * slider, a label and the component. Those that move the slider to see a reaction step the engine
 * first, since the component does not respond until it has started.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/lessons/sky/MoonPhases.h"
#include "platform/core/math/Quaternion.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/app/lessons/sky/SkyFixture.h"

namespace app::test {
namespace {

// UTF-8 back to code points, so the table below checks exactly what is stored.
std::vector<std::uint32_t> codePoints(const std::string& utf8) {
  // Expects well-formed UTF-8, because the lead byte alone decides how many continuation bytes are
  // read after it.
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask strips the length marker from the lead byte. For the bytes EF BB A5, extra is 2 and
    // cp starts as 0xF; adding six bits from each following byte gives 0x3FB and then 0xFEE5.
    std::uint32_t cp = extra == 0   ? lead
                       : extra == 1 ? (lead & 0x1Fu)
                       : extra == 2 ? (lead & 0x0Fu)
                                    : (lead & 0x07u);
    for (int k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    out.push_back(cp);
    // The loop header has no increment, since the index has to jump by the whole sequence, one to
    // four bytes.
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Shared by keys 0 and 30, the two ends of the cycle, which carry the same name.
const std::vector<std::uint32_t> kNewMoon{0xFEE5, 0xFE8D, 0xFEAE, 0xFE98, 0xFED7, 0xFEF9,
                                          0xFE8D, 0x0020, 0xFEED, 0xFE83, 0x0020, 0xFED5,
                                          0xFE8E, 0xFEA4, 0xFEE4, 0xFEDF, 0xFE8D};
const std::vector<std::uint32_t> kFullMoon{0xFEDE, 0xFEE3, 0xFE8E, 0xFEDC, 0xFEDF, 0xFE8D,
                                           0x0020, 0xFEAD, 0xFEAA, 0xFE92, 0xFEDF, 0xFE8D};

TEST(SkyMoonPhaseNames, StoredCodePointsInVisualOrder) {
  struct Case {
    int key;
    std::vector<std::uint32_t> points;
  };
  const std::vector<Case> cases{
      {0, kNewMoon},
      {2,
       {0xFEBA, 0xFED7, 0xFE8E, 0xFEE8, 0xFE98, 0xFEE4, 0xFEDF, 0xFE8D, 0x0020, 0xFEDD, 0xFEFC,
        0xFEEC, 0xFEDF, 0xFE8D}},
      {8,
       {0xFEF2, 0xFEE7, 0xFE8E, 0xFE9C, 0xFEDF, 0xFE8D, 0x0020, 0xFECA, 0xFEF4, 0xFE91, 0xFEAE,
        0xFE98, 0xFEDF, 0xFE8D}},
      {11,
       {0xFEBA, 0xFED7, 0xFE8E, 0xFEE8, 0xFE98, 0xFEE4, 0xFEDF, 0xFE8D, 0x0020, 0xFE8F, 0xFEAA,
        0xFEA3, 0xFEF7, 0xFE8D}},
      {14, kFullMoon},
      {17,
       {0xFEF2, 0xFEE3, 0xFE8E, 0xFEE8, 0xFE98, 0xFEE4, 0xFEDF, 0xFE8D, 0x0020, 0xFE8F, 0xFEAA,
        0xFEA3, 0xFEF7, 0xFE8D}},
      {22,
       {0xFEDD, 0xFEED, 0xFEF7, 0xFE8D, 0x0020, 0xFECA, 0xFEF4, 0xFE91, 0xFEAE, 0xFE98, 0xFEDF,
        0xFE8D}},
      {26,
       {0xFEAA, 0xFEF4, 0xFEDF, 0xFEEE, 0xFEDF, 0xFE8D, 0x0020, 0xFEDD, 0xFEFC, 0xFEEC, 0xFEDF,
        0xFE8D}},
      {30, kNewMoon},
  };
  const MoonPhases phases;
  // An equal size here, together with each listed key being found below, proves that the two sets
  // of keys are the same.
  ASSERT_EQ(phases.moonLegends.size(), cases.size()) << "no other key exists";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Stops the test before at() would throw for a missing key.
    ASSERT_EQ(phases.moonLegends.count(c.key), 1u);
    EXPECT_EQ(codePoints(phases.moonLegends.at(c.key)), c.points);
  }
}

TEST(SkyMoonPhaseNames, RoundingHalvesToEven) {
  struct Case {
    float value;
    int key;
  };
  // Ties go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. 13.49 and 12.51 are not
  // ties and both go to the nearest number, 13.
  const std::vector<Case> cases{{12.5f, 12}, {13.5f, 14}, {2.5f, 2},    {3.5f, 4},
                                {0.5f, 0},   {30.0f, 30}, {13.49f, 13}, {12.51f, 13},
                                {-0.5f, 0},  {-1.5f, -2}, {29.5f, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Has to stop the test on an empty result, because the next line dereferences the optional.
    ASSERT_TRUE(MoonPhases::phaseKey(c.value).has_value());
    EXPECT_EQ(*MoonPhases::phaseKey(c.value), c.key);
  }
  EXPECT_FALSE(MoonPhases::phaseKey(std::numeric_limits<float>::infinity()).has_value());
  EXPECT_FALSE(MoonPhases::phaseKey(std::numeric_limits<float>::quiet_NaN()).has_value());
  // 1e20 is finite but far outside the range of int, so it has no key, just like infinity and NaN.
  EXPECT_FALSE(MoonPhases::phaseKey(1e20f).has_value());
}

class SkyMoonPhasesTest : public SkyTest {
 protected:
  SkyMoonPhasesTest() {
    platform::SceneObject& bar = object("Slider");
    slider = &bar.addComponent<platform::Slider>();
    slider->setMaxValue(30.0f);
    label = &object("Tooltip").addComponent<platform::Text>();
    // A text that no phase uses, so an untouched label can be told from one that was set.
    label->text = "start";
    phases = &object("Light").addComponent<MoonPhases>();
    phases->slider = platform::Ref<platform::Slider>(slider);
    phases->tooltip = platform::Ref<platform::Text>(label);
  }

  platform::Quat lightRotation() const { return phases->transform().rotation(); }

  platform::Slider* slider = nullptr;
  platform::Text* label = nullptr;
  MoonPhases* phases = nullptr;
};

TEST_F(SkyMoonPhasesTest, SliderValueAtStartIsNotApplied) {
  // Set before the first step, when the component has not started: the change goes unheard, and
  // starting does not read the current value either.
  slider->setValue(14.0f);
  engine.step();
  EXPECT_EQ(label->text, "start");
  EXPECT_TRUE(platform::approximately(lightRotation(), platform::quatIdentity()));
}

TEST_F(SkyMoonPhasesTest, SliderMovesNameThePhaseAndTurnTheLight) {
  // Lets the component start; without this step the moves below would go unnoticed.
  engine.step();
  struct Case {
    float value;
    std::string shown;
    platform::Vec3 euler;
  };
  const std::string& full = MoonPhases::phaseNames().at(14);
  const std::string& newMoon = MoonPhases::phaseNames().at(0);
  // The order matters: 12.5 comes straight after 13.5 so that the label has a full moon to keep.
  // The angles show that the light ignores the rounding: 13.5 gives 162 degrees, where the key 14
  // would give 168.
  const std::vector<Case> cases{
      {13.5f, full, {90, 0, 162}},
      {12.5f, full, {90, 0, 150}},  // 12 is no key: the label keeps the full moon
      {7.5f, MoonPhases::phaseNames().at(8), {90, 0, 90}},  // 7.5 goes to the even 8
      {30.0f, newMoon, {90, 0, 360}},
      {0.0f, newMoon, {90, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // No step follows, so the label and the light must change within setValue itself.
    slider->setValue(c.value);
    EXPECT_EQ(label->text, c.shown);
    EXPECT_TRUE(platform::approximately(lightRotation(), platform::fromEuler(c.euler)));
  }
}

TEST_F(SkyMoonPhasesTest, TheLightTakesItsTurnInTheWorldWhateverItsParent) {
  platform::SceneObject& rig = object("Rig");
  rig.transform().setEulerAngles({0, 45, 10});
  phases->transform().setParent(&rig.transform());
  engine.step();
  // 5 * 12 = 60 degrees is expected as the world rotation, although the parent is turned by 45 and
  // 10 degrees; a local rotation would be combined with the parent's.
  slider->setValue(5.0f);
  EXPECT_TRUE(platform::approximately(lightRotation(), platform::fromEuler({90, 0, 60})));
}

TEST_F(SkyMoonPhasesTest, TwelveDegreesPerUnitInSinglePrecision) {
  EXPECT_FLOAT_EQ(MoonPhases::lightAngle(1.0f), 12.0f);
  EXPECT_FLOAT_EQ(MoonPhases::lightAngle(15.0f), 180.0f);
  // Thirty units make one full turn, so both ends of the slider's range leave the light facing the
  // same way.
  EXPECT_FLOAT_EQ(MoonPhases::lightAngle(30.0f), 360.0f);
}

TEST_F(SkyMoonPhasesTest, NotANumberChangesNothing) {
  engine.step();
  // Puts the label and the light into a state that differs from the start, so that a reset by the
  // next call would show up as well as a change.
  call(*phases, "UpdateLightMoon", 14.0f);
  const platform::Quat before = lightRotation();
  phases->UpdateLightMoon(std::numeric_limits<float>::infinity());
  EXPECT_EQ(label->text, MoonPhases::phaseNames().at(14));
  EXPECT_TRUE(platform::approximately(lightRotation(), before));
}

TEST_F(SkyMoonPhasesTest, WithoutLabelTheLightStillTurns) {
  // Cleared before the component starts, so it runs without a label from its first frame; the
  // light still reaches 15 * 12 = 180 degrees.
  phases->tooltip.reset();
  engine.step();
  slider->setValue(15.0f);
  EXPECT_TRUE(platform::approximately(lightRotation(), platform::fromEuler({90, 0, 180})));
}

}  // namespace
}  // namespace app::test

/*
 * Checks both families of easing curves, Ease and TransitionEase, through the evaluate overload of
 * each. Every curve is sampled at the five shared times in kTimes and compared with a table of
 * expected values. The Ease tests also require exact end values and clamping of times outside 0 to
 * 1. No engine or scene is involved, so a failure here points at the curve formulas and not at the
 * tweens that use them.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Transitions.h"

namespace platform::test {
namespace {

constexpr std::array<float, 5> kTimes = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// The values pair with kTimes by position, so reordering the times means reordering every row.
struct EaseCase {
  Ease ease;
  std::array<float, 5> values;  // at kTimes
};

TEST(Ease, CurvesMatchTheirClosedForms) {
  // The rows can be worked out by hand. An Out curve mirrors its In curve: OutQuad(0.25) = 1 -
  // InQuad(0.75) = 1 - 0.5625 = 0.4375. Many InOut curves are a half-size In curve followed by its
  // mirror: InOutQuad(0.25) = InQuad(0.5) / 2 = 0.125. InOutBack and InOutElastic do not follow
  // that halving, so their rows cannot be derived from the In rows.
  const std::vector<EaseCase> cases = {
      {Ease::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {Ease::InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
      {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
      {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
      {Ease::InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
      {Ease::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
      {Ease::InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
      {Ease::InQuart, {0.0f, 0.00390625f, 0.0625f, 0.3164062f, 1.0f}},
      {Ease::OutQuart, {0.0f, 0.6835938f, 0.9375f, 0.9960938f, 1.0f}},
      {Ease::InOutQuart, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
      {Ease::InQuint, {0.0f, 0.0009765625f, 0.03125f, 0.2373047f, 1.0f}},
      {Ease::OutQuint, {0.0f, 0.7626953f, 0.96875f, 0.9990234f, 1.0f}},
      {Ease::InOutQuint, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
      {Ease::InSine, {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
      {Ease::OutSine, {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
      {Ease::InOutSine, {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f}},
      {Ease::InExpo, {0.0f, 0.005524272f, 0.03125f, 0.1767767f, 1.0f}},
      {Ease::OutExpo, {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
      {Ease::InOutExpo, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
      {Ease::InCirc, {0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f}},
      {Ease::OutCirc, {0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f}},
      {Ease::InOutCirc, {0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f}},
      {Ease::InBack, {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
      {Ease::OutBack, {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
      {Ease::InOutBack, {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
      {Ease::InElastic, {0.0f, -0.005524272f, -0.015625f, 0.08838835f, 1.0f}},
      {Ease::OutElastic, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
      {Ease::InOutElastic, {0.0f, 0.01196944f, 0.5f, 0.9880306f, 1.0f}},
      {Ease::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f}},
      {Ease::OutBounce, {0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f}},
      {Ease::InOutBounce, {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
  };
  // Makes a new Ease without a row fail the test, since the loop below visits just the rows in the
  // table.
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(kEaseCount));
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(easeName(c.ease));
    for (std::size_t i = 0; i < kTimes.size(); ++i) {
      SCOPED_TRACE(kTimes[i]);
      EXPECT_NEAR(evaluate(c.ease, kTimes[i]), c.values[i], 2e-6f);
    }
    // Tweens rest on their targets: the ends are exact, not merely close.
    EXPECT_EQ(evaluate(c.ease, 0.0f), 0.0f);
    // Exactness needs care in some curves: the plain exponential 2^(10t - 10) gives 1/1024 at t =
    // 0, and its mirror misses 1 by as much at the end.
    EXPECT_EQ(evaluate(c.ease, 1.0f), 1.0f);
  }
}

// Without the clamp, InQuad would give 0.25 at -0.5 and 2.25 at 1.5. Walking the numbers from 0 to
// kEaseCount - 1 relies on the enumerators being consecutive from zero.
TEST(Ease, TimeOutsideTheUnitRangeIsClamped) {
  for (int e = 0; e < kEaseCount; ++e) {
    const auto ease = static_cast<Ease>(e);
    SCOPED_TRACE(easeName(ease));
    EXPECT_EQ(evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluate(ease, 1.5f), 1.0f);
  }
}

TEST(TransitionEase, CurvesMatchTheirClosedForms) {
  struct Case {
    TransitionEase ease;
    std::array<float, 5> values;
  };
  // Smooth is 3t^2 - 2t^3, so 0.25 gives 0.1875 - 0.03125 = 0.15625. Back has the same values as
  // Ease::OutBack. No count guards this table, so a new TransitionEase needs its row added by
  // hand.
  const std::vector<Case> cases = {
      {TransitionEase::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {TransitionEase::Smooth, {0.0f, 0.15625f, 0.5f, 0.84375f, 1.0f}},
      // Back overshoots (peak above 1 before the end), then settles exactly on 1.
      {TransitionEase::Back, {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    for (std::size_t i = 0; i < kTimes.size(); ++i) {
      EXPECT_NEAR(evaluate(c.ease, kTimes[i]), c.values[i], 2e-6f) << "t = " << kTimes[i];
    }
  }
}

}  // namespace
}  // namespace platform::test

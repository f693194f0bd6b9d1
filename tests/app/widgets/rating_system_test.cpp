/*
 * Checks that changing a star rating plays the animation state named for the new and the old
 * rating, and that the new rating is kept. The fixture fills one controller with an idle state and
 * the states of the table; stars() then builds an animator and a rating component on it and steps
 * once so the startup state plays. Tests press stars and compare the animator's state name with
 * the table. startupRating doubles as the current rating, so it is read back after a press.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/widgets/RatingSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "tests/app/widgets/WidgetsFixture.h"

namespace app::test {
namespace {

// The animation states by new rating (rows) and old rating (columns), as the stars' clips
// are named; "" where the rating does not change.
const std::array<std::array<const char*, 5>, 5> kStates{{
    {"", "Rating1_f2", "Rating1_f3", "Rating1_f4", "Rating1_f5"},
    {"Rating2_f1", "", "Rating2_f3", "Rating2_f4", "Rating2_f5"},
    {"Rating3_f1", "Rating3_f2", "", "Rating3_f4", "Rating3_f5"},
    {"Rating4_f1", "Rating4_f2", "Rating4_f3", "", "Rating4_f5"},
    {"Rating5_f1", "Rating5_f2", "Rating5_f3", "Rating5_f4", ""},
}};

constexpr const char* kIdle = "Idle";

class RatingSystemTest : public WidgetsTest {
 protected:
  RatingSystemTest() {
    platform::AnimatorState idle;
    idle.name = kIdle;
    controller.states.push_back(idle);
    for (const auto& row : kStates) {
      for (const char* name : row) {
        // Skips the diagonal, leaving 20 rating states beside the idle one.
        if (*name == '\0') continue;
        platform::AnimatorState s;
        s.name = name;
        controller.states.push_back(s);
      }
    }
    controller.entryState = kIdle;
  }

  // Stars showing `startupRating` once started.
  RatingSystem& stars(int startupRating) {
    // Each call adds a fresh pair and points animator at the newest, so state() reports on the
    // latest stars only.
    animator = &object("Stars").addComponent<platform::Animator>();
    animator->setController(platform::Ref<platform::AnimatorController>(&controller));
    RatingSystem& r = object("Rating").addComponent<RatingSystem>();
    r.ratingAnimator = platform::Ref<platform::Animator>(animator);
    r.startupRating = startupRating;
    engine.step();
    return r;
  }

  // Back to a state no rating uses, so a press that plays nothing is seen as such.
  void settle() {
    // ASSERT_TRUE returns from this helper alone, not from the calling test.
    ASSERT_TRUE(animator->play(kIdle));
    engine.step();
  }

  std::string state() const { return std::string(animator->currentStateName()); }

  platform::AnimatorController controller{"stars"};
  platform::Animator* animator = nullptr;
};

TEST_F(RatingSystemTest, StartPlaysTheStateOfTheStartupRating) {
  struct Case {
    int startupRating;
    const char* state;
  };
  // Ratings 2 to 5 start as if coming from 1. Rating 1 has no such state, so it starts as if
  // coming from 5. Numbers outside 1 to 5 leave the idle state.
  const std::vector<Case> cases{
      {1, "Rating1_f5"}, {2, "Rating2_f1"}, {3, "Rating3_f1"}, {4, "Rating4_f1"},
      {5, "Rating5_f1"}, {0, kIdle},        {6, kIdle},        {-1, kIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startupRating);
    stars(c.startupRating);
    EXPECT_EQ(state(), c.state);
  }
}

TEST_F(RatingSystemTest, EveryChangeOfRatingPlaysItsStateAndIsKept) {
  for (int from = 1; from <= 5; ++from) {
    for (int to = 1; to <= 5; ++to) {
      SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
      RatingSystem& r = stars(from);
      settle();
      call(r, "setRating", platform::Value(static_cast<float>(to)));
      // Rows and columns count from 0. Going from 2 to 4 reads row 3, column 1, which is
      // Rating4_f2. Equal ratings read an empty name, and the idle state set by settle() must
      // remain.
      const char* expected =
          kStates[static_cast<std::size_t>(to - 1)][static_cast<std::size_t>(from - 1)];
      EXPECT_EQ(state(), *expected == '\0' ? kIdle : expected);
      EXPECT_EQ(r.startupRating, to);
    }
  }
}

TEST_F(RatingSystemTest, PressesThatAreNotAStarPlayNothing) {
  // Fractions are neither cut nor rounded to a star: from rating 3, 4.9999 would otherwise play
  // Rating4_f3 or Rating5_f3.
  const std::vector<float> presses{0.0f, 6.0f, -1.0f, 2.5f, 3.0001f, 4.9999f};
  for (const float press : presses) {
    SCOPED_TRACE(press);
    RatingSystem& r = stars(3);
    settle();
    r.setRating(press);
    EXPECT_EQ(state(), kIdle);
    EXPECT_EQ(r.startupRating, 3);
  }
}

TEST_F(RatingSystemTest, AStartupRatingOutsideTheScaleIgnoresEveryStar) {
  for (const int startupRating : {0, 6}) {
    SCOPED_TRACE(startupRating);
    RatingSystem& r = stars(startupRating);
    // No state leads away from 0 or 6, so even valid stars are refused and the rating stays where
    // it was.
    for (int star = 1; star <= 5; ++star) r.setRating(static_cast<float>(star));
    EXPECT_EQ(state(), kIdle);
    EXPECT_EQ(r.startupRating, startupRating);
  }
}

TEST_F(RatingSystemTest, SuccessivePressesAnimateFromTheRatingShown) {
  RatingSystem& r = stars(1);
  // No step or settle() comes between presses, so each one must update both the state and the
  // rating that the next press starts from.
  r.setRating(4.0f);
  EXPECT_EQ(state(), "Rating4_f1");
  r.setRating(2.0f);
  EXPECT_EQ(state(), "Rating2_f4");
  r.setRating(5.0f);
  EXPECT_EQ(state(), "Rating5_f2");
  EXPECT_EQ(r.startupRating, 5);
}

TEST_F(RatingSystemTest, WithoutAnAnimatorTheRatingStillChanges) {
  RatingSystem& r = object("Rating").addComponent<RatingSystem>();
  // Lets the component go through its start with no animator set before the press.
  engine.step();
  r.setRating(3.0f);
  EXPECT_EQ(r.startupRating, 3);
}

}  // namespace
}  // namespace app::test

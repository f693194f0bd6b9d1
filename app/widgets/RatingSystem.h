// RatingSystem: five rating stars whose changes are animated. The animator has one state per
// change, "Rating<new>_f<old>"; the component plays the start state for `startupRating` when
// it starts and the change state when a star button calls setRating. The animator belongs
// to the scene; the component only refers to it. Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class RatingSystem : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<RatingSystem>& t);

  platform::Ref<platform::Animator> ratingAnimator;
  int startupRating = 1;  // the rating shown now

  // btnRating is the pressed star's value; only exactly 1..5, other than the shown one, plays.
  void setRating(float btnRating);

  void start() override;

  // "Rating<to>_f<from>": the state that animates the stars from one rating to another.
  static std::string stateName(int to, int from);
  // The state played at start for a rating; empty outside 1..5.
  static std::string startStateName(int rating);

 private:
  void play(const std::string& state);
};

}  // namespace app

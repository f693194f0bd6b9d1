#include "app/widgets/RatingSystem.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

namespace {
bool inRange(int rating) {
  return rating >= 1 && rating <= 5;
}
}  // namespace

void RatingSystem::describe(platform::TypeBuilder<RatingSystem>& t) {
  t.name("RatingSystem");
  t.field("ratingAnimator", &RatingSystem::ratingAnimator);
  t.field("startupRating", &RatingSystem::startupRating);
  t.operation("setRating", &RatingSystem::setRating);
}

std::string RatingSystem::stateName(int to, int from) {
  return "Rating" + std::to_string(to) + "_f" + std::to_string(from);
}

std::string RatingSystem::startStateName(int rating) {
  if (!inRange(rating)) return {};
  // The stars come up from the other end of the scale: 1 from 5, the rest from 1.
  return stateName(rating, rating == 1 ? 5 : 1);
}

void RatingSystem::start() {
  const std::string state = startStateName(startupRating);
  if (!state.empty()) play(state);
}

void RatingSystem::setRating(float btnRating) {
  if (!inRange(startupRating)) return;
  for (int rating = 1; rating <= 5; ++rating) {
    // Exact on purpose: a star's value is a whole number, anything else is not a star.
    if (btnRating != static_cast<float>(rating)) continue;
    if (rating == startupRating) return;
    play(stateName(rating, startupRating));
    startupRating = rating;
    return;
  }
}

void RatingSystem::play(const std::string& state) {
  if (ratingAnimator) ratingAnimator->play(state);
}

}  // namespace app

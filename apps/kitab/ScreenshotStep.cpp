/*
 * Registers the "screenshot" tour step, which checks its name and passes it on to the taker, if
 * there is one.
 */
#include "apps/kitab/ScreenshotStep.h"

#include "platform/tour/StepShape.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

bool isScreenshotName(std::string_view name) {
  if (name.empty() || name.size() > kMaxScreenshotName) return false;
  // Plain ASCII ranges keep the answer independent of the locale; dots and slashes are refused.
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

void addScreenshotStep(platform::TourPlayer& player, ScreenshotTaker* taker) {
  // The action keeps the bare taker pointer, so the taker must outlive the player's use of the
  // step.
  player.addAction(
      "screenshot",
      platform::StepShape().required(
          "name", platform::MemberKind::textWhere(
                      isScreenshotName, "a name of 1 to 64 letters, digits, '-' and '_'")),
      [taker](const platform::StepMembers& step, platform::TourPlayer& p) {
        const std::string name = step.text("name");
        if (!isScreenshotName(name)) return platform::Status::fail("\"name\" cannot name a file");
        if (taker == nullptr) return platform::Status::ok();
        return taker->request(name, p);
      });
}

}  // namespace kitab

/*
 * Runs one of five stages at a time. StartAnimation picks the stage, swaps what is visible and
 * sets its controller going; Alert then receives the start and end messages, which set and clear
 * `Started` and animate the button remembered in `TargetButton`.
 */
#include "app/lessons/animations/ANimationStart.h"

#include <cstddef>

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "platform/core/Log.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void ANimationStart::describe(platform::TypeBuilder<ANimationStart>& t) {
  using platform::FieldAccess;
  t.name("ANimationStart");
  t.field("devision_cellulaire", &ANimationStart::devision_cellulaire);
  t.field("devision", &ANimationStart::devision);
  t.field("Buttons", &ANimationStart::Buttons);
  t.field("TargetButton", &ANimationStart::TargetButton, FieldAccess::Code);
  t.field("Started", &ANimationStart::Started, FieldAccess::Code);
  t.operation("StartAnimation", &ANimationStart::StartAnimation);
  t.operation("Alert", &ANimationStart::Alert);
}

// The shortest list decides: with five controllers, five models and three buttons, index 3 is
// refused. A held index may still carry an empty reference, so callers test each one.
bool ANimationStart::holdsStage(int index) const {
  if (index < 0 || index >= kStages) return false;
  const auto i = static_cast<std::size_t>(index);
  return i < devision_cellulaire.size() && i < devision.size() && i < Buttons.size();
}

void ANimationStart::StartAnimation(int WichOne) {
  // Only the "Started" alert sets this lock; a press by itself does not.
  if (Started) return;
  // A binding with a bad index must not read past the lists.
  if (!holdsStage(WichOne)) return;
  log().info("pressed");
  const auto chosen = static_cast<std::size_t>(WichOne);
  if (const auto& controller = devision_cellulaire[chosen]) {
    controller->setTrigger(params::kReset);
  }
  // Kept for Alert, whose message does not say which stage it belongs to.
  TargetButton = Buttons[chosen];
  if (const auto& model = devision[chosen]) model->setActive(true);
  // Choosing stage 2 hides the models and buttons of 0, 1, 3 and 4. Each list has its own bound
  // check because holdsStage vouches for the chosen index only.
  for (std::size_t k = 0; k < static_cast<std::size_t>(kStages); ++k) {
    if (k == chosen) continue;
    if (k < devision.size() && devision[k]) devision[k]->setActive(false);
    if (k < Buttons.size() && Buttons[k]) Buttons[k]->setActive(false);
  }
  if (const auto& controller = devision_cellulaire[chosen]) {
    controller->setBool(params::kStart, true);
  }
}

void ANimationStart::Alert(std::string message) {
  if (alerts::is(message, alerts::kStarted)) {
    if (TargetButton) feedback::pulse(*TargetButton, feedback::kStagePulsePeak);
    Started = true;
    log().info("startedAlertAlert");
  }
  if (alerts::is(message, alerts::kEnded)) {
    // "Ended" before any start has no running button to rest; the rest still happens.
    if (TargetButton) feedback::rest(*TargetButton, feedback::kStageRestScale);
    // The last start hid the other buttons, so they all return here, ready for the next choice.
    for (const auto& button : Buttons) {
      if (button) button->setActive(true);
    }
    Started = false;
    log().info("end reached");
  }
}

}  // namespace app

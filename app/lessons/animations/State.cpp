/*
 * Relays two alerts to the linked script, sending the alert constants themselves and not the text
 * that came in, and does nothing when no script is linked.
 */
#include "app/lessons/animations/State.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void State::describe(platform::TypeBuilder<State>& t) {
  t.name("State");
  t.field("script", &State::script);
  t.operation("Alert", &State::Alert);
}

void State::Alert(std::string message) {
  if (!script) return;
  if (alerts::is(message, alerts::kStarted)) script->Alert(std::string(alerts::kStarted));
  if (alerts::is(message, alerts::kEnded)) script->Alert(std::string(alerts::kEnded));
}

}  // namespace app

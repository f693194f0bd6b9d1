/*
 * Raises one scene event at start and another after a wait, which a routine carries so that the
 * caller of DelayAnimation is not held up.
 */
#include "app/navigation/DelayTransitions.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void DelayTransitions::describe(platform::TypeBuilder<DelayTransitions>& t) {
  t.name("DelayTransitions");
  t.field("transitions", &DelayTransitions::transitions);
  t.field("DelayTime", &DelayTransitions::DelayTime);
  t.field("DelayAniamtion", &DelayTransitions::DelayAniamtion);
  t.operation("DelayAnimation", &DelayTransitions::DelayAnimation);
  t.operation("DelayTransition", &DelayTransitions::DelayTransition);
}

void DelayTransitions::start() {
  transitions.invoke();
}

void DelayTransitions::DelayAnimation() {
  // The delay is copied into the routine, so a later change to DelayTime leaves running waits
  // alone. Calls do not replace each other: two within one delay raise the event twice.
  startRoutine(DelayTransition(DelayTime));
}

platform::Routine DelayTransitions::DelayTransition(float time) {
  co_await platform::WaitSeconds{time};
  DelayAniamtion.invoke();
}

}  // namespace app

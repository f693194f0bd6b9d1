/*
 * Registers the scroll reference and the reset operation, which sets the view's vertical position
 * to 1 and does nothing while no view is set.
 */
#include "app/navigation/ResetScrollPosition.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void ResetScrollPosition::describe(platform::TypeBuilder<ResetScrollPosition>& t) {
  t.name("ResetScrollPosition");
  t.field("scroll", &ResetScrollPosition::scroll);
  t.operation("ResetScrollPos", &ResetScrollPosition::ResetScrollPos);
}

void ResetScrollPosition::ResetScrollPos() {
  if (scroll) scroll->setVerticalNormalizedPosition(1.0f);
}

}  // namespace app

/*
 * Defines the event's constructor, which adds nothing to the base's default state.
 */
#include "app/lessons/samples/CustomEvents.h"

namespace app {

CustomEvents::CustomEvents() = default;

}  // namespace app

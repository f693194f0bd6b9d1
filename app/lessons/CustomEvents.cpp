/*
 * Defines the defaulted constructor out of line, away from the header.
 */
#include "app/lessons/CustomEvents.h"

namespace app {

CustomEvents::CustomEvents() = default;

}  // namespace app

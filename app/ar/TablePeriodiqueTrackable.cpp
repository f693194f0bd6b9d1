/*
 * Registers the handler's type name and its TrackingHandler base, with no fields of its own.
 */
#include "app/ar/TablePeriodiqueTrackable.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void TablePeriodiqueTrackable::describe(platform::TypeBuilder<TablePeriodiqueTrackable>& t) {
  t.name("TablePeriodiqueTrackable");
  t.inherits<platform::TrackingHandler>();
}

}  // namespace app

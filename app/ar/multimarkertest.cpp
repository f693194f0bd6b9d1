/*
 * Registers a component without fields whose start() requests one data set and discards the
 * result.
 */
#include "app/ar/multimarkertest.h"

#include "platform/ar/Tracker.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void multimarkertest::describe(platform::TypeBuilder<multimarkertest>& t) {
  t.name("multimarkertest");
}

void multimarkertest::start() {
  // Without a tracker service nothing happens.
  if (auto* tracker = service<platform::Tracker>()) {
    (void)tracker->objectTracker().createDataSet();
  }
}

}  // namespace app

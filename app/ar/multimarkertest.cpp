#include "app/ar/multimarkertest.h"

#include "platform/ar/Tracker.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void multimarkertest::describe(platform::TypeBuilder<multimarkertest>& t) {
  t.name("multimarkertest");
}

void multimarkertest::start() {
  platform::Engine* engine = platform::Engine::of(*this);
  if (engine == nullptr) return;
  if (auto* tracker = engine->service<platform::Tracker>()) {
    (void)tracker->objectTracker().createDataSet();
  }
}

}  // namespace app

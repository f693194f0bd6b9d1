#include "platform/ar/InstallTracking.h"

#include "platform/ar/ImageTarget.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackingHandler.h"
#include "platform/ar/VirtualButton.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installTracking(Engine& engine) {
  if (engine.service<Tracker>() != nullptr) return;
  Tracker& tracker = engine.addService<Tracker>(engine.scenes(), engine.registry());
  Clock& clock = engine.clock();
  engine.addFrameHook(FramePhase::Input,
                      [&tracker, &clock] { tracker.advance(clock.timeAsDouble()); });
  Registry& registry = engine.registry();
  for (const TypeInfo* added : {registry.add<ImageTarget>(), registry.add<TrackingHandler>(),
                                registry.add<VirtualButton>()}) {
    if (added == nullptr) engine.log().error(registry.lastError());
  }
}

}  // namespace platform

/*
 * Wires tracking into an engine, using the presence of the Tracker service as the sign that the
 * hook is already in place.
 */
#include "platform/ar/InstallTracking.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/ar/CameraBackground.h"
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
  // The hook keeps references to the tracker and the clock, so both must outlive it.
  engine.addFrameHook(FramePhase::Input,
                      [&tracker, &clock] { tracker.advance(clock.timeAsDouble()); });
  registerTypes<ImageTarget, TrackingHandler, VirtualButton, CameraBackground>(engine.registry(), engine.log());
}

}  // namespace platform

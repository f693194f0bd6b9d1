// installTracking: adds the Tracker service to an engine, applies the tracker's events in
// the input phase of every frame and registers the tracking component types
// (ImageTarget, TrackingHandler, VirtualButton). Calling it again does nothing.
#pragma once

namespace platform {

class Engine;

void installTracking(Engine& engine);

}  // namespace platform

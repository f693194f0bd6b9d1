// The packages module's entry point: installPackages adds the push-messaging client and the
// asset catalogue to an engine, puts their work in the input phase of the frame, and
// registers the tile layout component and the touch selection's picker, with the input and
// physics it reads. Main thread only.
#pragma once

namespace platform {

class Engine;

// Idempotent: a second call on the same engine changes nothing.
void installPackages(Engine& engine);

}  // namespace platform

// Registers every lesson family with an engine: staged animations, labels and hints, the
// thermometer, circuits and friction, the atom, seasons and sky, and the samples.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installLessons(platform::Engine& engine);

}  // namespace app

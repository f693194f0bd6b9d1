// Registers the staged lesson animations (cell division and its relay, the slider-driven members,
// the heart, the butterflies, the eye, the water cycle, the stomach, the water dam, the flower, the
// eclipse, fertilisation, the landslide and the volcano) with an engine, with the engine modules
// they use.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installAnimations(platform::Engine& engine);

}  // namespace app

// Registers the staged lesson animation components (cell division and its relay, the
// slider-driven members, the heart, the butterflies, the eye, the water cycle, the stomach,
// the water dam, the flower, the eclipse, fertilisation, the landslide and the volcano) with
// an engine. The engine modules they use (interface, tweening, animation, audio, effects,
// rendering) are installed by the caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installAnimationLessons(platform::Engine& engine);

}  // namespace app

// Installs animation into an engine: the AnimationSystem service, its pass in the animation
// phase of the frame with the clock's frame time, and the Animator type. Calling it again
// changes nothing.
#pragma once

namespace platform {

class Engine;

void installAnimation(Engine& engine);

}  // namespace platform

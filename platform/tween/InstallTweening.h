// Installs the tween and transition libraries into an engine: the TweenLibrary and
// Transitions services, and one hook in the frame's tween phase that runs the tweens' pass
// and then the transitions', both with the clock's frame time. Calling it again does nothing.
#pragma once

namespace platform {

class Engine;

void installTweening(Engine& engine);

}  // namespace platform

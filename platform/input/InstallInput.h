// installInput: adds the Input service to an engine, samples it in the input phase of every
// frame and registers the input module's component types. Calling it again does nothing.
#pragma once

namespace platform {

class Engine;

void installInput(Engine& engine);

}  // namespace platform

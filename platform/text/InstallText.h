// installText: adds the text service to an engine (once) and applies its atlas before each
// drawing step.
#pragma once

namespace platform {

class Engine;

void installText(Engine& engine);

}  // namespace platform

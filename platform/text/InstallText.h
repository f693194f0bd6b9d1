// installText: adds the text service to an engine, once. The interface's drawing lays labels
// out and applies the atlas after the canvases of a frame are drawn.
#pragma once

namespace platform {

class Engine;

void installText(Engine& engine);

}  // namespace platform

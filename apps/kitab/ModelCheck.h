// What `kitab check` makes of the models a scene places: an Animator on an object that names a
// model plays clips whose tracks name objects by their path from that object, and a path that
// neither the model's nodes nor the scene's children there have animates nothing, which only
// shows when the clip plays. Main thread, while the check runs.
#pragma once

namespace platform {
class DataFaults;
class Scene;
}  // namespace platform

namespace kitab {

// A warning for each track path (once per clip) of a clip that an Animator on an object naming
// a model plays, that names no object under it; at the JSON path of the "model" member.
void warnClipPathsModelsLack(const platform::Scene& scene, platform::DataFaults& faults);

}  // namespace kitab

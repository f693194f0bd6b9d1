// Shared pieces of the components that feed the Earth's turning angle into a shader of their
// own object every frame (MoonSystem, nightCycle, nightCycle_va): how the value shows in the
// log. Main thread only.
#pragma once

#include <string>

namespace app::angle_feed {

// The shortest decimal that reads back as the same float ("0.5", "-0.25", "0.9916667");
// a negative zero shows as "0".
std::string logText(float v);

}  // namespace app::angle_feed

// The inputs a tour can give: clicks and drags on controls named by their path, touches,
// keys, the mouse, sliders, accelerometer readings, image targets found (with what the camera
// measured, optionally) and lost, virtual buttons, push messages and tokens, and quitting.
#pragma once

namespace platform {
class TourPlayer;
}

namespace kitab {

void addTourActions(platform::TourPlayer& player);

}  // namespace kitab

// The expectations a tour can state beyond the player's own: animation-controller parameters
// and speed, audio sources playing or muted, image targets in view with what the tracker keeps
// of them, and more (see the README). Each kind is registered under the key that
// starts its object ({"animator": ...}, {"audio": ...}).
#pragma once

namespace platform {
class TourPlayer;
}

namespace kitab {

void addTourExpectations(platform::TourPlayer& player);

}  // namespace kitab

// TrackerSource: where the Tracker gets what the camera sees. Each frame the tracker polls
// its source once, in the input phase, and applies the events in the order the source gave
// them. A source that recognises camera images looks for the targets of the object
// tracker's active data sets; a scripted one reports what it was told. Sources are owned
// by whoever made them and are called on the main thread only.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ObjectTracker;

struct TrackingEvent {
  enum class Kind { Found, Lost, Pressed, Released };
  Kind kind = Kind::Found;
  std::string target;  // found/lost: the target's name; pressed/released: empty for any target
  std::string button;  // pressed/released: the virtual button's name
};

class TrackerSource {
 public:
  virtual ~TrackerSource() = default;
  // Appends the events of the frame that starts at `time` (seconds of game time).
  virtual void poll(double time, const ObjectTracker& tracker, std::vector<TrackingEvent>& out) = 0;
};

}  // namespace platform

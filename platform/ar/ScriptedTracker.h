// ScriptedTracker: a tracker source that tests and tours drive. Each call queues one event;
// the next frame's input phase delivers every queued event, in the order of the calls, so a
// find and a lose of the same target in one frame are both heard, found first. Owned by the
// Tracker by default; main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ar/TrackerSource.h"

namespace platform {

class ScriptedTracker final : public TrackerSource {
 public:
  // The page of that target comes into view / leaves the view. A find may say where the page
  // is and where its corners are in the camera image; a find of a target already in view
  // only updates them.
  void find(std::string target, std::optional<TargetPose> pose = std::nullopt,
            std::optional<ImageCorners> corners = std::nullopt);
  void lose(std::string target);
  // A virtual button is covered / uncovered; an empty target means the button of that name
  // on any target.
  void press(std::string button, std::string target = {});
  void release(std::string button, std::string target = {});

  // Events still waiting for a frame.
  std::size_t pendingCount() const { return pending_.size(); }

  void poll(double time, const ObjectTracker& tracker, std::vector<TrackingEvent>& out) override;

 private:
  std::vector<TrackingEvent> pending_;
};

}  // namespace platform

/*
 * Turns scripted calls into tracking events that wait in pending_ until the next poll. The poll
 * uses neither the time nor the object tracker, so events are delivered whichever data sets are
 * active.
 */
#include "platform/ar/ScriptedTracker.h"

#include <utility>

namespace platform {

void ScriptedTracker::find(std::string target, std::optional<TargetPose> pose,
                           std::optional<ImageCorners> corners) {
  pending_.emplace_back(TrackingEvent::Kind::Found, std::move(target), std::string(), pose,
                        corners);
}

void ScriptedTracker::lose(std::string target) {
  pending_.emplace_back(TrackingEvent::Kind::Lost, std::move(target));
}

void ScriptedTracker::press(std::string button, std::string target) {
  pending_.emplace_back(TrackingEvent::Kind::Pressed, std::move(target), std::move(button));
}

void ScriptedTracker::release(std::string button, std::string target) {
  pending_.emplace_back(TrackingEvent::Kind::Released, std::move(target), std::move(button));
}

void ScriptedTracker::poll(double, const ObjectTracker&, std::vector<TrackingEvent>& out) {
  // Appends to out without clearing it. The moved-from events are of no further use, so the queue
  // is emptied straight after.
  for (TrackingEvent& e : pending_) out.push_back(std::move(e));
  pending_.clear();
}

}  // namespace platform

// TrackerSource: where the Tracker gets what the camera sees. Each frame the tracker polls
// its source once, in the input phase, and applies the events in the order the source gave
// them. A source that recognises camera images looks for the targets of the object
// tracker's active data sets; a scripted one reports what it was told. Sources are owned
// by whoever made them and are called on the main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ar/CameraImage.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector.h"

namespace platform {

class ObjectTracker;

// Where the printed page is, seen from the camera, in the engine's frame (left-handed, y up):
// the camera sits at the origin looking along +z with +y up. The page's own frame has its
// centre at the origin, x along its width to the right, z along its height towards its top
// edge and y out of the printed face, so content under a target stands on the page.
struct TargetPose {
  Vec3 position{0.0f};             // the page's centre, in metres
  Quat rotation = quatIdentity();  // the page's frame relative to the camera's
  // The printed width the pose was measured for, in metres; 0 when the source does not say.
  float pageWidth = 0.0f;
};

// The page's corners in the camera image, in pixels from the image's bottom-left corner
// (x right, y up, as screen positions are), in the order of RectTransform::worldCorners:
// bottom-left, top-left, top-right, bottom-right of the page as it reads.
using ImageCorners = std::array<Vec2, 4>;

struct TrackingEvent {
  enum class Kind { Found, Lost, Pressed, Released };

  TrackingEvent() = default;
  TrackingEvent(Kind k, std::string targetName, std::string buttonName = {},
                std::optional<TargetPose> measuredPose = std::nullopt,
                std::optional<ImageCorners> measuredCorners = std::nullopt)
      : kind(k),
        target(std::move(targetName)),
        button(std::move(buttonName)),
        pose(measuredPose),
        corners(measuredCorners) {}

  Kind kind = Kind::Found;
  std::string target;  // found/lost: the target's name; pressed/released: empty for any target
  std::string button;  // pressed/released: the virtual button's name
  // Found only, each optional: what the source measured. A found for a target already in
  // view carries the newer measurement and is otherwise not heard.
  std::optional<TargetPose> pose;
  std::optional<ImageCorners> corners;
};

class TrackerSource {
 public:
  virtual ~TrackerSource() = default;
  // Appends the events of the frame that starts at `time` (seconds of game time).
  virtual void poll(double time, const ObjectTracker& tracker, std::vector<TrackingEvent>& out) = 0;
  // The camera picture the last poll's events were measured on (the last one taken, when a
  // poll took none); null for a source that sees through no camera. Valid until the next poll.
  virtual const CameraImage* image() const { return nullptr; }
};

}  // namespace platform

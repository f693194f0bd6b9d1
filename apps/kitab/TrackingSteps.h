// How tours write what a camera measures of an image target, for the found action and the
// tracked expectation:
//   "pose": {"position": [x, y, z] (metres), "rotation": [x, y, z] (Euler degrees, default 0)}
//   "corners": [[x, y], [x, y], [x, y], [x, y]] (pixels; bottom-left, top-left, top-right,
//              bottom-right of the page)
#pragma once

#include <nlohmann/json.hpp>

#include "platform/ar/TrackerSource.h"
#include "platform/core/Status.h"
#include "platform/tour/StepShape.h"

namespace kitab {

// The member kinds the readers below take, for the shapes of the steps that hold them.
platform::MemberKind targetPoseKind();
platform::MemberKind imageCornersKind();

platform::Status readTargetPose(const nlohmann::json& pose, platform::TargetPose& out);
platform::Status readImageCorners(const nlohmann::json& corners, platform::ImageCorners& out);

}  // namespace kitab

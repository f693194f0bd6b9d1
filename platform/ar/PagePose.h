// Where a printed page stands, from where its reference image falls in a camera frame: the
// homography from reference pixels to frame pixels, the camera's intrinsics and the page's
// printed width give the page's pose in the engine's frame (TargetPose: the camera at the
// origin looking along +z, +y up, left-handed; the page's centre at its position, x along its
// width, z towards its top edge, y out of its printed face). Plain functions; any thread.
#pragma once

#include <array>
#include <optional>

#include "platform/ar/CameraIntrinsics.h"
#include "platform/ar/TrackerSource.h"

namespace platform {

// The pose of a page whose reference image is `referenceWidth` x `referenceHeight` pixels and
// printed `printedWidth` metres wide; nothing when the homography cannot be a page in front of
// the camera (degenerate, or behind it). The homography is given row by row, up to scale (of
// either sign); pixels of both images have their edges at whole numbers. A page seen edge on,
// one across the camera's plane, and one turned away (which projects as a page behind the
// camera would) give nothing, as does a camera or page size that is not positive.
std::optional<TargetPose> poseFromHomography(const std::array<double, 9>& homography,
                                             const CameraIntrinsics& camera, int referenceWidth,
                                             int referenceHeight, double printedWidth);

// Frame corners (x right, y down, top-left first, clockwise) as the tracker reports them
// (ImageCorners: from the bottom-left, y up; bottom-left, top-left, top-right, bottom-right).
ImageCorners toImageCorners(const std::array<Vec2, 4>& frameCorners, int frameHeight);

}  // namespace platform

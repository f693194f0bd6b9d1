// PageTracker: the page recogniser of camera frames. Pages not yet followed are detected
// (binary features matched against the target library's descriptions, a homography found by
// RANSAC, checked for a plausible page shape, then the page's picture drawn where it says and
// followed by optical flow into the frame, which both sharpens the corners and rejects a page
// that only shares the layout); pages found are followed from frame to frame by optical flow,
// re-anchored on their picture every few frames so that no drift builds up, and detected again
// when lost. Each page reported has its virtual buttons judged in the frame (ButtonCover.h).
// The caller owns the tracker and uses it from one
// thread; it shares the library with other trackers.
#pragma once

#include <memory>

#include "platform/ar/vision/Recognition.h"
#include "platform/ar/vision/TargetLibrary.h"

namespace platform {

struct PageTrackerOptions {
  int maxTargets = 5;    // pages reported at once
  bool stills = false;   // every frame detected afresh, nothing followed
  int workWidth = 640;   // wider frames are worked on scaled down to this width
  int verifyEvery = 10;  // frames between checks of a followed page against its reference
  // While a page is followed, the others are looked for on every this many frames only (a
  // detection costs several times a frame's following); with none followed, every frame.
  int searchEvery = 5;
};

std::unique_ptr<PageRecogniser> makePageTracker(std::shared_ptr<const TargetLibrary> targets,
                                                PageTrackerOptions options = {});

}  // namespace platform

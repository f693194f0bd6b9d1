#include "platform/drivers/camera/PageViews.h"

#include <algorithm>

#include "platform/ar/PagePose.h"

namespace platform {

PageViews::PageViews(std::vector<PageSize> sizes, std::optional<CameraIntrinsics> camera,
                     int lostAfterFrames)
    : sizes_(std::move(sizes)),
      calibrated_(camera),
      lostAfterFrames_(std::max(1, lostAfterFrames)) {}

const PageSize* PageViews::sizeOf(const std::string& name) const {
  for (const PageSize& s : sizes_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const CameraIntrinsics& PageViews::cameraFor(int width, int height) {
  if (!haveCamera_ || camera_.width != width || camera_.height != height) {
    camera_ = calibrated_ ? calibrated_->scaledTo(width, height)
                          : CameraIntrinsics::fromFieldOfView(width, height);
    haveCamera_ = true;
  }
  return camera_;
}

void PageViews::update(const FrameReport& report, int frameWidth, int frameHeight) {
  for (PageView& v : inView_) {
    v.seenNow = false;
    ++v.missed;
  }
  for (const PageSighting& s : report.seen) {
    if (s.name.empty()) continue;
    auto it = std::find_if(inView_.begin(), inView_.end(),
                           [&s](const PageView& v) { return v.name == s.name; });
    // A recogniser reports a page once a frame; a second sighting of it is not a new page.
    if (it != inView_.end() && it->seenNow) continue;
    if (it == inView_.end()) {
      inView_.emplace_back().name = s.name;
      it = inView_.end() - 1;
    }
    PageView& v = *it;
    v.seenNow = true;
    v.missed = 0;
    v.corners = toImageCorners(s.corners, frameHeight);
    v.pose.reset();
    if (const PageSize* size = sizeOf(s.name)) {
      v.pose = poseFromHomography(s.homography, cameraFor(frameWidth, frameHeight),
                                  size->referenceWidth, size->referenceHeight, size->printedWidth);
    }
  }
  std::erase_if(inView_, [this](const PageView& v) { return v.missed >= lostAfterFrames_; });
}

}  // namespace platform

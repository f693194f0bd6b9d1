/*
 * Keeps the list of pages in view up to date, one frame report at a time. Each update first counts
 * every page as missed, then lets the sightings undo that and refresh corners, buttons and pose,
 * and last drops the pages missed too long. Button states live inside their page's entry, so a
 * page that is dropped and comes back starts with none pressed.
 */
#include "platform/drivers/camera/PageViews.h"

#include <algorithm>

#include "platform/ar/PagePose.h"

namespace platform {

bool ButtonPress::hear(ButtonState state) {
  switch (state) {
    case ButtonState::Unknown:
      return false;
    case ButtonState::Covered:
      visible = 0;
      // Capped at the threshold, so a long hold cannot overflow the count. Covered, Covered,
      // Visible, Covered leaves it at 1 and presses nothing.
      covered = std::min(covered + 1, kButtonJudgementsInARow);
      if (pressed || covered < kButtonJudgementsInARow) return false;
      pressed = true;
      return true;
    case ButtonState::Visible:
      covered = 0;
      visible = std::min(visible + 1, kButtonJudgementsInARow);
      if (!pressed || visible < kButtonJudgementsInARow) return false;
      pressed = false;
      return true;
  }
  return false;
}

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

// Worked out again only when the frame size changes; the reference is to a member that the next
// such change overwrites.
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
      // emplace_back may move the vector's storage, so the iterator is taken afresh.
      it = inView_.end() - 1;
    }
    PageView& v = *it;
    v.seenNow = true;
    v.missed = 0;
    v.corners = toImageCorners(s.corners, frameHeight);
    for (const ButtonSighting& b : s.buttons) {
      auto press = std::find_if(v.buttons.begin(), v.buttons.end(),
                                [&b](const ButtonPress& p) { return p.name == b.name; });
      if (press == v.buttons.end()) {
        v.buttons.emplace_back().name = b.name;
        press = v.buttons.end() - 1;
      }
      press->hear(b.state);
    }
    // Cleared first, so that an older pose never stands beside new corners when the page has no
    // known size.
    v.pose.reset();
    if (const PageSize* size = sizeOf(s.name)) {
      v.pose = poseFromHomography(s.homography, cameraFor(frameWidth, frameHeight),
                                  size->referenceWidth, size->referenceHeight, size->printedWidth);
    }
  }
  // With a limit of 3, a page stays through two missed frames and goes on the third.
  std::erase_if(inView_, [this](const PageView& v) { return v.missed >= lostAfterFrames_; });
}

}  // namespace platform

// PageViews: which pages stay in view from frame to frame, from each frame's recognition. A
// page comes into view the first frame it is seen and leaves only after `lostAfterFrames`
// frames in a row without it, so that one blurred frame does not lose it. Each sighting's
// pose comes from its homography, the camera's intrinsics and the page's sizes; its corners
// are turned into the tracker's. Each page's virtual buttons are pressed and released from
// their judgements frame by frame (ButtonPress). Plain value; used by one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ar/CameraIntrinsics.h"
#include "platform/ar/TrackerSource.h"
#include "platform/ar/vision/Recognition.h"

namespace platform {

// A target's sizes: its reference image in pixels and its printed width in metres.
struct PageSize {
  std::string name;
  int referenceWidth = 0;
  int referenceHeight = 0;
  double printedWidth = 0.0;
};

// How many judgements in a row press a button (Covered) or release it (Visible).
inline constexpr int kButtonJudgementsInARow = 3;

// One button's pressed state from its judgements: pressed after kButtonJudgementsInARow
// Covered in a row, released after as many Visible in a row. Unknown changes nothing and
// breaks neither run, so a hand that briefly takes the button out of view does not let go.
struct ButtonPress {
  std::string name;
  bool pressed = false;
  int covered = 0;  // Covered judgements in a row
  int visible = 0;  // Visible judgements in a row
  // True when this judgement pressed or released the button.
  bool hear(ButtonState state);
};

struct PageView {
  std::string name;
  bool seenNow = false;  // seen in the last frame (its pose and corners are from it)
  int missed = 0;        // frames in a row without it
  std::optional<TargetPose> pose;
  ImageCorners corners{};
  std::vector<ButtonPress> buttons;  // those the page's sightings named, in their order
};

class PageViews {
 public:
  // `camera`: none means a camera of 60 degrees across, centred, for each frame's size.
  PageViews(std::vector<PageSize> sizes, std::optional<CameraIntrinsics> camera,
            int lostAfterFrames);

  // One more frame of `frameWidth` x `frameHeight` pixels, with what was seen in it.
  void update(const FrameReport& report, int frameWidth, int frameHeight);
  // In the order they came into view.
  const std::vector<PageView>& inView() const { return inView_; }
  void clear() { inView_.clear(); }

 private:
  const PageSize* sizeOf(const std::string& name) const;
  const CameraIntrinsics& cameraFor(int width, int height);

  std::vector<PageSize> sizes_;
  std::optional<CameraIntrinsics> calibrated_;
  CameraIntrinsics camera_;  // for the last frame size
  bool haveCamera_ = false;
  int lostAfterFrames_;
  std::vector<PageView> inView_;
};

}  // namespace platform

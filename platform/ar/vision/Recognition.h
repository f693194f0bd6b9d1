// What recognising pages in one camera frame gives: for each page seen, where its corners fall
// in the frame, the homography from its reference image to the frame, its pose in the
// engine's frame and how each of its virtual buttons looks; and what the work cost. A
// PageRecogniser turns frames into these, one frame at a time, remembering what it saw so that it
// can follow pages from frame to frame. Plain values; a recogniser is used by one thread at a time.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ar/TrackerSource.h"
#include "platform/ar/vision/GreyImage.h"
#include "platform/core/math/Vector.h"

namespace platform {

// How a page's button looks in one frame: its printed picture there (Visible), something over
// it (Covered, a hand pressing it), or not to be told (Unknown: partly out of the frame, too
// small in it or seen too obliquely, or a region too plain to compare).
enum class ButtonState { Unknown, Visible, Covered };

struct ButtonSighting {
  std::string name;
  ButtonState state = ButtonState::Unknown;
  double score = 0.0;  // how well the region matches its picture, -1 to 1; 0 when Unknown
};

struct PageSighting {
  std::string name;  // the target's name
  // Where the reference image's top-left, top-right, bottom-right and bottom-left corners fall
  // in the frame, in the frame's pixels (x right, y down, from the top-left corner).
  std::array<Vec2, 4> corners{};
  // Reference-image pixels to frame pixels, row by row.
  std::array<double, 9> homography{};
  TargetPose pose;       // the page in the engine's frame, the camera at the origin
  bool tracked = false;  // followed from the last frame (true) or found by detection (false)
  std::vector<ButtonSighting> buttons;  // one per button of the page, in the page file's order
};

struct FrameReport {
  std::vector<PageSighting> seen;
  double detectMs = 0.0;  // time spent detecting pages not yet followed
  double trackMs = 0.0;   // time spent following pages already found
};

class PageRecogniser {
 public:
  virtual ~PageRecogniser() = default;
  // The pages in `frame`. A frame of another size than the last starts afresh.
  virtual FrameReport process(const GreyImage& frame) = 0;
  // Forgets what was being followed: the next frame is detected from scratch.
  virtual void reset() = 0;
};

}  // namespace platform

// PageScenes: camera frames made up for testing page recognition, each with where the page's
// corners truly are. Pages are drawn here (title, paragraphs, a drawing, a number), placed with
// perspective, rotation and a chosen share of the frame into a cluttered background, and
// spoiled with blur, noise, uneven light and occluders; also frames with no page, and a camera
// moving smoothly over a page. Everything follows from a seed. Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ar/vision/GreyImage.h"
#include "platform/core/math/Vector.h"

namespace platform::test {

using PageCorners = std::array<Vec2, 4>;  // top-left, top-right, bottom-right, bottom-left

// A page of its own look for each `variant`.
GreyImage makeTestPage(int variant, int width = 420, int height = 594);

struct SceneLook {
  double coverage = 0.3;     // the page's area over the frame's
  double tilt = 0.3;         // perspective: how much nearer one edge is than the other, 0 to ~0.5
  double maxRotation = 0.4;  // radians either way (a quarter turn added when the page needs it)
  double blur = 1.0;         // the most Gaussian blur, in pixels
  double noise = 4.0;        // grey levels, standard deviation
  double lighting = 0.3;     // uneven light, 0 for even
  double occlusion = 0.0;    // the share of the page an occluder may hide
};

struct PageScene {
  GreyImage frame;
  std::vector<PageCorners> corners;  // one per page placed, in the order given
};

PageScene makePageScene(const std::vector<const GreyImage*>& pages, const SceneLook& look,
                        std::uint64_t seed, int width = 640, int height = 480);
PageScene makePageScene(const GreyImage& page, const SceneLook& look, std::uint64_t seed,
                        int width = 640, int height = 480);
// Clutter alone: no page.
GreyImage makeEmptyScene(std::uint64_t seed, int width = 640, int height = 480);

struct SequenceLook {
  int frames = 300;
  double coverage = 0.3;
  double speed = 1.0;    // how far the camera moves: 1 is a few pixels a frame
  int hiddenFrom = -1;   // frames [hiddenFrom, hiddenFrom + hiddenFrames) have the page
  int hiddenFrames = 0;  // wholly covered
};

// A camera moving smoothly over a page lying among clutter; frames made on demand.
class CameraSequence {
 public:
  CameraSequence(const GreyImage& page, const SequenceLook& look, std::uint64_t seed,
                 int width = 640, int height = 480);
  int size() const { return look_.frames; }
  bool hidden(int index) const {
    return index >= look_.hiddenFrom && index < look_.hiddenFrom + look_.hiddenFrames;
  }
  PageScene frame(int index) const;

 private:
  SequenceLook look_;
  std::uint64_t seed_;
  int width_;
  int height_;
  GreyImage world_;
  PageCorners worldCorners_{};
};

// The largest distance between true and measured corners, and their median.
double largestCornerError(const PageCorners& truth, const PageCorners& seen);
double medianOf(std::vector<double> values);

}  // namespace platform::test

// Shared pieces of the camera suites: frames with a bright square on a dark ground, a
// recogniser that reports a page wherever such a square is, and a frame source that hands out
// a list of frames (optionally holding back each one until the test lets it go).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ar/vision/Recognition.h"
#include "platform/drivers/camera/FrameSource.h"

namespace platform::test {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;
// The square page's reference image, and its printed width.
inline constexpr int kReferenceSide = 100;
inline constexpr double kPrintedWidth = 0.2;

struct Square {
  int x = 0;
  int y = 0;
  int side = 0;  // 0: no square
};

inline GreyImage frameWith(Square s) {
  GreyImage g;
  g.width = kFrameWidth;
  g.height = kFrameHeight;
  g.pixels.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 20);
  for (int y = s.y; y < s.y + s.side; ++y) {
    for (int x = s.x; x < s.x + s.side; ++x) {
      g.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] = 240;
    }
  }
  return g;
}

// Sees the page "square" where the frame's bright pixels are.
class SquareRecogniser final : public PageRecogniser {
 public:
  FrameReport process(const GreyImage& frame) override {
    ++frames;
    int x0 = frame.width, y0 = frame.height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (frame.at(x, y) < 128) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    FrameReport r;
    if (x1 < 0) return r;
    PageSighting s;
    s.name = "square";
    const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1 + 1), fy1 = static_cast<float>(y1 + 1);
    s.corners = {Vec2(fx0, fy0), Vec2(fx1, fy0), Vec2(fx1, fy1), Vec2(fx0, fy1)};
    const double scale = static_cast<double>(x1 + 1 - x0) / kReferenceSide;
    s.homography = {scale, 0, static_cast<double>(x0), 0, scale, static_cast<double>(y0), 0, 0, 1};
    r.seen.push_back(s);
    return r;
  }
  void reset() override {}
  int frames = 0;
};

// Hands out its frames in order, then ends. When held, each frame after the first `free` waits
// until the test lets one more go.
class ListFrames final : public FrameSource {
 public:
  explicit ListFrames(std::vector<GreyImage> frames, double fps = 0.0)
      : frames_(std::move(frames)), fps_(fps) {}

  std::optional<GreyImage> next() override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++asked_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !held_ || free_ > 0 || closed_; });
      if (closed_) return std::nullopt;
      if (held_) --free_;
    }
    if (at_ >= frames_.size()) return std::nullopt;
    ++given_;
    return frames_[at_++];
  }
  std::string describe() const override { return "list"; }
  double framesPerSecond() const override { return fps_; }

  void hold(int free) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
    free_ = free;
  }
  void letGo(int more) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_ += more;
    changed_.notify_all();
  }
  // Ends the frames, waking a reader that waits.
  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  // Waits until next() has been called `count` times in all (the last may still be waiting).
  void waitAsked(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return asked_ >= count; });
  }

 private:
  std::vector<GreyImage> frames_;
  std::size_t at_ = 0;
  double fps_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool closed_ = false;
  int free_ = 0;
  int asked_ = 0;
};

}  // namespace platform::test

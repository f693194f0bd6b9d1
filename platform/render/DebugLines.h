// DebugLines: diagnostic lines that code draws for the editor's scene view, each kept for a
// number of seconds of game time. Nothing draws them in a headless run; tools and tests read
// the lines still shown. Expired lines are dropped at most once per frame. Owned by the
// engine (installRendering); main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/runtime/Clock.h"

namespace platform {

class DebugLines {
 public:
  struct Line {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color = kColorWhite;
    double expiresAt = 0.0;     // game time after which the line is gone
    std::uint64_t drawnIn = 0;  // frame it was drawn in: shown in that frame at least
  };

  explicit DebugLines(const Clock& clock) : clock_(clock) {}

  // A duration of zero or less shows the line for the frame it was drawn in only.
  void drawLine(Vec3 from, Vec3 to, Color color = kColorWhite, float durationSeconds = 0.0f);

  // The lines shown now, oldest first.
  std::span<const Line> lines();
  std::size_t count() { return lines().size(); }

 private:
  void expire();

  const Clock& clock_;
  std::vector<Line> lines_;
  std::uint64_t expiredIn_ = 0;
};

}  // namespace platform

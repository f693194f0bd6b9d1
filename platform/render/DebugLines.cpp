/*
 * Keeps timed lines and drops outdated ones when a line is added or the list is read.
 */
#include "platform/render/DebugLines.h"

#include <algorithm>

namespace platform {

void DebugLines::drawLine(Vec3 from, Vec3 to, Color color, float durationSeconds) {
  expire();
  const double duration = durationSeconds > 0.0f ? static_cast<double>(durationSeconds) : 0.0;
  lines_.push_back(Line{from, to, color, clock_.timeAsDouble() + duration, clock_.frameCount()});
}

std::span<const DebugLines::Line> DebugLines::lines() {
  expire();
  return lines_;
}

void DebugLines::expire() {
  if (expiredIn_ == clock_.frameCount()) return;
  expiredIn_ = clock_.frameCount();
  const double now = clock_.timeAsDouble();
  const std::uint64_t frame = clock_.frameCount();
  // A zero-duration line drawn in frame 10 has already reached expiresAt, but the frame test keeps
  // it until frame 11.
  std::erase_if(lines_,
                [now, frame](const Line& l) { return l.drawnIn != frame && now >= l.expiresAt; });
}

}  // namespace platform

// FrameSchedule: which decoded frame shows at a given game time. Pure and deterministic: the
// frame whose presentation time is the latest at or before the time, the first before it
// starts, so a long step skips straight to the right frame. Value type; any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class FrameSchedule {
 public:
  FrameSchedule() = default;
  // Presentation times in seconds, in decoding order; times that go backwards are kept as
  // the previous one, so the order stays sorted.
  explicit FrameSchedule(std::vector<double> times);

  std::size_t size() const { return times_.size(); }
  bool empty() const { return times_.empty(); }
  // The index of the frame that shows at `seconds`; 0 when there are no frames.
  std::size_t frameAt(double seconds) const;

 private:
  std::vector<double> times_;
};

}  // namespace platform

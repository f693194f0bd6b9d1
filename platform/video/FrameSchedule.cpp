#include "platform/video/FrameSchedule.h"

#include <algorithm>
#include <cmath>

namespace platform {

FrameSchedule::FrameSchedule(std::vector<double> times) : times_(std::move(times)) {
  for (std::size_t i = 0; i < times_.size(); ++i) {
    const double previous = i > 0 ? times_[i - 1] : -INFINITY;
    if (!std::isfinite(times_[i]) || times_[i] < previous) times_[i] = i > 0 ? previous : 0;
  }
}

std::size_t FrameSchedule::frameAt(double seconds) const {
  if (times_.empty() || !(seconds >= times_.front())) return 0;
  // The first time past `seconds`, less one: the latest at or before it.
  const auto after = std::upper_bound(times_.begin(), times_.end(), seconds);
  return static_cast<std::size_t>(after - times_.begin()) - 1;
}

}  // namespace platform

#include "platform/host/FramePacer.h"

namespace platform {

int FramePacer::effectiveRate(int targetFrameRate) const {
  if (targetFrameRate >= 1) return targetFrameRate;
  return defaultRate_ >= 1 ? defaultRate_ : 0;
}

double FramePacer::framePeriod(int targetFrameRate) const {
  const int rate = effectiveRate(targetFrameRate);
  return rate > 0 ? 1.0 / rate : 0.0;
}

double FramePacer::waitBeforeNextFrame(int targetFrameRate, double lastFrameSeconds) const {
  const double period = framePeriod(targetFrameRate);
  // Written so that not-a-number fails the test and counts as no time taken.
  const double taken = lastFrameSeconds > 0.0 ? lastFrameSeconds : 0.0;
  return taken < period ? period - taken : 0.0;
}

}  // namespace platform

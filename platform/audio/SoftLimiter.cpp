#include "platform/audio/SoftLimiter.h"

#include <cmath>

namespace platform {

float softLimit(float sample) {
  const float magnitude = std::fabs(sample);
  if (magnitude <= kLimiterKnee) return sample;
  if (!(magnitude < INFINITY)) return std::isnan(sample) ? 0.0f : std::copysign(1.0f, sample);
  // Slope 1 at the knee, so the bend starts without a corner.
  constexpr float room = 1.0f - kLimiterKnee;
  const float bent = kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room);
  return std::copysign(bent, sample);
}

void softLimit(std::span<float> samples) {
  for (float& s : samples) s = softLimit(s);
}

}  // namespace platform

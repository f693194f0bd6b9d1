// The mix's soft limiter: samples within kLimiterKnee pass unchanged, louder ones are bent
// smoothly (tanh) towards full scale and never past it, so many sources together never clip
// harshly. Not a number becomes silence. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <span>

namespace platform {

inline constexpr float kLimiterKnee = 0.8f;

float softLimit(float sample);
void softLimit(std::span<float> samples);

}  // namespace platform

// FrameLights: the lights that shine in an engine frame, as the devices get them with every
// camera frame. The render module does not know the light components: whoever owns them (the
// effects module) installs a LightGatherer, which the drawing step asks once a frame, before
// the first camera, to fill the list. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math/Math.h"

namespace platform {

enum class FrameLightKind : std::uint8_t { Directional, Point, Spot };

struct FrameLight {
  FrameLightKind kind = FrameLightKind::Point;
  Vec3 position{0.0f};               // world space; unused by directional lights
  Vec3 direction{0.0f, 0.0f, 1.0f};  // world space, unit length: the way the light travels
  Color color = kColorWhite;
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot lights reach no further
  float spotAngle = 30.0f;  // degrees, the whole cone
};

class LightGatherer {
 public:
  virtual ~LightGatherer() = default;
  // Appends every light that is on now; `out` comes empty.
  virtual void gatherLights(std::vector<FrameLight>& out) = 0;
};

}  // namespace platform

// GravityCamera: turns its scene object around a model as the device tilts. Each frame it
// puts the object back into the pose it had at start, then turns it around the pivot
// (target plus centerOffset) by a horizontal and a vertical angle taken from a moving
// average of the accelerometer, so the view follows the present tilt and never drifts.
// Disabling it restores the start pose. Refers to its target without owning it; main
// thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"

namespace platform {
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class GravityCamera : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<GravityCamera>& t);

  platform::Ref<platform::SceneObject> target;
  platform::Vec3 centerOffset = platform::kVec3Zero;  // world axes
  float horizontalRange = 60.0f;                      // degrees either way
  float verticalRange = 30.0f;                        // degrees either way
  int filterWindowSize = 5;
  platform::Vec3 initialPosition = platform::kVec3Zero;
  platform::Quat initialRotation = platform::quatIdentity();
  // Oldest first. A vector, not a deque: a window of a few samples is shifted in place, and a
  // steady frame allocates nothing.
  std::vector<platform::Vec3> filter;

  // min when val is below min, else val when at or below max, else max.
  template <class T>
  static T Clamp(T val, T min, T max) {
    if (val < min) return min;
    if (val <= max) return val;
    return max;
  }

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  void restorePose();
  void addSample(platform::Vec3 sample);
  platform::Vec2 averageXY() const;
};

}  // namespace app

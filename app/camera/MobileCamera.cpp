#include "app/camera/MobileCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"

namespace app {

using platform::Vec2;
using platform::Vec3;

namespace {

// Zero counts as positive: a still finger agrees with one moving either way.
float signOf(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

// The two fingers' common movement on one axis: the smaller of the two movements, in the
// direction both share, or nothing when they disagree.
float commonMovement(float m0, float m1) {
  const float s = signOf(m0) + signOf(m1);
  const float direction = s == 0.0f ? 0.0f : signOf(s);
  return std::min(std::abs(m0), std::abs(m1)) * direction;
}

}  // namespace

void MobileCamera::describe(platform::TypeBuilder<MobileCamera>& t) {
  t.name("MobileCamera");
  t.field("Camera", &MobileCamera::Camera);
  t.field("PanSpeed", &MobileCamera::PanSpeed);
  t.field("ZoomSpeed", &MobileCamera::ZoomSpeed);
  t.field("Moving", &MobileCamera::Moving, platform::FieldAccess::Code);
}

bool MobileCamera::CycleCamera(const platform::Input& input) const {
  const auto touches = input.touches();
  const auto began = std::count_if(touches.begin(), touches.end(), [](const platform::Touch& t) {
    return t.phase == platform::TouchPhase::Began;
  });
  return began == 3;
}

TransformStep MobileCamera::CalculateNextTransform(const platform::Input& input, float frameTime,
                                                   Vec3 right, Vec3 up, Vec3 forward) {
  switch (input.touchCount()) {
    case 1:
      return oneFinger(input, frameTime, right, forward);
    case 2:
      return twoFingers(input, right, up, forward);
    default:
      Moving = false;
      return {};
  }
}

TransformStep MobileCamera::oneFinger(const platform::Input& input, float frameTime, Vec3 right,
                                      Vec3 forward) {
  const platform::Touch& touch = input.touch(0);
  const Vec2 d = touch.deltaPosition * Camera.LookSpeed;
  TransformStep step;
  step.rotation = platform::angleAxis(d.x, platform::kVec3Up) * platform::angleAxis(-d.y, right);
  // Once on, the move stays on until the fingers leave; the tap count is not asked again.
  if (!Moving) Moving = touch.tapCount == 2;
  if (Moving) step.translation = forward * Camera.MoveSpeed * frameTime;
  return step;
}

TransformStep MobileCamera::twoFingers(const platform::Input& input, Vec3 right, Vec3 up,
                                       Vec3 forward) const {
  const platform::Touch& t0 = input.touch(0);
  const platform::Touch& t1 = input.touch(1);
  const Vec2 m0 = t0.deltaPosition;
  const Vec2 m1 = t1.deltaPosition;
  const Vec2 amount(commonMovement(m0.x, m1.x), commonMovement(m0.y, m1.y));
  const Vec3 pan = (right * amount.x + up * amount.y) * PanSpeed;
  const float previousDistance = glm::length((t0.position - m0) - (t1.position - m1));
  const float currentDistance = glm::length(t0.position - t1.position);
  TransformStep step;
  step.translation = pan - forward * (previousDistance - currentDistance) * ZoomSpeed;
  return step;
}

}  // namespace app

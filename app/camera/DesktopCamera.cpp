/*
 * Turns the mouse and keyboard state of one frame into a step for the caller to apply. Nothing is
 * stored between calls, so several rigs can share one asset. Rotation and translation are worked
 * out independently, and with no input the step keeps its defaults.
 */
#include "app/camera/DesktopCamera.h"

#include <array>
#include <utility>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"

namespace app {

using platform::Key;
using platform::Vec3;

namespace {
constexpr int kLookButton = 1;  // right
}  // namespace

void DesktopCamera::describe(platform::TypeBuilder<DesktopCamera>& t) {
  t.name("DesktopCamera");
  t.field("Camera", &DesktopCamera::Camera);
}

bool DesktopCamera::CycleCamera(const platform::Input& input) const {
  return input.keyDown(Key::C);
}

TransformStep DesktopCamera::CalculateNextTransform(platform::Input& input, float frameTime,
                                                    Vec3 right, Vec3 /*up*/, Vec3 forward) const {
  TransformStep step;
  if (input.mouseButton(kLookButton)) {
    const platform::Vec2 look =
        platform::Vec2(input.axis("Mouse X"), input.axis("Mouse Y")) * Camera.LookSpeed;
    // The tilt about the right axis applies first, then the turn about world up. With LookSpeed 2,
    // a Mouse X of 1.5 turns 3 degrees; frame time plays no part.
    step.rotation =
        platform::angleAxis(look.x, platform::kVec3Up) * platform::angleAxis(-look.y, right);
  }
  // Each held key replaces the move: the last one of this order wins.
  const std::array<std::pair<Key, Vec3>, 6> moves{{
      {Key::W, forward},
      {Key::S, -forward},
      {Key::A, -right},
      {Key::D, right},
      {Key::E, platform::kVec3Up},
      {Key::Q, -platform::kVec3Up},
  }};
  // Assigning instead of adding keeps the speed the same with several keys held: at MoveSpeed 3
  // and a 0.02 second frame, W with D moves 0.06 units right.
  for (const auto& [key, direction] : moves) {
    if (input.key(key)) step.translation = direction * Camera.MoveSpeed * frameTime;
  }
  return step;
}

}  // namespace app

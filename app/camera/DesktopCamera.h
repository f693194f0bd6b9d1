// DesktopCamera: the mouse-and-keys strategy of the camera rig, a settings asset that rigs
// refer to. The right mouse button held looks around with the mouse axes; W, S, A, D, E and
// Q move (the last held key of that order wins); C asks for the next camera. Owned by
// whoever loaded it; main thread only.
#pragma once

#include "app/camera/CommonCamera.h"
#include "app/camera/TransformStep.h"
#include "platform/core/Object.h"

namespace platform {
class Input;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class DesktopCamera : public platform::Object {
 public:
  static void describe(platform::TypeBuilder<DesktopCamera>& t);

  CommonCamera Camera;

  // True in the frame the C key goes down.
  bool CycleCamera(const platform::Input& input) const;
  // This frame's step from the mouse and keys; right and forward are the rig's world axes
  // (up is taken for symmetry with the touch strategy and not used).
  TransformStep CalculateNextTransform(platform::Input& input, float frameTime,
                                       platform::Vec3 right, platform::Vec3 up,
                                       platform::Vec3 forward) const;
};

}  // namespace app

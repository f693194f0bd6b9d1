// MobileCamera: the touch strategy of the camera rig, a settings asset that rigs refer to.
// One finger looks (and, after a double tap held down, moves forward), two fingers pan and
// pinch-zoom, three fingers touching down together ask for the next camera. `Moving` is
// run-time state kept in the asset, so every rig sharing the asset shares it. The asset is
// owned by whoever loaded it; main thread only.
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

class MobileCamera : public platform::Object {
 public:
  static void describe(platform::TypeBuilder<MobileCamera>& t);

  CommonCamera Camera;
  float PanSpeed = 1.0f;   // world units per pixel of two-finger movement
  float ZoomSpeed = 1.0f;  // world units per pixel of change of the fingers' distance
  bool Moving = false;     // the double-tap forward move is on

  // True when exactly three touches began this frame.
  bool CycleCamera(const platform::Input& input) const;
  // This frame's step from the touches; right, up and forward are the rig's world axes.
  TransformStep CalculateNextTransform(const platform::Input& input, float frameTime,
                                       platform::Vec3 right, platform::Vec3 up,
                                       platform::Vec3 forward);

 private:
  TransformStep oneFinger(const platform::Input& input, float frameTime, platform::Vec3 right,
                          platform::Vec3 forward);
  TransformStep twoFingers(const platform::Input& input, platform::Vec3 right, platform::Vec3 up,
                           platform::Vec3 forward) const;
};

}  // namespace app

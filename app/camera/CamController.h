// CamController: the camera rig. Each frame it may switch to the next camera of its cycle,
// then asks the strategy for this device type (touch on handheld devices, mouse and keys on
// desktops, none otherwise) for a step and applies it to its own scene object at once: no
// smoothing, no limits. The cycle (MainCamera, then PortalCameras) is fixed at start. The
// rig refers to its cameras and strategy assets, owning none of them; a missing one is
// skipped. Main thread only.
#pragma once

#include <vector>

#include "app/camera/DesktopCamera.h"
#include "app/camera/MobileCamera.h"
#include "app/camera/TransformStep.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"

namespace platform {
class Camera;
class Input;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class CamController : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<CamController>& t);

  platform::Ref<platform::Camera> MainCamera;
  std::vector<platform::Ref<platform::Camera>> PortalCameras;
  platform::Ref<app::DesktopCamera> DesktopCamera;
  platform::Ref<app::MobileCamera> MobileCamera;
  platform::Vec3 PreviousPosition = platform::kVec3Zero;  // written only by the rig
  int CameraIndex = 0;
  std::vector<platform::Ref<platform::Camera>> AllCameras;

  void start() override;
  void update() override;

 private:
  // Forward to the strategy of the device type reported now.
  bool CycleCamera();
  TransformStep CalculateNextTransform();

  void nextCamera();
  platform::Input* input() const;
};

}  // namespace app

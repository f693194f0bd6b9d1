/*
 * Drives the rig's object from input and switches between cameras. start() builds the camera list
 * that nextCamera() steps through, and update() runs the switch before the movement. Input and
 * device type are looked up anew on each request, so a change of device type takes effect at the
 * next one. The strategies only compute a step; the transform is written in update() alone.
 */
#include "app/camera/CamController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::DeviceType;

namespace {
// Ignores an empty reference, so nextCamera() can pass it list slots that have no camera.
void setOn(const platform::Ref<platform::Camera>& camera, bool on) {
  if (camera) camera->setEnabled(on);
}
}  // namespace

void CamController::describe(platform::TypeBuilder<CamController>& t) {
  using platform::FieldAccess;
  t.name("CamController");
  t.field("MainCamera", &CamController::MainCamera);
  t.field("PortalCameras", &CamController::PortalCameras);
  t.field("DesktopCamera", &CamController::DesktopCamera);
  t.field("MobileCamera", &CamController::MobileCamera);
  t.field("PreviousPosition", &CamController::PreviousPosition, FieldAccess::Code);
  t.field("CameraIndex", &CamController::CameraIndex, FieldAccess::Code);
  t.field("AllCameras", &CamController::AllCameras, FieldAccess::Code);
}

void CamController::start() {
  // A missing main camera keeps its slot, so the indices still match the scene's order.
  AllCameras.clear();
  // No camera is enabled or disabled here: the scene's own settings hold until the first switch,
  // which turns off the slot at CameraIndex.
  AllCameras.reserve(PortalCameras.size() + 1);
  AllCameras.push_back(MainCamera);
  AllCameras.insert(AllCameras.end(), PortalCameras.begin(), PortalCameras.end());
}

void CamController::update() {
  if (CycleCamera()) nextCamera();
  platform::Transform& self = transform();
  // Taken before the move, so it holds the position this frame started from.
  PreviousPosition = self.position();
  // The strategy gets the axes from before this frame's turn, so a turn affects the direction of
  // movement from the next frame on.
  const TransformStep step = CalculateNextTransform();
  self.setPosition(self.position() + step.translation);
  // Multiplying on the left turns the object about its parent's axes rather than its own.
  self.setLocalRotation(step.rotation * self.localRotation());
}

void CamController::nextCamera() {
  if (AllCameras.empty()) return;
  // Signed on purpose: with an unsigned count a negative index would be converted to a huge value
  // before the remainder. For three cameras, -1 becomes 2, so slot 2 is turned off and slot 0 on.
  const int count = static_cast<int>(AllCameras.size());
  // The index is public: bring a stray value back into the cycle rather than index past it.
  CameraIndex = ((CameraIndex % count) + count) % count;
  // Off comes before on, so a list of one camera ends with that camera enabled.
  setOn(AllCameras[static_cast<std::size_t>(CameraIndex)], false);
  CameraIndex = (CameraIndex + 1) % count;
  setOn(AllCameras[static_cast<std::size_t>(CameraIndex)], true);
}

platform::Input* CamController::input() const {
  return service<platform::Input>();
}

bool CamController::CycleCamera() {
  platform::Input* in = input();
  if (in == nullptr) return false;
  switch (in->deviceType()) {
    case DeviceType::Handheld:
      // A missing strategy asset counts as no request to switch.
      return MobileCamera && MobileCamera->CycleCamera(*in);
    case DeviceType::Desktop:
      return DesktopCamera && DesktopCamera->CycleCamera(*in);
    default:
      return false;
  }
}

TransformStep CamController::CalculateNextTransform() {
  platform::Input* in = input();
  // Without input, a strategy or a known device type, the result is a default step, which update()
  // applies like any other.
  if (in == nullptr) return {};
  const platform::Transform& self = transform();
  const float frameTime = engine().clock().deltaTime();
  switch (in->deviceType()) {
    case DeviceType::Handheld:
      if (!MobileCamera) return {};
      return MobileCamera->CalculateNextTransform(*in, frameTime, self.right(), self.up(),
                                                  self.forward());
    case DeviceType::Desktop:
      if (!DesktopCamera) return {};
      return DesktopCamera->CalculateNextTransform(*in, frameTime, self.right(), self.up(),
                                                   self.forward());
    default:
      return {};
  }
}

}  // namespace app

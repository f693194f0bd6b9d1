/*
 * Carries the main camera's pose through a pair of openings. Each late update takes the pose into
 * the entry's local space, turns it half round, and lays it out again from the exit for each
 * portal camera. The projection comes last, since its clip plane is expressed in the space of the
 * camera just moved.
 */
#include "app/rendering/Portal.h"

#include "app/rendering/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::Mat4;
using platform::Quat;
using platform::Vec3;
using platform::Vec4;

void Portal::describe(platform::TypeBuilder<Portal>& t) {
  t.name("Portal");
  t.field("MainCamera", &Portal::MainCamera);
  t.field("PortalCameras", &Portal::PortalCameras);
  t.field("Source", &Portal::Source);
  t.field("Destination", &Portal::Destination);
}

void Portal::lateUpdate() {
  // place() dereferences all three without checking.
  if (!MainCamera || !Source || !Destination) return;
  for (const platform::Ref<platform::Camera>& camera : PortalCameras) {
    if (camera) place(*camera);
  }
}

void Portal::place(platform::Camera& camera) const {
  const platform::Transform& main = MainCamera->transform();
  const platform::Transform& exit = Destination->transform();

  // A half turn about the entry's own vertical axis puts what is in front of the entry
  // behind the exit.
  const Mat4 halfTurn = platform::trs(
      MathUtil::ZeroV3, platform::angleAxis(180.0f, platform::kVec3Up), MathUtil::OneV3);
  // The right-hand factor applies first: world to entry space, then the turn. For an unrotated
  // entry at the origin, a viewer at (1, 0, 2) becomes (-1, 0, -2).
  const Mat4 m = halfTurn * Source->transform().worldToLocalMatrix();
  const Vec3 p = MathUtil::ToV3(m * MathUtil::PosToV4(main.position()));
  const Quat r = MathUtil::QuaternionFromMatrix(m) * main.rotation();

  platform::Transform& self = camera.transform();
  self.setPosition(exit.transformPoint(p));
  self.setRotation(exit.rotation() * r);

  const Vec3 n = exit.forward();
  // The last component makes the plane equation zero at the exit's position: an exit at z = 5
  // facing +z gives (0, 0, 1, -5).
  const Vec4 plane(n.x, n.y, n.z, glm::dot(exit.position(), -n));
  // Planes transform by the inverse transpose of the matrix that moves points. The view matrix is
  // read after the new pose is set; read earlier, it would describe the old one.
  const Vec4 planeInCamera =
      platform::transpose(platform::inverse(camera.worldToCameraMatrix())) * plane;
  camera.setProjectionMatrix(MainCamera->calculateObliqueMatrix(planeInCamera));
}

}  // namespace app

/*
 * Leaves a mark where the pointer's ray meets the physics world. Releasing mouse button 0 starts
 * the chain: screen point to ray, ray to hit, hit to a placed and turned copy of the template. A
 * missing piece or a miss ends it without a mark.
 */
#include "app/lessons/samples/Shoot.h"

#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

namespace app {

void Shoot::describe(platform::TypeBuilder<Shoot>& t) {
  t.name("Shoot");
  t.field("bulletHole", &Shoot::bulletHole);
  t.field("shootDistance", &Shoot::shootDistance);
}

void Shoot::update() {
  auto* input = service<platform::Input>();
  if (input == nullptr || !input->mouseButtonUp(0)) return;
  // Without a camera, a world or a template there is nothing to aim with or to leave.
  platform::Camera* camera = platform::Camera::main(engine());
  auto* physics = service<platform::PhysicsWorld>();
  if (camera == nullptr || physics == nullptr || !bulletHole) return;

  const platform::Ray ray = camera->screenPointToRay(input->mousePosition());
  const auto hit = physics->raycast(ray, shootDistance);
  if (!hit) return;
  platform::InstantiateOptions at;
  // The offset is the same whichever way the surface faces: a hit at (1, 2, 3) puts the mark at
  // (0.98, 2.02, 2.97).
  at.position = hit->point + kMarkOffset;
  // On a level floor the normal is already up, so the mark is not turned.
  at.rotation = platform::fromToRotation(platform::kVec3Up, hit->normal);
  scene().instantiate(*bulletHole, at);
}

}  // namespace app

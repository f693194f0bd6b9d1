/*
 * Turns a left click into a cut. The per-frame update checks the button and starts a chain that
 * stops at the first thing lacking: physics, a hit with a collider, a lower piece. What survives
 * the chain gets a rigid body and a timed routine that destroys it.
 */
#include "app/rendering/ExampleUseof_Slicer.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/packages/slicer/MeshSlicer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace app {

void ExampleUseof_Slicer::describe(platform::TypeBuilder<ExampleUseof_Slicer>& t) {
  t.name("ExampleUseof_Slicer");
  t.field("capMaterial", &ExampleUseof_Slicer::capMaterial);
}

void ExampleUseof_Slicer::update() {
  platform::Input* input = service<platform::Input>();
  if (input == nullptr || !input->mouseButtonDown(0)) return;
  sliceInFront();
}

bool ExampleUseof_Slicer::sliceInFront() {
  platform::PhysicsWorld* physics = service<platform::PhysicsWorld>();
  if (physics == nullptr) return false;
  const platform::Transform& self = transform();
  const auto hit = physics->raycast(self.position(), self.forward());
  if (!hit || !hit->collider) return false;

  platform::SceneObject& victim = hit->collider->sceneObject();
  // The plane passes through this object, not through the hit point, so the ray only chooses the
  // victim.
  const platform::SliceResult result =
      platform::sliceObject(victim, self.position(), self.right(), capMaterial);
  platform::SceneObject* piece = result.lower();
  if (piece == nullptr) return false;
  auto* body = piece->getComponent<platform::Rigidbody>();
  // A body the piece already has is reused, so it does not end up with two.
  if (body == nullptr) body = &piece->addComponent<platform::Rigidbody>();
  // Run by the piece itself, so the slicer going away does not keep the piece alive.
  body->startRoutine(destroyLater(platform::Ref<platform::SceneObject>(piece), kPieceLifetime));
  return true;
}

// Taken by value, so the suspended coroutine keeps its own reference; a reference parameter would
// dangle once the caller's temporary is gone.
platform::Routine ExampleUseof_Slicer::destroyLater(platform::Ref<platform::SceneObject> piece,
                                                    float seconds) {
  co_await platform::WaitSeconds{seconds};
  // The piece may have been destroyed during the wait, in which case the reference reads empty.
  if (piece) piece->scene().destroy(*piece);
}

}  // namespace app

/*
 * Joins the physics world on enable and leaves it on disable or destruction, with world_ telling
 * whether there is one to leave.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Rigidbody::~Rigidbody() {
  if (world_ != nullptr) world_->remove(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.name("Rigidbody");
  t.field("useGravity", &Rigidbody::useGravity_);
  t.field("isKinematic", &Rigidbody::isKinematic_);
  t.field("velocity", &Rigidbody::velocity_);
}

void Rigidbody::onEnable() {
  // With no physics world service, enabling does nothing.
  if (PhysicsWorld* world = service<PhysicsWorld>()) world->add(*this);
}

void Rigidbody::onDisable() {
  if (world_ != nullptr) world_->remove(*this);
}

}  // namespace platform

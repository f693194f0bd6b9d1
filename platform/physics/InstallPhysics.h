// Installs the physics module in an engine: the PhysicsWorld service, its fixed steps in
// the frame's physics phase, and the collider and body component types in the registry.
// Calling it again changes nothing.
#pragma once

#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Engine;

void installPhysics(Engine& engine, PhysicsSettings settings = {});

}  // namespace platform

/*
 * Wires one PhysicsWorld into an engine: a frame hook feeds it the clock's delta time, a filter
 * tells it which scenes may still hear exits, and the component types go into the registry.
 */
#include "platform/physics/InstallPhysics.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installPhysics(Engine& engine, PhysicsSettings settings) {
  // The first installation's settings stay in force.
  if (engine.service<PhysicsWorld>() != nullptr) return;
  PhysicsWorld& world = engine.addService<PhysicsWorld>(settings);
  Engine* owner = &engine;
  engine.addFrameHook(FramePhase::Physics,
                      [owner, &world] { world.advance(owner->clock().deltaTime()); });
  // A scene that is being unloaded has already left the manager's list.
  world.setOpenSceneFilter([owner](const Scene& scene) {
    // Checked first, so the scene manager is not asked while the engine is not running.
    if (!owner->isRunning()) return false;
    SceneManager& scenes = owner->scenes();
    for (std::size_t i = 0; i < scenes.allSceneCount(); ++i) {
      if (&scenes.sceneAt(i) == &scene) return true;
    }
    return false;
  });
  registerTypes<SphereCollider, BoxCollider, Rigidbody>(engine.registry(), engine.log());
}

}  // namespace platform

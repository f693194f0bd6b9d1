/*
 * Turns each new touch into a selection: update casts a ray from the camera through the touch and
 * selects the nearest Selectable at or above the collider it hits.
 */
#include "platform/packages/touch/SelectByFinger.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/Selectable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"

namespace platform {

void SelectByFinger::describe(TypeBuilder<SelectByFinger>& t) {
  t.name("SelectByFinger");
  t.field("camera", &SelectByFinger::camera);
}

void SelectByFinger::update() {
  Input* input = service<Input>();
  PhysicsWorld* world = service<PhysicsWorld>();
  Camera* view = camera ? camera.get() : Camera::main(engine());
  if (input == nullptr || world == nullptr || view == nullptr) return;
  for (const Touch& touch : input->touches()) {
    // A finger selects on the frame it lands; later phases of the same touch are ignored.
    if (touch.phase != TouchPhase::Began) continue;
    const auto hit = world->raycast(view->screenPointToRay(touch.position), kInfiniteDistance,
                                    kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (!hit || !hit->collider) continue;
    // Climbing the parents lets a collider on a child object select the whole.
    for (SceneObject* o = &hit->collider->sceneObject(); o != nullptr; o = o->parent()) {
      if (auto* selectable = o->getComponent<Selectable>()) {
        if (selectable->isActiveAndEnabled()) selectable->select(touch.fingerId);
        // Stops even when this Selectable is disabled, so it shields its ancestors from the touch.
        break;
      }
    }
  }
}

}  // namespace platform

/*
 * Turns the object each frame by an angle proportional to the frame time, so the speed does not
 * depend on the frame rate: at speed 10 a frame of 0.5 s gives -5 degrees.
 */
#include "app/lessons/sky/EarthRotator.h"

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void EarthRotator::describe(platform::TypeBuilder<EarthRotator>& t) {
  t.name("EarthRotator");
  t.field("speed", &EarthRotator::speed);
}

void EarthRotator::turn(float frameTime) {
  transform().rotateBy(platform::Vec3{0.0f, -(speed * frameTime), 0.0f}, platform::Space::Self);
}

void EarthRotator::update() {
  turn(engine().clock().deltaTime());
}

}  // namespace app

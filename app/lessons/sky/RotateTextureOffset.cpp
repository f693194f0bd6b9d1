/*
 * Slides a texture by computing its offset afresh from the engine clock each frame, not by adding
 * to the last one, so the speed does not depend on the frame rate.
 */
#include "app/lessons/sky/RotateTextureOffset.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::FieldAccess;

void RotateTextureOffset::describe(platform::TypeBuilder<RotateTextureOffset>& t) {
  t.name("RotateTextureOffset");
  t.field("rend", &RotateTextureOffset::rend, FieldAccess::Code);
  t.field("scrollSpeed", &RotateTextureOffset::scrollSpeed);
}

void RotateTextureOffset::start() {
  rend = platform::Ref<platform::Renderer>(getComponent<platform::Renderer>());
}

void RotateTextureOffset::update() {
  if (!rend) return;
  if (platform::Material* material = rend->material()) {
    // At the default speed of 0.1, a clock time of 25 s gives an x offset of 2.5.
    material->setTextureOffset(kTexture,
                               platform::Vec2{engine().clock().time() * scrollSpeed, 0.0f});
  }
}

}  // namespace app

/*
 * Works out a button's effective name and its image target on each call and caches neither, so a
 * renamed object or a changed parent counts from the next call.
 */
#include "platform/ar/VirtualButton.h"

#include "platform/ar/ImageTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void VirtualButton::describe(TypeBuilder<VirtualButton>& t) {
  t.name("VirtualButton");
  t.field("buttonName", &VirtualButton::buttonName_);
  t.field("onPressed", &VirtualButton::onPressed);
  t.field("onReleased", &VirtualButton::onReleased);
}

const std::string& VirtualButton::buttonName() const {
  // Unattached, an unnamed button returns its empty name.
  if (!buttonName_.empty() || !attached()) return buttonName_;
  return sceneObject().name();
}

ImageTarget* VirtualButton::imageTarget() const {
  if (!attached()) return nullptr;
  for (const SceneObject* o = &sceneObject(); o != nullptr; o = o->parent()) {
    if (ImageTarget* t = o->getComponent<ImageTarget>()) return t;
  }
  return nullptr;
}

}  // namespace platform

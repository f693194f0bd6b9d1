/*
 * Looks up the handler's image target afresh on each call and enables or disables the content
 * components below it. The default handling switches the content before it raises the event, so
 * listeners already find it in its new state.
 */
#include "platform/ar/TrackingHandler.h"

#include <vector>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/Tracker.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void TrackingHandler::describe(TypeBuilder<TrackingHandler>& t) {
  t.name("TrackingHandler");
  t.field("target", &TrackingHandler::target);
  t.field("onTargetFound", &TrackingHandler::onTargetFound);
  t.field("onTargetLost", &TrackingHandler::onTargetLost);
}

ImageTarget* TrackingHandler::imageTarget() const {
  if (ImageTarget* referenced = target.get()) return referenced;
  return attached() ? getComponent<ImageTarget>() : nullptr;
}

std::string TrackingHandler::targetName() const {
  const ImageTarget* t = imageTarget();
  return t ? t->targetName() : std::string();
}

bool TrackingHandler::isTracked() const {
  const ImageTarget* t = imageTarget();
  return t != nullptr && t->isTracked();
}

void TrackingHandler::defaultFoundHandling() {
  setContentEnabled(true);
  onTargetFound.invoke();
}

void TrackingHandler::defaultLostHandling() {
  setContentEnabled(false);
  onTargetLost.invoke();
}

void TrackingHandler::setContentEnabled(bool enabled) {
  ImageTarget* t = imageTarget();
  const Tracker* tracker = service<Tracker>();
  // Without a target or a tracker nothing is switched, yet the default handling still raises its
  // event.
  if (t == nullptr || tracker == nullptr) return;
  // Enabling runs onEnable hooks, which may change the hierarchy: gather first.
  std::vector<Ref<Component>> content;
  for (Component* c : t->sceneObject().getComponentsInChildren<Component>(true)) {
    if (tracker->isContent(*c)) content.emplace_back(c);
  }
  // Each reference is tested at its turn, since a hook run by an earlier setEnabled may have
  // destroyed a component gathered above.
  for (const Ref<Component>& c : content) {
    if (c) c->setEnabled(enabled);
  }
}

}  // namespace platform

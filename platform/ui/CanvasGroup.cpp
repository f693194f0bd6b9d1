#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.name("CanvasGroup");
  t.property<float>(
      "alpha", [](const CanvasGroup& g) { return g.alpha(); },
      [](CanvasGroup& g, float a) { g.setAlpha(a); });
  t.field("acceptsInput", &CanvasGroup::acceptsInput);
}

void CanvasGroup::setAlpha(float alpha) {
  if (std::isnan(alpha)) return;
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

bool groupsAcceptInput(const SceneObject& object) {
  // Asked every frame by every control: getComponent remembers which types are groups, so
  // objects without one cost no cast, and nothing is listed.
  for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
    if (o->getComponent<CanvasGroup>() == nullptr) continue;
    for (const auto& c : o->components()) {
      if (c->isDestroyPending()) continue;
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (g != nullptr && g->enabled() && !g->acceptsInput) return false;
    }
  }
  return true;
}

}  // namespace platform

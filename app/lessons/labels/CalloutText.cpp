#include "app/lessons/labels/CalloutText.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void CalloutText::describe(platform::TypeBuilder<CalloutText>& t) {
  t.name("CalloutText");
  t.field("cam", &CalloutText::cam);
  t.field("cible", &CalloutText::cible);
  t.field("feature", &CalloutText::feature);
}

void CalloutText::update() {
  placeLabels();
}

void CalloutText::placeLabels() {
  if (!cam) return;
  // A label list shorter than the points would otherwise be read past its end.
  const std::size_t pairs = std::min(cible.size(), feature.size());
  for (std::size_t k = 0; k < pairs; ++k) {
    if (!cible[k] || !feature[k]) continue;
    cible[k]->transform().setPosition(cam->worldToScreenPoint(feature[k]->transform().position()));
  }
}

}  // namespace app

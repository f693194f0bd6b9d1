/*
 * Registers the canvas under its name with its three settings; the component has no behaviour of
 * its own here.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.name("Canvas");
  t.field("screenOverlay", &Canvas::screenOverlay);
  t.field("sortingOrder", &Canvas::sortingOrder);
  t.field("referenceResolution", &Canvas::referenceResolution);
}

}  // namespace platform

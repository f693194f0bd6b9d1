/*
 * Flips a legend object between active and inactive each time the registered operation is called;
 * a missing legend is ignored.
 */
#include "app/lessons/labels/legend_text.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void legend_text::describe(platform::TypeBuilder<legend_text>& t) {
  t.name("legend_text");
  t.field("Legend", &legend_text::Legend);
  t.operation("ShowLegend", &legend_text::ShowLegend);
}

void legend_text::ShowLegend() {
  if (Legend) Legend->setActive(!Legend->activeSelf());
}

}  // namespace app

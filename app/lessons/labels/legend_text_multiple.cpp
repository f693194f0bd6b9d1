/*
 * Flips each legend by its own flag within one call, so a legend that stands in the list twice
 * ends up as it was.
 */
#include "app/lessons/labels/legend_text_multiple.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void legend_text_multiple::describe(platform::TypeBuilder<legend_text_multiple>& t) {
  t.name("legend_text_multiple");
  t.field("Legend", &legend_text_multiple::Legend);
  t.operation("ShowLegend", &legend_text_multiple::ShowLegend);
}

void legend_text_multiple::ShowLegend() {
  for (const auto& legend : Legend) {
    if (legend) legend->setActive(!legend->activeSelf());
  }
}

}  // namespace app

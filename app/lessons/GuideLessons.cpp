/*
 * Adds twelve components for guides and samples to the engine's registry, treating the first of
 * them as the sign that the set is already there.
 */
#include "app/lessons/GuideLessons.h"

#include "app/lessons/ButtonPingPong.h"
#include "app/lessons/CalloutText.h"
#include "app/lessons/ClickableImage.h"
#include "app/lessons/HelpHand3D.h"
#include "app/lessons/HelperHandDummy.h"
#include "app/lessons/Move.h"
#include "app/lessons/Print.h"
#include "app/lessons/Shoot.h"
#include "app/lessons/Thermometer.h"
#include "app/lessons/handler.h"
#include "app/lessons/legend_text.h"
#include "app/lessons/legend_text_multiple.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installGuideLessons(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // This test comes before any addition, so a repeated call leaves the registry untouched. It
  // compares registered names: renaming legend_text in its describe() means changing this string
  // too.
  if (registry.find("legend_text") != nullptr) return;
  registry.add<legend_text>();
  registry.add<legend_text_multiple>();
  registry.add<CalloutText>();
  registry.add<ButtonPingPong>();
  registry.add<HelperHandDummy>();
  registry.add<HelpHand3D>();
  registry.add<ClickableImage>();
  registry.add<Thermometer>();
  registry.add<Move>();
  registry.add<Shoot>();
  registry.add<Print>();
  registry.add<handler>();
}

}  // namespace app

/*
 * Makes the label components known to an engine in one call. The platform modules are installed
 * first, then the component types go to the engine's registry, with its log passed along. A new
 * component type of this group has to join the list to be registered here.
 */
#include "app/lessons/labels/InstallLabels.h"

#include "app/lessons/labels/ButtonPingPong.h"
#include "app/lessons/labels/CalloutText.h"
#include "app/lessons/labels/ClickableImage.h"
#include "app/lessons/labels/HelpHand3D.h"
#include "app/lessons/labels/HelperHandDummy.h"
#include "app/lessons/labels/legend_text.h"
#include "app/lessons/labels/legend_text_multiple.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installLabels(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<legend_text, legend_text_multiple, CalloutText, ButtonPingPong,
                          HelperHandDummy, HelpHand3D, ClickableImage>(engine.registry(),
                                                                       engine.log());
}

}  // namespace app

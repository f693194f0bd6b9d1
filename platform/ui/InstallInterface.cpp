/*
 * Wires pointer events and canvas drawing into an engine. The input, rendering and text installers
 * run first, because the later steps look up the services they provide. The Interface service is
 * then built on the Input service, two hooks join the input phase, a canvas drawer is handed to
 * the render system, and the component and asset types are registered.
 */
#include "platform/ui/InstallInterface.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/text/InstallText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawing.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform {

void installInterface(Engine& engine) {
  // Input first, so its sampling hook runs before the dispatch in the same phase.
  installInput(engine);
  installRendering(engine);
  installText(engine);
  // An Interface service already present marks an engine that has been set up. Going on would add
  // both hooks again and dispatch pointer events twice a frame.
  if (engine.service<Interface>() != nullptr) return;
  Interface& ui = engine.addService<Interface>(engine, *engine.service<Input>());
  // Canvases fit the screen before pointer input hits them; the size may change any frame.
  engine.addFrameHook(FramePhase::Input, [&engine] { fitScreenCanvases(engine); });
  engine.addFrameHook(FramePhase::Input, [&ui] { ui.dispatch(); });
  engine.service<RenderSystem>()->setInterfaceDrawer(&engine.addService<CanvasDrawing>(engine));

  registerTypes<Sprite, RectTransform, Canvas, CanvasGroup, Image, Text, Button, Slider, Scrollbar,
                ScrollView, VerticalLayoutGroup>(engine.registry(), engine.log());
}

}  // namespace platform

/*
 * Prepares an engine for the rendering effects by installing the platform and then registering
 * their component types in a single call, with the engine's log passed along.
 */
#include "app/rendering/InstallRenderingEffects.h"

#include "app/rendering/CustomLight.h"
#include "app/rendering/CustomLightRenderer.h"
#include "app/rendering/ExampleUseof_Slicer.h"
#include "app/rendering/JobRender.h"
#include "app/rendering/NewBehaviourScript.h"
#include "app/rendering/Portal.h"
#include "app/rendering/Texturedraw.h"
#include "app/rendering/jobdemo.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installRenderingEffects(platform::Engine& engine) {
  platform::installPlatform(engine);
  // A new effect component has to join this list, and its header the includes above, to be
  // registered here.
  platform::registerTypes<CustomLight, CustomLightRenderer, Portal, JobRender, jobdemo,
                          NewBehaviourScript, Texturedraw, ExampleUseof_Slicer>(engine.registry(),
                                                                                engine.log());
}

}  // namespace app

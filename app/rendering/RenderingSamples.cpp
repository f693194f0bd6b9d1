/*
 * Sets up an engine for the rendering samples step by step: the render system and the job system
 * first, then each component type added to the registry by hand.
 */
#include "app/rendering/RenderingSamples.h"

#include "app/rendering/CustomLight.h"
#include "app/rendering/CustomLightRenderer.h"
#include "app/rendering/ExampleUseof_Slicer.h"
#include "app/rendering/JobRender.h"
#include "app/rendering/NewBehaviourScript.h"
#include "app/rendering/Portal.h"
#include "app/rendering/Texturedraw.h"
#include "app/rendering/jobdemo.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/jobs/InstallJobs.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace app {

void installRendering(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // One type stands for the whole group: if CustomLight is already registered, neither the systems
  // nor the other types are installed here.
  if (registry.find("CustomLight") != nullptr) return;
  // The qualifier selects the platform's function rather than this one of the same name.
  platform::installRendering(engine);
  platform::installJobs(engine);
  registry.add<CustomLight>();
  registry.add<CustomLightRenderer>();
  registry.add<Portal>();
  registry.add<JobRender>();
  registry.add<jobdemo>();
  registry.add<NewBehaviourScript>();
  registry.add<Texturedraw>();
  registry.add<ExampleUseof_Slicer>();
}

}  // namespace app

/*
 * Wires rendering into the engine. Graphics comes first because the RenderSystem is built on it,
 * and the draw hook needs the RenderSystem.
 */
#include "platform/render/InstallRendering.h"

#include "platform/core/registry/RegisterTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installRendering(Engine& engine) {
  // A present RenderSystem marks an earlier install; going on would add the draw hook again.
  if (engine.service<RenderSystem>() != nullptr) return;
  Graphics& graphics = engine.addService<Graphics>(engine.log());
  RenderSystem& system = engine.addService<RenderSystem>(engine, graphics);
  engine.addFrameHook(FramePhase::Draw, [&system] { system.drawFrame(); });
  engine.addService<DebugLines>(engine.clock());
  registerTypes<MeshFilter, MeshRenderer, Camera>(engine.registry(), engine.log());
}

}  // namespace platform

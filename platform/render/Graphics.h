// Graphics: draws submitted by code for the current frame, without a renderer component:
// instanced draws of one mesh under many matrices, drawn by every camera whose culling mask
// selects their layer, and the immediate-mode lines of the finished-drawing hook. Draws
// submitted after the drawing step (in end-of-frame work) wait for the next frame. Owned by
// the engine (installRendering); main thread only.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ImmediateLines.h"
#include "platform/render/RenderCommands.h"

namespace platform {

struct InstancedDrawSettings {
  const MaterialPropertyBlock* properties = nullptr;  // copied at submission
  ShadowCasting shadows = ShadowCasting::On;
  bool receiveShadows = true;
  int layer = 0;
};

class Graphics {
 public:
  static constexpr int kMaxInstancesPerDraw = 1023;

  explicit Graphics(Log& log) : log_(log), lines_(log) {}

  // Draws the first `count` matrices. Refused with an error in the log (false) when count is
  // above kMaxInstancesPerDraw or above the matrices given, when mesh or material is missing,
  // the sub-mesh does not exist, the material does not allow instancing, or the layer is not
  // 0..31. Zero instances is a valid, empty draw.
  bool drawMeshInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                         std::span<const Mat4> matrices, int count,
                         const InstancedDrawSettings& settings = {});
  // All the matrices given.
  bool drawMeshInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                         std::span<const Mat4> matrices,
                         const InstancedDrawSettings& settings = {});

  ImmediateLines& lines() { return lines_; }

  // For the drawing step: the draws of this frame, and their removal once drawn.
  std::span<const DrawMeshInstancedCommand> pendingInstanced() const {
    return {instanced_.data(), pending_};
  }
  void endFrame();

 private:
  Log& log_;
  ImmediateLines lines_;
  // Commands are kept across frames and refilled in place, so a steady stream of draws
  // reuses their matrix storage instead of allocating it every frame.
  std::vector<DrawMeshInstancedCommand> instanced_;
  std::size_t pending_ = 0;
};

}  // namespace platform

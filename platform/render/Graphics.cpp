/*
 * Queues instanced draws for the drawing step. A submission passes every check before it takes a
 * slot, so a refused draw leaves the queue as it was. The first pending_ entries of instanced_ are
 * the waiting draws and those behind them are spare; endFrame turns them all into spares.
 */
#include "platform/render/Graphics.h"

#include <string>

namespace platform {

bool Graphics::drawMeshInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                                 std::span<const Mat4> matrices, int count,
                                 const InstancedDrawSettings& settings) {
  auto refuse = [&](const std::string& why) {
    log_.error("drawMeshInstanced refused: " + why);
    return false;
  };
  if (count > kMaxInstancesPerDraw) {
    return refuse(std::to_string(count) + " instances exceed the limit of " +
                  std::to_string(kMaxInstancesPerDraw) + " per draw");
  }
  // The sign is tested first because a negative count cast to size_t becomes a huge number. With
  // 10 matrices, counts 0 to 10 pass.
  if (count < 0 || static_cast<std::size_t>(count) > matrices.size()) {
    return refuse("count " + std::to_string(count) + " does not fit the " +
                  std::to_string(matrices.size()) + " matrices given");
  }
  if (!mesh) return refuse("no mesh");
  if (!material) return refuse("no material");
  if (subMesh < 0 || subMesh >= mesh->subMeshCount()) {
    return refuse("mesh '" + mesh->name() + "' has no sub-mesh " + std::to_string(subMesh));
  }
  if (!material->enableInstancing()) {
    return refuse("material '" + material->name() + "' does not allow instancing");
  }
  if (settings.layer < 0 || settings.layer > 31) {
    return refuse("layer " + std::to_string(settings.layer) + " is not 0..31");
  }
  // Grows only when no spare is left: with 3 slots and pending_ at 2, the third is refilled and
  // nothing is added.
  if (pending_ == instanced_.size()) instanced_.emplace_back();
  DrawMeshInstancedCommand& command = instanced_[pending_++];
  command.mesh = mesh;
  command.material = material;
  command.subMesh = subMesh;
  command.matrices.assign(matrices.begin(), matrices.begin() + count);
  if (settings.properties != nullptr) {
    command.properties = *settings.properties;
  } else {
    // A refilled slot may still hold the properties of an earlier draw, which would otherwise show
    // on this one.
    command.properties.clear();
  }
  command.shadows = settings.shadows;
  command.receiveShadows = settings.receiveShadows;
  command.layer = settings.layer;
  return true;
}

bool Graphics::drawMeshInstanced(const Ref<Mesh>& mesh, int subMesh, const Ref<Material>& material,
                                 std::span<const Mat4> matrices,
                                 const InstancedDrawSettings& settings) {
  const std::size_t n = matrices.size();
  // Checked here, before the size is narrowed to an int.
  if (n > static_cast<std::size_t>(kMaxInstancesPerDraw)) {
    log_.error("drawMeshInstanced refused: " + std::to_string(n) +
               " instances exceed the limit of " + std::to_string(kMaxInstancesPerDraw) +
               " per draw");
    return false;
  }
  return drawMeshInstanced(mesh, subMesh, material, matrices, static_cast<int>(n), settings);
}

void Graphics::endFrame() {
  // Spare slots give up their mesh and material, so they do not hold on to assets nobody draws;
  // the matrices stay for their storage.
  for (std::size_t i = 0; i < pending_; ++i) {
    instanced_[i].mesh.reset();
    instanced_[i].material.reset();
  }
  pending_ = 0;
  lines_.endFrame();
}

}  // namespace platform

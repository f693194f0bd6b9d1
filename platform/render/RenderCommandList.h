// RenderCommandList: a named list of drawing commands that a camera runs at a chosen stage of
// its frame (see Camera::addCommandList). Owned by whoever made it; cameras hold it through
// Ref<RenderCommandList>, so a destroyed list simply drops out. Clearing keeps the storage
// (the global values' names too), so a list refilled every frame allocates nothing once it
// has grown. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/RenderCommands.h"

namespace platform {

class RenderCommandList final : public Object {
 public:
  explicit RenderCommandList(std::string name = "Command list") : Object(std::move(name)) {}

  void clear();
  void clearRenderTarget(bool depth, bool color, Color background);
  void setGlobalFloat(std::string_view name, float value);
  void setGlobalVector(std::string_view name, Vec4 value);
  void setGlobalColor(std::string_view name, Color value);
  void drawMesh(Ref<Mesh> mesh, const Mat4& matrix, Ref<Material> material, int subMesh = 0,
                int pass = 0);

  const std::vector<RenderCommand>& commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }
  bool empty() const { return commands_.empty(); }

 private:
  // A name for a new command, in the storage of one that clear() let go of when there is one.
  std::string nameFor(std::string_view name);

  std::vector<RenderCommand> commands_;
  std::vector<std::string> spareNames_;
};

}  // namespace platform

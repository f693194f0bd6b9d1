#include "platform/render/RenderCommandList.h"

namespace platform {

void RenderCommandList::clearRenderTarget(bool depth, bool color, Color background) {
  commands_.emplace_back(ClearTargetCommand{depth, color, background});
}

void RenderCommandList::setGlobalFloat(std::string_view name, float value) {
  commands_.emplace_back(SetGlobalFloatCommand{std::string(name), value});
}

void RenderCommandList::setGlobalVector(std::string_view name, Vec4 value) {
  commands_.emplace_back(SetGlobalVectorCommand{std::string(name), value});
}

void RenderCommandList::setGlobalColor(std::string_view name, Color value) {
  commands_.emplace_back(SetGlobalColorCommand{std::string(name), value});
}

void RenderCommandList::drawMesh(Ref<Mesh> mesh, const Mat4& matrix, Ref<Material> material,
                                 int subMesh, int pass) {
  commands_.emplace_back(
      DrawMeshCommand{std::move(mesh), std::move(material), matrix, subMesh, pass});
}

}  // namespace platform

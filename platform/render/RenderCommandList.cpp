/*
 * Builds a list of render commands in call order, each setting or drawing call appending one at
 * the end. The names of global values move between the commands and a pool of spare strings:
 * clear() fills the pool and nameFor() draws from it, so refilling reuses their storage.
 */
#include "platform/render/RenderCommandList.h"

namespace platform {

// The names must be moved out before commands_.clear() destroys the commands that hold them.
void RenderCommandList::clear() {
  for (RenderCommand& command : commands_) {
    if (auto* c = std::get_if<SetGlobalFloatCommand>(&command)) {
      spareNames_.push_back(std::move(c->name));
    } else if (auto* v = std::get_if<SetGlobalVectorCommand>(&command)) {
      spareNames_.push_back(std::move(v->name));
    } else if (auto* k = std::get_if<SetGlobalColorCommand>(&command)) {
      spareNames_.push_back(std::move(k->name));
    }
  }
  commands_.clear();
}

// Takes the last spare string and overwrites its text, keeping its capacity; with no spares it
// builds a new string.
std::string RenderCommandList::nameFor(std::string_view name) {
  if (spareNames_.empty()) return std::string(name);
  std::string out = std::move(spareNames_.back());
  spareNames_.pop_back();
  out.assign(name);
  return out;
}

void RenderCommandList::clearRenderTarget(bool depth, bool color, Color background) {
  commands_.emplace_back(ClearTargetCommand{depth, color, background});
}

void RenderCommandList::setGlobalFloat(std::string_view name, float value) {
  commands_.emplace_back(SetGlobalFloatCommand{nameFor(name), value});
}

void RenderCommandList::setGlobalVector(std::string_view name, Vec4 value) {
  commands_.emplace_back(SetGlobalVectorCommand{nameFor(name), value});
}

void RenderCommandList::setGlobalColor(std::string_view name, Color value) {
  commands_.emplace_back(SetGlobalColorCommand{nameFor(name), value});
}

void RenderCommandList::drawMesh(Ref<Mesh> mesh, const Mat4& matrix, Ref<Material> material,
                                 int subMesh, int pass) {
  commands_.emplace_back(
      DrawMeshCommand{std::move(mesh), std::move(material), matrix, subMesh, pass});
}

}  // namespace platform

#include "platform/render/RecordingDevice.h"

#include <type_traits>

#include "platform/render/Camera.h"

namespace platform {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

int RecordedCameraFrame::instancedDrawCount() const {
  int n = 0;
  for (const RecordedDraw& d : draws) n += d.kind == RenderCommandKind::DrawMeshInstanced ? 1 : 0;
  return n;
}

int RecordedCameraFrame::instanceCount() const {
  int n = 0;
  for (const RecordedDraw& d : draws) {
    if (d.kind == RenderCommandKind::DrawMeshInstanced) n += d.instances;
  }
  return n;
}

std::vector<const RecordedDraw*> RecordedCameraFrame::drawsFrom(const std::string& list) const {
  std::vector<const RecordedDraw*> out;
  for (const RecordedDraw& d : draws) {
    if (d.list == list) out.push_back(&d);
  }
  return out;
}

void RecordingDevice::beginFrame(std::uint64_t frameNumber) {
  frameNumber_ = frameNumber;
  for (RecordedCameraFrame& f : frames_) {
    f.camera.reset();
    f.draws.clear();
    f.lines.clear();
    f.commandLists.clear();
    f.commands.clear();
    spare_.push_back(std::move(f));
  }
  frames_.clear();
}

void RecordingDevice::drawCamera(const CameraFrame& frame) {
  RecordedCameraFrame& out =
      spare_.empty() ? frames_.emplace_back() : frames_.emplace_back(std::move(spare_.back()));
  if (!spare_.empty()) spare_.pop_back();
  out.camera = frame.camera;
  out.cameraName = frame.cameraName;
  out.worldToCamera = frame.worldToCamera;
  out.projection = frame.projection;
  std::string list;
  for (const RenderCommand& command : frame.commands) {
    out.commands.push_back(kindOf(command));
    std::visit(
        Overloaded{
            [](const ClearTargetCommand&) {},
            [&](const SetGlobalFloatCommand& c) { globals_[c.name] = Vec4(c.value, 0, 0, 0); },
            [&](const SetGlobalVectorCommand& c) { globals_[c.name] = c.value; },
            [&](const SetGlobalColorCommand& c) { globals_[c.name] = toVec4(c.value); },
            [&](const DrawMeshCommand& c) {
              RecordedDraw d;
              d.kind = RenderCommandKind::DrawMesh;
              d.list = list;
              d.mesh = c.mesh;
              d.material = c.material;
              d.subMesh = c.subMesh;
              d.pass = c.pass;
              d.matrix = c.matrix;
              d.globals = globals_;
              out.draws.push_back(std::move(d));
            },
            [&](const DrawMeshInstancedCommand& c) {
              RecordedDraw d;
              d.kind = RenderCommandKind::DrawMeshInstanced;
              d.list = list;
              d.mesh = c.mesh;
              d.material = c.material;
              d.subMesh = c.subMesh;
              d.matrix = c.matrices.empty() ? Mat4(1.0f) : c.matrices.front();
              d.instances = static_cast<int>(c.matrices.size());
              d.layer = c.layer;
              d.globals = globals_;
              out.draws.push_back(std::move(d));
            },
            [&](const DrawLinesCommand& c) {
              for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
                out.lines.push_back(
                    RecordedLine{c.vertices[i], c.vertices[i + 1], c.material, c.pass});
              }
            },
            [&](const BeginListCommand& c) {
              list = c.name;
              out.commandLists.push_back(c.name);
            },
            [&](const EndListCommand&) { list.clear(); },
        },
        command);
  }
}

const RecordedCameraFrame* RecordingDevice::frameOf(const Camera& camera) const {
  for (const RecordedCameraFrame& f : frames_) {
    if (f.camera.get() == &camera) return &f;
  }
  return nullptr;
}

std::string RecordingDevice::summary() const {
  std::string out;
  for (const RecordedCameraFrame& f : frames_) {
    out += f.cameraName + ": " + std::to_string(f.drawCount()) + " draws, " +
           std::to_string(f.instanceCount()) + " instances, " + std::to_string(f.lineCount()) +
           " lines";
    if (!f.commandLists.empty()) {
      out += ", lists:";
      for (const std::string& name : f.commandLists) out += " [" + name + "]";
    }
    out += "\n";
  }
  return out;
}

}  // namespace platform

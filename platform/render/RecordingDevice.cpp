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

DrawGlyphRunCommand& RecordedCameraFrame::addGlyphRun(const DrawGlyphRunCommand& run) {
  if (runCount_ == runs_.size()) runs_.emplace_back();
  DrawGlyphRunCommand& out = runs_[runCount_++];
  // Assigned member by member: the strings keep their storage.
  out.text.assign(run.text);
  out.font.assign(run.font);
  out.fontSize = run.fontSize;
  out.color = run.color;
  out.alignment = run.alignment;
  out.place = run.place;
  return out;
}

const DrawGlyphRunCommand* RecordedCameraFrame::glyphRunOf(std::string_view text) const {
  for (const DrawGlyphRunCommand& run : glyphRuns()) {
    if (run.text == text) return &run;
  }
  return nullptr;
}

void RecordingDevice::beginFrame(std::uint64_t frameNumber) {
  frameNumber_ = frameNumber;
  changes_.clear();
  for (RecordedCameraFrame& f : frames_) {
    f.camera.reset();
    f.draws.clear();
    f.lines.clear();
    f.commandLists.clear();
    f.commands.clear();
    f.quads.clear();
    f.clearGlyphRuns();
    spare_.push_back(std::move(f));
  }
  frames_.clear();
}

void RecordingDevice::syncResources(const ResourceChanges& changes) {
  // Copy-assignment keeps the lists' storage.
  changes_.released = changes.released;
  changes_.created = changes.created;
  changes_.changed = changes.changed;
}

void RecordingDevice::drawCamera(const CameraFrame& frame) {
  RecordedCameraFrame& out =
      spare_.empty() ? frames_.emplace_back() : frames_.emplace_back(std::move(spare_.back()));
  if (!spare_.empty()) spare_.pop_back();
  out.camera = frame.camera;
  out.cameraName = frame.cameraName;
  out.overlay = frame.overlay;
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
            [&](const DrawQuadCommand& c) { out.quads.push_back(c); },
            [&](const DrawGlyphRunCommand& c) { out.addGlyphRun(c); },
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
    if (!f.overlay && f.camera.get() == &camera) return &f;
  }
  return nullptr;
}

const RecordedCameraFrame* RecordingDevice::overlay() const {
  for (const RecordedCameraFrame& f : frames_) {
    if (f.overlay) return &f;
  }
  return nullptr;
}

std::string RecordingDevice::summary() const {
  std::string out;
  for (const RecordedCameraFrame& f : frames_) {
    out += f.cameraName + ": " + std::to_string(f.drawCount()) + " draws, " +
           std::to_string(f.instanceCount()) + " instances, " + std::to_string(f.lineCount()) +
           " lines";
    if (!f.quads.empty() || !f.glyphRuns().empty()) {
      out += ", " + std::to_string(f.quads.size()) + " quads, " +
             std::to_string(f.glyphRuns().size()) + " glyph runs";
    }
    if (!f.commandLists.empty()) {
      out += ", lists:";
      for (const std::string& name : f.commandLists) out += " [" + name + "]";
    }
    out += "\n";
  }
  return out;
}

}  // namespace platform

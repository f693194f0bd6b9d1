/*
 * Plays each camera's commands into plain records that can be inspected afterwards, instead of
 * drawing them. beginFrame empties the previous records, then each drawCamera call adds one,
 * resolving global values and list names as they stood at each draw. Draws point into snapshots
 * and names owned by the device, so a record is good only until the next beginFrame, and the
 * containers behind them must not move their elements as they grow. Records, snapshots, names and
 * glyph runs are reused to save allocations, so whatever is reused must be fully overwritten or
 * cleared.
 */
#include "platform/render/RecordingDevice.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "platform/render/Camera.h"

namespace platform {
namespace {

// Merges several lambdas into one object with all their call operators, so std::visit picks the
// handler by the command's type. A command type that no handler accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Past this many command-list names the kept ones are let go at the start of a frame, so names
// made anew every frame cannot pile up.
constexpr std::size_t kKeptNameLimit = 256;

// Compares an element with a bare name, so lower_bound can search without building a GlobalValue.
bool byName(const GlobalValue& value, std::string_view name) {
  return value.name < name;
}

}  // namespace

// A view that was never attached to a snapshot reads as empty.
std::span<const GlobalValue> RecordedGlobals::values() const {
  if (values_ == nullptr) return {};
  return {values_->data(), values_->size()};
}

// The binary search relies on setGlobal keeping the values sorted by name.
const Vec4* RecordedGlobals::find(std::string_view name) const {
  const std::span<const GlobalValue> all = values();
  auto it = std::lower_bound(all.begin(), all.end(), name, byName);
  return it != all.end() && it->name == name ? &it->value : nullptr;
}

const Vec4& RecordedGlobals::at(std::string_view name) const {
  const Vec4* value = find(name);
  if (value == nullptr) throw std::out_of_range("no global value named " + std::string(name));
  return *value;
}

int RecordedCameraFrame::instancedDrawCount() const {
  int n = 0;
  for (const RecordedDraw& d : draws) n += d.kind == RenderCommandKind::DrawMeshInstanced ? 1 : 0;
  return n;
}

// Plain mesh draws add nothing: three of them beside one instanced draw of 50 give 50, not 53.
int RecordedCameraFrame::instanceCount() const {
  int n = 0;
  for (const RecordedDraw& d : draws) {
    if (d.kind == RenderCommandKind::DrawMeshInstanced) n += d.instances;
  }
  return n;
}

// The pointers lead into draws and go stale once that vector changes.
std::vector<const RecordedDraw*> RecordedCameraFrame::drawsFrom(std::string_view list) const {
  std::vector<const RecordedDraw*> out;
  for (const RecordedDraw& d : draws) {
    if (d.list == list) out.push_back(&d);
  }
  return out;
}

DrawGlyphRunCommand& RecordedCameraFrame::addGlyphRun(const DrawGlyphRunCommand& run) {
  // runs_ can be longer than runCount_, as the entries beyond it are left from earlier use and get
  // written over first.
  if (runCount_ == runs_.size()) runs_.emplace_back();
  DrawGlyphRunCommand& out = runs_[runCount_++];
  // Assigned member by member: the strings keep their storage.
  out.text.assign(run.text);
  out.font.assign(run.font);
  out.fontSize = run.fontSize;
  out.color = run.color;
  out.alignment = run.alignment;
  out.place = run.place;
  out.right = run.right;
  out.up = run.up;
  out.atlas = run.atlas;
  // Every field has to be copied in this function; one left out would show the value of whichever
  // run used the entry before.
  out.glyphs.assign(run.glyphs.begin(), run.glyphs.end());
  out.glyphBounds = run.glyphBounds;
  return out;
}

// When several runs show the same text, the first recorded is returned; null when there is none.
const DrawGlyphRunCommand* RecordedCameraFrame::glyphRunOf(std::string_view text) const {
  for (const DrawGlyphRunCommand& run : glyphRuns()) {
    if (run.text == text) return &run;
  }
  return nullptr;
}

void RecordingDevice::beginFrame(std::uint64_t frameNumber) {
  frameNumber_ = frameNumber;
  changes_.clear();
  // From the last, so that the first camera's frame is the first to be reused and a steady
  // frame finds each record as it left it. The list names stay, to be written over.
  for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
    // Dropping the draws here matters for the steps below: they hold the views into the snapshots
    // and names about to be reused.
    f->camera.reset();
    f->target.reset();
    f->draws.clear();
    f->lines.clear();
    f->commands.clear();
    f->quads.clear();
    f->clearGlyphRuns();
    // For cameras A, B, C the spares are pushed as C, B, A, and drawCamera takes from the back, so
    // A gets its own record again.
    spare_.push_back(std::move(*f));
  }
  frames_.clear();
  // Last frame's draws were the only ones to show the snapshots and the names.
  snapshotCount_ = 0;
  // Forces the first draw of the frame to take a new snapshot. globals_ itself is not cleared, so
  // a value set in one frame still applies in the next.
  globalsChanged_ = true;
  if (names_.size() > kKeptNameLimit) names_.clear();
}

// Inserts at the sorted position, or overwrites the value of a name already there.
void RecordingDevice::setGlobal(const std::string& name, Vec4 value) {
  auto it = std::lower_bound(globals_.begin(), globals_.end(), std::string_view(name), byName);
  if (it == globals_.end() || it->name != name) it = globals_.insert(it, GlobalValue{name, value});
  it->value = value;
  globalsChanged_ = true;
}

// Draws with no global set between them share one snapshot. Set, draw, draw, set, draw takes two:
// the first two draws share one and the last has its own.
RecordedGlobals RecordingDevice::currentGlobals() {
  if (globalsChanged_ || snapshotCount_ == 0) {
    if (snapshotCount_ == snapshots_.size()) snapshots_.emplace_back();
    std::vector<GlobalValue>& snapshot = snapshots_[snapshotCount_++];
    // Written over in place: the names keep their storage.
    if (snapshot.size() > globals_.size()) snapshot.resize(globals_.size());
    // Handles both growth and reuse: entries the snapshot already has are overwritten, and further
    // ones are appended.
    for (std::size_t i = 0; i < globals_.size(); ++i) {
      if (i == snapshot.size()) snapshot.emplace_back();
      snapshot[i].name.assign(globals_[i].name);
      snapshot[i].value = globals_[i].value;
    }
    globalsChanged_ = false;
  }
  RecordedGlobals view;
  view.values_ = &snapshots_[snapshotCount_ - 1];
  return view;
}

// Draws keep only a view of their list's name, so it must point at a string the device owns and
// not into the command. Equal names share one string.
std::string_view RecordingDevice::keepName(std::string_view name) {
  for (const std::string& kept : names_) {
    if (kept == name) return kept;
  }
  return names_.emplace_back(name);
}

// Each call replaces what the previous one stored, and beginFrame empties it, so this belongs
// after beginFrame.
void RecordingDevice::syncResources(const ResourceChanges& changes) {
  // Copy-assignment keeps the lists' storage.
  changes_.released = changes.released;
  changes_.created = changes.created;
  changes_.changed = changes.changed;
}

void RecordingDevice::drawCamera(const CameraFrame& frame) {
  // The last spare is moved from here but still sits in spare_, hence the second check that
  // removes it.
  RecordedCameraFrame& out =
      spare_.empty() ? frames_.emplace_back() : frames_.emplace_back(std::move(spare_.back()));
  if (!spare_.empty()) spare_.pop_back();
  out.camera = frame.camera;
  out.cameraName = frame.cameraName;
  out.overlay = frame.overlay;
  out.worldToCamera = frame.worldToCamera;
  out.projection = frame.projection;
  out.target = frame.target;
  std::string_view list;
  std::size_t lists = 0;  // names written over the record's earlier ones
  // Order matters: a global affects the draws after it, including those of cameras drawn later,
  // and not the ones already recorded.
  for (const RenderCommand& command : frame.commands) {
    out.commands.push_back(kindOf(command));
    std::visit(
        Overloaded{
            [](const ClearTargetCommand&) {},
            [&](const SetGlobalFloatCommand& c) { setGlobal(c.name, Vec4(c.value, 0, 0, 0)); },
            [&](const SetGlobalVectorCommand& c) { setGlobal(c.name, c.value); },
            [&](const SetGlobalColorCommand& c) { setGlobal(c.name, toVec4(c.value)); },
            [&](const DrawMeshCommand& c) {
              RecordedDraw d;
              d.kind = RenderCommandKind::DrawMesh;
              d.list = list;
              d.mesh = c.mesh;
              d.material = c.material;
              d.subMesh = c.subMesh;
              d.pass = c.pass;
              d.matrix = c.matrix;
              d.globals = currentGlobals();
              out.draws.push_back(std::move(d));
            },
            [&](const DrawMeshInstancedCommand& c) {
              RecordedDraw d;
              d.kind = RenderCommandKind::DrawMeshInstanced;
              d.list = list;
              d.mesh = c.mesh;
              d.material = c.material;
              d.subMesh = c.subMesh;
              // Just the first matrix is recorded, with the count beside it: 50 matrices leave one
              // matrix and instances = 50. An empty list gives the identity and 0.
              d.matrix = c.matrices.empty() ? Mat4(1.0f) : c.matrices.front();
              d.instances = static_cast<int>(c.matrices.size());
              d.layer = c.layer;
              d.globals = currentGlobals();
              out.draws.push_back(std::move(d));
            },
            [&](const DrawLinesCommand& c) {
              // Vertices are taken in pairs and an odd one at the end is ignored: five vertices
              // make two lines, 0-1 and 2-3.
              for (std::size_t i = 0; i + 1 < c.vertices.size(); i += 2) {
                out.lines.push_back(
                    RecordedLine{c.vertices[i], c.vertices[i + 1], c.material, c.pass});
              }
            },
            [&](const DrawQuadCommand& c) { out.quads.push_back(c); },
            [&](const DrawGlyphRunCommand& c) { out.addGlyphRun(c); },
            [&](const BeginListCommand& c) {
              list = keepName(c.name);
              // A reused record still has its old list names, so these strings are overwritten
              // before new ones are added.
              if (lists < out.commandLists.size()) {
                out.commandLists[lists].assign(c.name);
              } else {
                out.commandLists.push_back(c.name);
              }
              ++lists;
            },
            [&](const EndListCommand&) { list = {}; },
        },
        command);
  }
  // Cuts off names left from the record's earlier use: with three before and two now, the third
  // goes.
  out.commandLists.resize(lists);
}

// Matches by the camera's identity, not its name, and gives the first record if it was drawn more
// than once. Overlay records are skipped even if they carry this camera.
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

// Writes one line per record in drawing order, such as "Main: 3 draws, 50 instances, 0 lines".
// Quads and glyph runs, lists and the target are added only where the record has them.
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
    if (const RenderTexture* target = f.target.get()) out += ", into '" + target->name() + "'";
    out += "\n";
  }
  return out;
}

}  // namespace platform

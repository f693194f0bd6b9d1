// RecordingDevice: the headless render device. It expands each camera's frame as a GPU back
// end would, tracking the global shader values the commands set, and keeps what the last
// engine frame drew per camera (draws, instances, lines, the command lists run, the
// interface's quads and glyph runs, the render texture it drew into), the overlay frame, and
// the resource changes the frame
// reported, for tests and summaries. Global values persist across cameras and frames, as
// device state does. A steady frame allocates nothing: draws share snapshots of the global
// values kept between frames (one per change), and command-list names are kept once.
// Owned by the RenderSystem; main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace platform {

struct GlobalValue {
  std::string name;
  Vec4 value{0.0f};
};

// The global vector and colour values (colours as vectors) in effect at one recorded draw, by
// name. It shows the device's snapshot, which lasts until the device's next frame.
class RecordedGlobals {
 public:
  // The value of that name; throws std::out_of_range when it was never set.
  const Vec4& at(std::string_view name) const;
  // Null when it was never set.
  const Vec4* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // In name order.
  std::span<const GlobalValue> values() const;
  std::size_t size() const { return values().size(); }
  bool empty() const { return size() == 0; }

 private:
  friend class RecordingDevice;
  const std::vector<GlobalValue>* values_ = nullptr;
};

struct RecordedDraw {
  RenderCommandKind kind = RenderCommandKind::DrawMesh;  // or DrawMeshInstanced
  // The command list it came from; empty for the camera's own draws. The text is kept by the
  // device for as long as the device lives.
  std::string_view list;
  Ref<Mesh> mesh;
  Ref<Material> material;
  int subMesh = 0;
  int pass = 0;
  Mat4 matrix{1.0f};  // the first instance's for instanced draws
  int instances = 1;
  int layer = 0;
  // Global values in effect when it was drawn.
  RecordedGlobals globals;
};

struct RecordedLine {
  LineVertex from;
  LineVertex to;
  Ref<Material> material;
  int pass = 0;
};

struct RecordedCameraFrame {
  Ref<Camera> camera;  // empty on the overlay frame
  std::string cameraName;
  bool overlay = false;
  Mat4 worldToCamera{1.0f};
  Mat4 projection{1.0f};
  Ref<RenderTexture> target;  // what it drew into; empty for the screen
  std::vector<RecordedDraw> draws;
  std::vector<RecordedLine> lines;
  std::vector<std::string> commandLists;  // names, in the order they ran
  std::vector<RenderCommandKind> commands;
  std::vector<DrawQuadCommand> quads;  // in drawing order

  // Glyph runs in drawing order. Their storage outlives the frame, so texts recorded again in
  // a steady frame reuse it.
  std::span<const DrawGlyphRunCommand> glyphRuns() const { return {runs_.data(), runCount_}; }
  void clearGlyphRuns() { runCount_ = 0; }
  DrawGlyphRunCommand& addGlyphRun(const DrawGlyphRunCommand& run);
  // The first glyph run showing exactly this text, or null.
  const DrawGlyphRunCommand* glyphRunOf(std::string_view text) const;

  std::size_t drawCount() const { return draws.size(); }
  int instancedDrawCount() const;
  int instanceCount() const;  // instances of the instanced draws
  std::size_t lineCount() const { return lines.size(); }
  // The draws that came from the named command list.
  std::vector<const RecordedDraw*> drawsFrom(std::string_view list) const;

 private:
  std::vector<DrawGlyphRunCommand> runs_;
  std::size_t runCount_ = 0;
};

class RecordingDevice final : public RenderDevice {
 public:
  void beginFrame(std::uint64_t frameNumber) override;
  void syncResources(const ResourceChanges& changes) override;
  void drawCamera(const CameraFrame& frame) override;

  // What each camera drew in the last frame, in drawing order, the overlay frame last.
  const std::vector<RecordedCameraFrame>& frames() const { return frames_; }
  // Null when the camera did not draw in the last frame.
  const RecordedCameraFrame* frameOf(const Camera& camera) const;
  // Null when no screen-overlay canvas showed in the last frame.
  const RecordedCameraFrame* overlay() const;
  // What the last frame reported of the resources (empty on a frame that used nothing new).
  const ResourceChanges& resourceChanges() const { return changes_; }
  std::uint64_t lastFrameNumber() const { return frameNumber_; }
  // One line per camera: its name and counts, the command lists it ran and the render texture
  // it drew into.
  std::string summary() const;

 private:
  void setGlobal(const std::string& name, Vec4 value);
  // The snapshot of the global values for the next draw, taken when they changed since the
  // last one.
  RecordedGlobals currentGlobals();
  // The kept copy of a command list's name.
  std::string_view keepName(std::string_view name);

  std::vector<RecordedCameraFrame> frames_;
  // Frames of earlier engine frames, emptied but keeping their storage for the next ones, so a
  // steady frame allocates nothing. The last one is the first to be reused.
  std::vector<RecordedCameraFrame> spare_;
  std::vector<GlobalValue> globals_;  // by name
  // This frame's snapshots of globals_ come first; each keeps its storage between frames. A
  // deque, so a snapshot stays where it is while more are added.
  std::deque<std::vector<GlobalValue>> snapshots_;
  std::size_t snapshotCount_ = 0;
  bool globalsChanged_ = true;
  std::deque<std::string> names_;  // command-list names seen, each kept once
  ResourceChanges changes_;
  std::uint64_t frameNumber_ = 0;
};

}  // namespace platform

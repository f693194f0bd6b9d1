// RecordingDevice: the headless render device. It expands each camera's frame as a GPU back
// end would, tracking the global shader values the commands set, and keeps what the last
// engine frame drew per camera (draws, instances, lines, the command lists run, the
// interface's quads and glyph runs), the overlay frame, and the resource changes the frame
// reported, for tests and summaries. Global values persist across cameras and frames, as
// device state does. Owned by the RenderSystem; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace platform {

struct RecordedDraw {
  RenderCommandKind kind = RenderCommandKind::DrawMesh;  // or DrawMeshInstanced
  std::string list;  // the command list it came from; empty for the camera's own draws
  Ref<Mesh> mesh;
  Ref<Material> material;
  int subMesh = 0;
  int pass = 0;
  Mat4 matrix{1.0f};  // the first instance's for instanced draws
  int instances = 1;
  int layer = 0;
  // Global vector and colour values (colours as vectors) in effect when it was drawn.
  std::map<std::string, Vec4, std::less<>> globals;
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
  std::vector<const RecordedDraw*> drawsFrom(const std::string& list) const;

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
  // One line per camera: its name and counts, and the command lists it ran.
  std::string summary() const;

 private:
  std::vector<RecordedCameraFrame> frames_;
  // Frames of earlier engine frames, emptied but keeping their storage for the next ones, so a
  // steady frame allocates nothing.
  std::vector<RecordedCameraFrame> spare_;
  std::map<std::string, Vec4, std::less<>> globals_;
  ResourceChanges changes_;
  std::uint64_t frameNumber_ = 0;
};

}  // namespace platform

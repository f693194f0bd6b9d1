// RenderDevice: where the drawing step hands each camera's frame: a GPU back end turns it into
// draw calls, the RecordingDevice keeps it for tests. A frame is the camera's view and
// projection and a flat list of commands in the order they are to run; command lists run at
// their stages appear between BeginList and EndList. Called on the main thread, once per
// engine frame: beginFrame, syncResources with the meshes, textures and materials created,
// changed and released since the last frame, drawCamera for each camera in drawing order and
// then for the interface's overlay frame (when a screen-overlay canvas shows), then endFrame.
// All of the engine frame's camera frames are recorded (their hooks have run) before the first
// drawCamera, so the resources are in the state syncResources reported for every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/ResourceChanges.h"

namespace platform {

class Camera;

// The overlay frame has no camera: its name is kOverlayFrameName, its view the identity and
// its projection takes screen pixels (bottom-left origin) to clip space, depth flattened.
inline constexpr const char* kOverlayFrameName = "Overlay";

struct CameraFrame {
  Ref<Camera> camera;  // empty on the overlay frame
  std::string cameraName;
  bool overlay = false;
  Mat4 worldToCamera{1.0f};
  Mat4 projection{1.0f};
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<RenderCommand> commands;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void beginFrame(std::uint64_t /*frameNumber*/) {}
  virtual void syncResources(const ResourceChanges& /*changes*/) {}
  virtual void drawCamera(const CameraFrame& frame) = 0;
  virtual void endFrame() {}
};

}  // namespace platform

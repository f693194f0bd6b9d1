// RenderDevice: where the drawing step hands each camera's frame: a GPU back end turns it into
// draw calls, the RecordingDevice keeps it for tests. A frame is the camera's view and
// projection and a flat list of commands in the order they are to run; command lists run at
// their stages appear between BeginList and EndList. Called on the main thread, once per
// engine frame: beginFrame, then drawCamera for each camera in drawing order, then endFrame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/render/RenderCommands.h"

namespace platform {

class Camera;

struct CameraFrame {
  Ref<Camera> camera;
  std::string cameraName;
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
  virtual void drawCamera(const CameraFrame& frame) = 0;
  virtual void endFrame() {}
};

}  // namespace platform

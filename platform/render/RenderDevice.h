// RenderDevice: where the drawing step hands each camera's frame: a GPU back end turns it into
// draw calls, the RecordingDevice keeps it for tests. A frame is the camera's view and
// projection and a flat list of commands in the order they are to run; command lists run at
// their stages appear between BeginList and EndList. Called on the main thread, once per
// engine frame: beginFrame, syncResources with the meshes, textures and materials created,
// changed and released since the last frame, drawCamera for each camera in drawing order and
// then for the interface's overlay frame (when a screen-overlay canvas shows), then endFrame.
// All of the engine frame's camera frames are recorded (their hooks have run) before the first
// drawCamera, so the resources are in the state syncResources reported for every frame.
// A frame also says what the camera clears, where it draws (the screen, or the render texture
// it targets) and which lights shine; the overlay frame clears nothing, covers the screen and
// has no lights. Frames into a render texture come before the frames that may show it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/FrameLights.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ResourceChanges.h"
#include "platform/render/Texture2D.h"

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
  // Where it draws: empty for the screen, else the camera's target texture.
  Ref<RenderTexture> target;
  int pixelWidth = 0;  // the target's size, or the screen's
  int pixelHeight = 0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background = kColorBlack;
  // Drawn over the viewport after the clear, before everything else: the camera's background
  // picture and the part of it shown (see Camera::setBackgroundTexture); null: none.
  Ref<Texture2D> backgroundTexture;
  Rect backgroundUv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // The projection mirrors the world: faces wind the other way.
  bool mirrored = false;
  // The part of the screen (or target) drawn to, from the bottom-left, in fractions of it.
  Rect viewport{{0.0f, 0.0f}, {1.0f, 1.0f}};
  int screenWidth = 0;  // the application's screen, in pixels
  int screenHeight = 0;
  // The engine frame's lights; the storage is the drawing step's, valid during drawCamera.
  std::span<const FrameLight> lights;
  Color ambientLight = kColorBlack;
  std::vector<RenderCommand> commands;
};

// A composed screen read back from a device: width x height RGBA8 pixels, the top row first,
// opaque (alpha 255) as a display shows them.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void beginFrame(std::uint64_t /*frameNumber*/) {}
  virtual void syncResources(const ResourceChanges& /*changes*/) {}
  virtual void drawCamera(const CameraFrame& frame) = 0;
  virtual void endFrame() {}
  // The last frame's screen as drawn; false when the device has none (it draws no pixels).
  virtual bool readScreen(ScreenPixels& /*out*/) { return false; }
};

}  // namespace platform

// GlRenderDevice: the render device that draws the frames with OpenGL (3.3 core or ES 3.0)
// into a screen-sized framebuffer of its own, which readScreen() hands back and a window
// context shows. It keeps GPU copies of the meshes, textures, materials and render textures
// the frames use, as syncResources reports them (uploading again when their versions move on,
// freeing released ones), compiles each shader pass and keyword variant once (a broken one
// draws magenta, with the shader's name and the error's line in the log), and draws each
// camera's frame into the camera's rect of the screen or of its target texture (a framebuffer
// per render texture, whose colour materials then show): the camera's own opaque draws sorted
// to spare state changes and lit forward, command lists in place, then the transparent draws
// back to front, then the interface's quads. Glyph runs are not drawn yet.
//
// Lists after deferred lighting add light to the lit image: once one has something to draw,
// the camera's opaque surfaces are drawn again into a G-buffer of the target's size (world
// position, world normal, colour; see shaders/README.md in platform/render), which the list's
// draws read as the samplers _GBufferPosition, _GBufferNormal and _GBufferAlbedo. Their draws
// add (one plus one, unless the material sets _SrcBlend or _DstBlend), are not depth tested
// and cull front faces unless the material sets _Cull, so a light's volume covers its pixels
// once whether the camera is inside it or not. Surfaces whose own program takes no light
// (unlit ones) are in the G-buffer with no colour, so no light reaches them. Where float colour
// buffers are missing (ES without EXT_color_buffer_float) such lists are left out, logged once.
//
// A steady frame allocates nothing. Owned by the RenderSystem (or a host until it opens); main
// thread only, on the thread that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/drivers/gl/GlContext.h"
#include "platform/render/RenderDevice.h"

namespace platform {

struct GlDeviceOptions {
  // The screen until a frame says otherwise (frames carry the application's screen size).
  int width = 1280;
  int height = 720;
  GlApi api = GlApi::Desktop;
  // Limits below the device's own, for a device that must stay small; 0: the device's.
  int maxTextureSide = 0;
  int maxScreenSide = 0;
  std::size_t maxMeshVertices = std::size_t{1} << 24;
};

// What the last frame cost, counted by the device.
struct GlFrameStats {
  int cameras = 0;         // camera frames drawn, the overlay included
  int drawCalls = 0;       // every draw call made, instanced ones included
  int instancedDraws = 0;  // draw calls with more than one instance
  int instances = 0;       // instances drawn by them
  int programBinds = 0;    // programs made current
  int textureBinds = 0;    // textures bound to a unit
  int skippedDraws = 0;    // draws of something the device could not use (empty, too large)
  int skippedCameras = 0;  // frames into a render texture the device could not make
  int surfaceDraws = 0;    // opaque draws into the G-buffer
  int lightDraws = 0;      // draws of the lists after deferred lighting
  int interfaceDraws = 0;  // draw calls of the interface's batches
  int interfaceQuads = 0;  // quads in them, glyphs included
};

class GlRenderDevice final : public RenderDevice {
 public:
  // The device on a context made elsewhere (a window). Null, with a line in the log, when
  // the context cannot be used (no framebuffer of any size can be made on it).
  static std::unique_ptr<GlRenderDevice> create(Log& log, std::unique_ptr<GlContext> context,
                                                const GlDeviceOptions& options = {});
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  void beginFrame(std::uint64_t frameNumber) override;
  void syncResources(const ResourceChanges& changes) override;
  void drawCamera(const CameraFrame& frame) override;
  void endFrame() override;
  bool readScreen(ScreenPixels& out) override;

  GlApi api() const;
  // The context, for the log: how it was made, the GL version and renderer.
  const std::string& description() const;
  int screenWidth() const;
  int screenHeight() const;
  const GlFrameStats& lastFrameStats() const;

  // What the device holds now, for tests: GPU meshes, textures, materials and programs.
  std::size_t meshCount() const;
  std::size_t textureCount() const;
  std::size_t materialCount() const;
  std::size_t programCount() const;
  std::size_t renderTextureCount() const;

  struct Impl;

 private:
  explicit GlRenderDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The offscreen device: an EGL context (surfaceless, else a pbuffer) of options.api. Null,
// with one line in the log saying what was tried and which packages to install, when no GL
// device can be made.
std::unique_ptr<GlRenderDevice> createGlRenderDevice(Log& log, const GlDeviceOptions& options = {});

}  // namespace platform

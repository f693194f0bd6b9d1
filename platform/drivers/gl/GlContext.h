// GlContext: where the OpenGL device draws: a current context of one API (desktop OpenGL 3.3
// core or OpenGL ES 3.0) and, for a window, the place the finished screen is shown. The device
// draws into a framebuffer object of its own either way and hands it to present() at the end
// of each frame: offscreen contexts keep it for reading back, a window copies it to itself.
// The EGL context needs no display server; the SDL window context (when SDL2 was found) opens
// a window. Owned by the GlRenderDevice; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/RenderDevice.h"

namespace platform {

enum class GlApi : std::uint8_t {
  Desktop,  // OpenGL 3.3 core profile, GLSL "#version 330 core"
  Es,       // OpenGL ES 3.0, GLSL "#version 300 es"
};
std::string_view glApiName(GlApi api);

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual GlApi api() const = 0;
  // What was made, for the log ("EGL surfaceless, OpenGL 4.5 (Core Profile) Mesa ...").
  virtual const std::string& description() const = 0;
  virtual bool makeCurrent() = 0;
  // Shows the finished screen, `framebuffer` being the device's (a GL name) of that size.
  virtual void present(unsigned framebuffer, int width, int height) {
    (void)framebuffer;
    (void)width;
    (void)height;
  }
  // False once a window was closed.
  virtual bool isOpen() const { return true; }
  // The window's SDL id; 0 offscreen.
  virtual std::uint32_t windowId() const { return 0; }
  // Reads what the window shows, `framebuffer` shown as present() shows it, into `out`
  // (RGBA, the bottom row first, as GL reads); false offscreen, where the framebuffer is the
  // picture.
  virtual bool readShown(unsigned framebuffer, int width, int height, ScreenPixels& out) {
    (void)framebuffer;
    (void)width;
    (void)height;
    (void)out;
    return false;
  }
};

// An offscreen context through EGL: Mesa's surfaceless platform first, then the default
// display with a 1 x 1 pbuffer. Null, with what was tried and why it failed in `failure`,
// when neither can be made.
std::unique_ptr<GlContext> createEglContext(GlApi api, std::string& failure);

#ifdef KITAB_GL_HAS_SDL_WINDOW
struct SdlWindowOptions {
  int width = 1280;  // in the window system's units (points)
  int height = 720;
  std::string title = "kitab";
  bool resizable = true;
  bool fullscreen = false;  // the desktop's whole screen, at its own size
  bool vsync = true;        // swaps wait for the display (adaptively where it can)
};

// A window through SDL2 (needs a display server). Null with the reason in `failure` when none
// opens.
std::unique_ptr<GlContext> createSdlWindowContext(GlApi api, const SdlWindowOptions& options,
                                                  std::string& failure);
#endif

}  // namespace platform

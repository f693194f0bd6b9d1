// The window context: an SDL2 window with a GL context of its own. The device's framebuffer
// is copied onto the window at the end of each frame; closing the window ends isOpen().
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drivers/gl/GlContext.h"

namespace platform {

namespace {

class SdlWindowContext final : public GlContext {
 public:
  SdlWindowContext(GlApi api, SDL_Window* window, SDL_GLContext context, const char* swaps)
      : api_(api), window_(window), context_(context) {
    description_ = std::string("SDL window, ") +
                   reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " + swaps;
  }
  ~SdlWindowContext() override {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL lets it go whole, so that what it set up (its D-Bus connection)
    // goes too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  GlApi api() const override { return api_; }
  const std::string& description() const override { return description_; }
  bool makeCurrent() override {
    if (SDL_GL_GetCurrentContext() == context_) return true;
    return SDL_GL_MakeCurrent(window_, context_) == 0;
  }
  void present(unsigned framebuffer, int width, int height) override {
    show(framebuffer, width, height);
    SDL_GL_SwapWindow(window_);
  }
  bool isOpen() const override { return SDL_QuitRequested() == SDL_FALSE; }
  std::uint32_t windowId() const override { return SDL_GetWindowID(window_); }
  // Shows the framebuffer again in the back buffer, unswapped, and reads that: the pixels a
  // swap would put on the screen.
  bool readShown(unsigned framebuffer, int width, int height, ScreenPixels& out) override {
    const auto [w, h] = show(framebuffer, width, height);
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
  }

 private:
  // Copies the device's framebuffer onto the window's back buffer, scaled to the drawable.
  std::pair<int, int> show(unsigned framebuffer, int width, int height) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return {w, h};
  }

 public:
 private:
  GlApi api_;
  SDL_Window* window_;
  SDL_GLContext context_;
  std::string description_;
};

}  // namespace

std::unique_ptr<GlContext> createSdlWindowContext(GlApi api, const SdlWindowOptions& options,
                                                  std::string& failure) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display server SDL falls back to drivers that show nothing; a window no one can
  // see is no window, unless someone asked for that driver by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    failure = "no display: SDL found only its '" + driver + "' video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  const bool es = api == GlApi::Es;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       std::max(options.width, 1), std::max(options.height, 1), flags);
  if (window == nullptr) {
    failure = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    failure =
        std::string("SDL GL context (") + std::string(glApiName(api)) + "): " + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  // Adaptive vsync lets a late frame show at once rather than wait a whole refresh.
  const char* swaps = "vsync off";
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) == 0) {
      swaps = "adaptive vsync";
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
      swaps = "vsync";
    } else {
      swaps = "no vsync (the driver refused it)";
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return std::make_unique<SdlWindowContext>(api, window, context, swaps);
}

}  // namespace platform

// The offscreen context: EGL with Mesa's surfaceless platform, or the default display with a
// pbuffer where that platform is missing.
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <initializer_list>
#include <string>

#include "platform/drivers/gl/GlContext.h"

namespace platform {

namespace {

// eglGetError also resets the stored error, so callers read it once, straight after the call that
// failed. A code without a case is given by number: EGL_SUCCESS, 0x3000, reads "EGL error 12288".
std::string eglErrorText(EGLint code) {
  switch (code) {
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
      return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
      return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
      return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    default:
      return "EGL error " + std::to_string(code);
  }
}

// Matches whole words only, since one extension's name can begin another's. Looking for
// "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the hit at 0 is followed by '_' and
// refused; the search goes on from 13, and the hit at 19 ends with the list and counts. The name
// must not be empty, because the search moves on by its length. A null list, as EGL gives when a
// query fails, has no extensions.
bool hasExtension(const char* list, std::string_view name) {
  if (list == nullptr) return false;
  const std::string_view all(list);
  std::size_t at = 0;
  while ((at = all.find(name, at)) != std::string_view::npos) {
    const bool startsWord = at == 0 || all[at - 1] == ' ';
    const std::size_t end = at + name.size();
    if (startsWord && (end == all.size() || all[end] == ' ')) return true;
    at = end;
  }
  return false;
}

// Owns the context and the surface it is given, but not the display. The context must already be
// current when this is constructed, as makeOn() leaves it.
class EglContext final : public GlContext {
 public:
  EglContext(GlApi api, EGLDisplay display, EGLContext context, EGLSurface surface, std::string how)
      : api_(api), display_(display), context_(context), surface_(surface) {
    // glGetString answers only with a context current; without one it may give null, which cannot
    // be appended to a string.
    description_ = how + ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  }
  ~EglContext() override {
    // EGL puts off destroying a context or surface that is still current, so both are unbound
    // first. The thread is left with no context.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
    // The display stays initialised: other contexts of this process may share it.
  }

  GlApi api() const override { return api_; }
  const std::string& description() const override { return description_; }
  bool makeCurrent() override {
    // Saves a rebind when nothing has changed, so callers can ask before each piece of work.
    if (eglGetCurrentContext() == context_) return true;
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
  }

 private:
  GlApi api_;
  EGLDisplay display_;
  EGLContext context_;
  EGLSurface surface_;
  std::string description_;
};

// Makes and binds a context on an initialised display; `pbuffer` asks for a 1 x 1 surface.
std::unique_ptr<GlContext> makeOn(GlApi api, EGLDisplay display, bool pbuffer,
                                  const std::string& how, std::string& failure) {
  const bool es = api == GlApi::Es;
  // The bound API is per-thread state and decides which kind of context eglCreateContext makes.
  // EGL starts with OpenGL ES, so desktop GL has to be asked for before the context is created.
  if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) != EGL_TRUE) {
    failure = how + ": eglBindAPI: " + eglErrorText(eglGetError());
    return nullptr;
  }
  // The surface type is given even when it is 0: left out, EGL would ask for window support, which
  // an offscreen display's configs may lack. The colour sizes are minimums.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                     EGL_SURFACE_TYPE,
                                     pbuffer ? EGL_PBUFFER_BIT : 0,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // Choosing can succeed and still match nothing, so the count is checked as well as the result.
  if (eglChooseConfig(display, configAttributes, &config, 1, &found) != EGL_TRUE || found < 1) {
    // Surfaceless contexts may go without a config where the display allows it.
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // A pbuffer is created from a config, so only the surfaceless way can go on without one.
    if (pbuffer || !hasExtension(extensions, "EGL_KHR_no_config_context")) {
      failure = how + ": no EGL config for " + std::string(glApiName(api));
      return nullptr;
    }
    config = EGL_NO_CONFIG_KHR;
  }
  // The version is a minimum: the driver may give a later one that is compatible, which is why the
  // description asks GL for what was really made.
  const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                 EGL_NONE};
  EGLContext context =
      eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
  if (context == EGL_NO_CONTEXT) {
    failure =
        how + ": no " + std::string(glApiName(api)) + " context: " + eglErrorText(eglGetError());
    return nullptr;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  // The surface only gives eglMakeCurrent something to bind where a context may not go without
  // one, hence a single pixel.
  if (pbuffer) {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
      failure = how + ": no pbuffer: " + eglErrorText(eglGetError());
      // From here on each failure undoes what was made before it, after its error has been read.
      // The display stays initialised.
      eglDestroyContext(display, context);
      return nullptr;
    }
  }
  // Without a pbuffer both surfaces are EGL_NO_SURFACE, which works only where the display allows
  // contexts without surfaces; elsewhere the call fails and is reported here.
  if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE) {
    failure = how + ": eglMakeCurrent: " + eglErrorText(eglGetError());
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    return nullptr;
  }
  return std::make_unique<EglContext>(api, display, context, surface, how);
}

// libepoxy ends the process when it cannot load a library it needs, so look first.
bool loadable(std::initializer_list<const char*> names) {
  // Stops at the first name that loads. The handle is closed again, since only the answer is
  // wanted.
  for (const char* name : names) {
    if (void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {
      dlclose(handle);
      return true;
    }
  }
  return false;
}

}  // namespace

// Looks for the libraries before the first EGL call, then tries the surfaceless platform and after
// it the default display. `failure` is written only when null is returned; a first try that failed
// is not reported if the second works. The context returned is already current on this thread.
std::unique_ptr<GlContext> createEglContext(GlApi api, std::string& failure) {
  if (!loadable({"libEGL.so.1", "libEGL.so"})) {
    failure = "EGL: libEGL.so.1 cannot be loaded";
    return nullptr;
  }
  const bool libraries = api == GlApi::Es ? loadable({"libGLESv2.so.2", "libGLESv2.so"})
                                          : loadable({"libOpenGL.so.0", "libGL.so.1", "libGL.so"});
  if (!libraries) {
    failure = std::string("EGL: no ") +
              (api == GlApi::Es ? "libGLESv2.so.2" : "libOpenGL.so.0 or libGL.so.1") + " to load";
    return nullptr;
  }
  std::string tried;
  // Asked without a display, EGL lists the extensions of the library itself, which must be known
  // before a platform display can be requested. Where it cannot answer, the list is null and the
  // surfaceless way is skipped.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
      hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
      std::string why;
      if (auto made = makeOn(api, display, false, "EGL surfaceless", why)) return made;
      // Kept, so that if the pbuffer fails too the message gives both reasons, joined by "; ".
      tried = why;
    } else {
      tried = "EGL surfaceless: no display (" + eglErrorText(eglGetError()) + ")";
    }
  } else {
    tried = "EGL surfaceless: EGL_MESA_platform_surfaceless missing";
  }
  // Reached when the platform is missing, its display does not start or no context could be made
  // on it.
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
    std::string why;
    if (auto made = makeOn(api, display, true, "EGL pbuffer", why)) return made;
    tried += "; " + why;
  } else {
    tried += "; EGL pbuffer: no default display (" + eglErrorText(eglGetError()) + ")";
  }
  failure = tried;
  return nullptr;
}

}  // namespace platform

/*
 * Lets the commands be written without regard to whether the OpenGL driver was compiled in: both
 * functions exist in either build, and KITAB_HAS_DRIVER_GL decides what they do.
 */
#include "apps/kitab/GpuDevice.h"

#ifdef KITAB_HAS_DRIVER_GL
#include "platform/drivers/gl/GlRenderDevice.h"
#endif

namespace kitab {

bool hasGpuDriver() {
#ifdef KITAB_HAS_DRIVER_GL
  return true;
#else
  return false;
#endif
}

std::unique_ptr<platform::RenderDevice> makeGpuDevice(platform::Log& log, platform::ScreenSize size,
                                                      std::string& failure) {
#ifdef KITAB_HAS_DRIVER_GL
  platform::GlDeviceOptions options;
  options.width = size.width;
  options.height = size.height;
  // An empty text sends the caller to the log for the reason, so none may remain from an earlier
  // call.
  failure.clear();
  return platform::createGlRenderDevice(log, options);
#else
  (void)log;
  (void)size;
  failure =
      "kitab run: this kitab was built without OpenGL, so it cannot draw (--gpu, --screenshots); "
      "rebuild with libepoxy-dev and libegl-dev installed";
  return nullptr;
#endif
}

}  // namespace kitab

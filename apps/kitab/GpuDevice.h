// The program's GPU render device: the OpenGL driver's offscreen device, when the program was
// built with that driver. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/render/RenderDevice.h"

namespace kitab {

// True when the program was built with a GPU driver.
bool hasGpuDriver();

// A device drawing a screen of `size`. Null when none can be made: the device's own line went to
// `log` (what was tried, what to install), or, built without a driver, `failure` says so.
std::unique_ptr<platform::RenderDevice> makeGpuDevice(platform::Log& log, platform::ScreenSize size,
                                                      std::string& failure);

}  // namespace kitab

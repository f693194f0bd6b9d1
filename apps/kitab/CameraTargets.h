// The printed pages a camera is to recognise, as `kitab run --camera`, `kitab play --camera` and
// `kitab track` load them: the target library of a folder (its descriptions cached where
// targetCacheFolder says), each target's sizes for its pose, and the recogniser made from them.
// Only in a build with page recognition. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar/vision/TargetLibrary.h"
#include "platform/drivers/camera/PageViews.h"

namespace platform {
class Log;
}

namespace kitab {

struct CameraTargets {
  std::shared_ptr<const platform::TargetLibrary> library;
  std::vector<platform::PageSize> sizes;  // in the library's order
};

// The targets of `folder`; false, with `failure` in one line, when it holds none that can be
// recognised. What is wrong with single targets goes to `log`.
bool loadCameraTargets(const std::filesystem::path& folder, platform::Log& log, CameraTargets& out,
                       std::string& failure);

// A recogniser of those targets; `stills` detects every frame afresh.
std::unique_ptr<platform::PageRecogniser> makeRecogniser(const CameraTargets& targets, bool stills);

// The sizes of the target of that name; null when there is none.
const platform::PageSize* sizeOf(const CameraTargets& targets, std::string_view name);

}  // namespace kitab

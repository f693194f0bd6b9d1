// The camera options of `kitab run` and `kitab play` (--camera N|FILE|DIR, --calibration FILE)
// and what they connect: a camera tracker on the engine's tracker, recognising the content's
// targets (DIR/targets/) in the frames, the tours' scripted finds and losses heard beside it.
// Main thread only.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Host;
}

namespace kitab {

struct CameraOptions {
  std::optional<std::string> camera;
  std::optional<std::filesystem::path> calibration;
};

// Takes `name` with its `value` when it is a camera option; false when it is not one.
bool takeCameraOption(const std::string& name, const std::string& value, CameraOptions& out);

// Where the targets' prepared features are kept between runs: $XDG_CACHE_HOME/kitab/targets,
// else ~/.cache/kitab/targets (absolute paths only); empty when neither is set.
std::filesystem::path targetCacheFolder(const std::function<const char*(const char*)>& getEnv =
                                            [](const char* n) { return std::getenv(n); });

// Connects the camera of `options` to the open host's tracker: threaded (frames recognised
// as they come) or lockstep (one frame recognised each engine frame, for headless runs). When
// it cannot (no such camera, no targets, a build without recognition), one line on standard
// error says why, prefixed by `command`, and the run goes on without a camera.
void connectCamera(platform::Host& host, const CameraOptions& options,
                   const std::filesystem::path& content, bool threaded, const char* command);

// The lines of the options, for the commands' help.
extern const char* const kCameraOptionsHelp;

}  // namespace kitab

/*
 * Turns the camera options into a running page tracker, or into a message on standard error.
 * takeCameraOption only stores the values; connectCamera then works in order through the tracking
 * service, calibration, frame source, targets and recogniser. The host's camera feed is set only
 * in the last step, so an early return leaves it as it was. KITAB_HAS_CAMERA_TRACKING decides at
 * build time whether that path exists; without it a requested camera is only reported.
 */
#include "apps/kitab/CameraOption.h"

#include <cstdlib>
#include <iostream>

#include "platform/host/Host.h"

#if KITAB_HAS_CAMERA_TRACKING
#include "apps/kitab/CameraTargets.h"
#include "platform/ar/Tracker.h"
#include "platform/data/DataFaults.h"
#include "platform/drivers/camera/CameraTracker.h"
#include "platform/runtime/Engine.h"
#endif

namespace kitab {

// A const at namespace scope has internal linkage by itself; the extern declaration in the header
// is what lets other files link to this one.
const char* const kCameraOptionsHelp =
    "  --camera N|FILE|DIR  recognise the content's printed pages (DIR/targets/) in what a\n"
    "                       camera sees (its index, 0 for the first), a video file or a\n"
    "                       folder of PNG or JPEG frames; the tour's finds and losses still\n"
    "                       count. When it cannot be opened one line says why and the\n"
    "                       lessons wait for a page as they do without a camera.\n"
    "  --calibration FILE   the camera's intrinsics (JSON: width, height, fx, fy, cx, cy);\n"
    "                       without it, a camera of 60 degrees across\n";

// Values are stored unchecked and a repeated option replaces the earlier value; out is left alone
// when the name is not recognised.
bool takeCameraOption(const std::string& name, const std::string& value, CameraOptions& out) {
  if (name == "--camera") {
    out.camera = value;
    return true;
  }
  if (name == "--calibration") {
    out.calibration = value;
    return true;
  }
  return false;
}

std::filesystem::path targetCacheFolder(const std::function<const char*(const char*)>& getEnv) {
  auto directory = [&](const char* name) -> std::optional<std::filesystem::path> {
    // Calling an empty std::function would throw, so it is treated as if no variable were set.
    const char* value = getEnv ? getEnv(name) : nullptr;
    // Unset and empty count the same, so an empty XDG_CACHE_HOME falls through to HOME: with
    // HOME=/home/reader the result is /home/reader/.cache/kitab/targets.
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path path(value);
    // A relative one would move with the working directory.
    if (!path.is_absolute()) return std::nullopt;
    return path;
  };
  if (auto cache = directory("XDG_CACHE_HOME")) return *cache / "kitab" / "targets";
  if (auto home = directory("HOME")) return *home / ".cache" / "kitab" / "targets";
  return {};
}

void connectCamera(platform::Host& host, const CameraOptions& options,
                   const std::filesystem::path& content, bool threaded, const char* command) {
  if (!options.camera) {
    if (options.calibration) {
      std::cerr << command << ": --calibration without --camera has no camera to describe\n";
    }
    return;
  }
  const char* const waiting = "; the lessons wait for a page as they do without a camera\n";
#if !KITAB_HAS_CAMERA_TRACKING
  (void)host;
  (void)content;
  (void)threaded;
  std::cerr << command << ": no camera (this kitab was built without page recognition)" << waiting;
#else
  platform::Engine& engine = host.engine();
  platform::Tracker* tracker = engine.service<platform::Tracker>();
  if (tracker == nullptr) {
    std::cerr << command << ": no camera (the engine has no tracking service)" << waiting;
    return;
  }
  platform::CameraTrackerOptions trackerOptions;
  if (options.calibration) {
    platform::CameraIntrinsics camera;
    platform::DataFaults faults(options.calibration->string());
    if (platform::readCalibration(*options.calibration, camera, faults)) {
      // Copied only once the file has been read successfully, so a rejected one leaves the default
      // camera in the options and the connection still goes ahead.
      trackerOptions.camera = camera;
    } else {
      for (const auto& f : faults.all()) std::cerr << command << ": " << f.text() << "\n";
      std::cerr << command << ": the camera is taken to see 60 degrees across instead\n";
    }
  }
  std::string failure;
  std::unique_ptr<platform::FrameSource> frames =
      platform::openFrameSource(*options.camera, failure);
  if (!frames) {
    std::cerr << command << ": no camera (" << failure << ")" << waiting;
    return;
  }
  CameraTargets targets;
  if (!loadCameraTargets(content / "targets", engine.log(), targets, failure)) {
    std::cerr << command << ": no camera (" << failure << ")" << waiting;
    return;
  }
  trackerOptions.mode = threaded ? platform::CameraTrackerOptions::Mode::Threaded
                                 : platform::CameraTrackerOptions::Mode::Lockstep;
  // The tours' scripted finds and losses go on being heard beside the camera's.
  trackerOptions.alongside = &tracker->scripted();
  // The AR view shows the camera's picture behind the lesson.
  trackerOptions.showImage = true;
  // The lambda keeps a reference to the engine, so the tracker must not send notices after the
  // engine is gone.
  trackerOptions.notice = [&engine](const std::string& line) { engine.log().info(line); };
  // describe has to be called here, since frames is moved into the tracker below and is null
  // afterwards.
  engine.log().info("camera: looking for " + std::to_string(targets.sizes.size()) + " pages in " +
                    frames->describe());
  std::unique_ptr<platform::PageRecogniser> recogniser = makeRecogniser(targets, false);
  host.setCameraFeed(std::make_unique<platform::CameraTracker>(
      std::move(frames), std::move(recogniser), targets.sizes, std::move(trackerOptions)));
#endif
}

}  // namespace kitab

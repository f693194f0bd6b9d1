// kitab play: the application in a window, in real time, as a pupil uses it; headless in its
// place where no window can be made.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/kitab/CameraOption.h"
#include "apps/kitab/Commands.h"
#include "apps/kitab/ContentFolder.h"
#include "apps/kitab/GpuDevice.h"
#include "apps/kitab/Modules.h"
#include "apps/kitab/Screenshots.h"
#include "apps/kitab/TourSetup.h"
#include "platform/data/ContentSource.h"
#include "platform/host/GatedOutput.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

#if defined(KITAB_HAS_DRIVER_SDL) && defined(KITAB_GL_HAS_SDL_WINDOW)
// Needs both the SDL driver and an OpenGL driver that can use an SDL window. Otherwise
// playInWindow is not compiled and playCommand goes straight to playHeadless.
#define KITAB_PLAY_HAS_WINDOW 1
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/drivers/sdl/SdlAudioOutput.h"
#include "platform/drivers/sdl/SdlInput.h"
#include "platform/drivers/sdl/SdlInputScript.h"
#include "platform/drivers/sdl/SdlWindowEvents.h"
#include "platform/host/WindowHost.h"
#endif

namespace kitab {

namespace {

// What the command line of kitab play asks for. A tour left empty means free play in the window,
// but the content's default tour once the run turns headless, because playHeadless then passes no
// --tour on.
struct PlayOptions {
  std::optional<std::filesystem::path> content;
  std::optional<std::string> scene;
  std::optional<std::filesystem::path> tour;
  std::optional<std::filesystem::path> settings;
  std::optional<std::filesystem::path> screenshots;
  std::optional<std::filesystem::path> fallback;
  std::optional<platform::DeviceType> device;
  CameraOptions camera;
  platform::ScreenSize size;
  bool fullscreen = false;
  bool help = false;
};

// Reads the options as parseRun does, but none of them is a plain number, so a flag marks a bad
// value and no exception is needed.
bool parsePlay(const std::vector<std::string>& args, PlayOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a == "--fullscreen") {
      o.fullscreen = true;
      continue;
    }
    // As in parseRun, the last word may be an option that lacks its value or an unknown flag.
    if (i + 1 >= args.size()) {
      std::cerr << "kitab play: '" << a << "' needs a value or is unknown\n";
      return false;
    }
    const std::string& v = args[++i];
    // No option takes an empty value. A branch below may refuse more, as --device does, or decide
    // for itself, as --size does.
    bool valid = !v.empty();
    // Nothing is left to do in this branch, as takeCameraOption has taken the value; the test at
    // the end still refuses an empty one.
    if (takeCameraOption(a, v, o.camera)) {
    } else if (a == "--content") {
      o.content = v;
    } else if (a == "--scene") {
      o.scene = v;
    } else if (a == "--tour") {
      o.tour = v;
    } else if (a == "--settings") {
      o.settings = v;
    } else if (a == "--screenshots") {
      o.screenshots = v;
    } else if (a == "--fallback") {
      o.fallback = v;
    } else if (a == "--device") {
      // Compared with the capitals: "handheld" is refused.
      if (v == "Handheld") {
        o.device = platform::DeviceType::Handheld;
      } else if (v == "Desktop") {
        o.device = platform::DeviceType::Desktop;
      } else {
        valid = false;
      }
    } else if (a == "--size") {
      const std::optional<platform::ScreenSize> size = platform::parseScreenSize(v);
      valid = size.has_value();
      if (size) o.size = *size;
    } else {
      std::cerr << "kitab play: unknown option '" << a << "'\n";
      return false;
    }
    if (!valid) {
      std::cerr << "kitab play: '" << v << "' is not a valid value for " << a << "\n";
      return false;
    }
  }
  return true;
}

void printUsage() {
  std::puts(
      "usage: kitab play [--content DIR] [--scene NAME] [--size WxH] [--fullscreen]\n"
      "                  [--tour FILE] [--settings FILE] [--device Handheld|Desktop]\n"
      "                  [--screenshots DIR] [--fallback DIR]\n"
      "                  [--camera N|FILE|DIR [--calibration FILE]]\n\n"
      "Plays the application in a window, in real time, from build index 0 of the content (or\n"
      "the scene NAME), with the mouse, the keyboard, a touch screen and the speakers. The\n"
      "window is W by H (default 1280x720) and can be resized; closing it quits the\n"
      "application as its quit buttons do. --tour plays a tour in the window, its input going\n"
      "through the window's events; --screenshots DIR writes its screenshot steps as\n"
      "DIR/<tour>/<name>.png, read from the window.\n\n"
      "On a desktop without a touch screen:\n"
      "  Ctrl + left button   two fingers, the mouse's and its mirror through the middle: pinch\n"
      "  Shift + left button  two fingers side by side that move together: pan\n"
      "  keypad 8 2 4 6       tilt the device (or Alt with the arrows); keypad 5 lays it flat\n"
      "                       (only without an accelerometer)\n"
      "--device Handheld makes the run report a handheld device, for the touch lessons.\n\n"
      "Where no window can be made (no display), one line says why and the tour (default:\n"
      "the content's default tour) runs headless instead: with --fallback DIR, drawn offscreen\n"
      "by the GPU into DIR/<tour>/*.png with its sound in DIR/sound.wav, or, where no OpenGL\n"
      "device can be made either, recorded only, with its sound. Exits as kitab run does.\n\n"
      "A camera, recognised on a thread of its own as fast as its frames come:");
  std::fputs(kCameraOptionsHelp, stdout);
}

// The pictures and the sound a headless run left in `folder`.
void printLeftBehind(const std::filesystem::path& folder) {
  // With an error code, a folder that cannot be opened gives an empty list and not an exception.
  std::error_code ec;
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".png" || ext == ".wav") files.push_back(it->path().string());
  }
  // A directory is walked in no particular order; sorted, the list reads the same each time.
  std::sort(files.begin(), files.end());
  if (files.empty()) return;
  std::cout << "kitab play: to look at and listen to:\n";
  for (const std::string& f : files) std::cout << "  " << f << "\n";
}

// The run without a window: `kitab run` with the options that apply.
int playHeadless(const PlayOptions& o, const std::filesystem::path& folder, const char* argv0,
                 const std::string& why) {
  // The options become words again, which runCommand parses anew, so each must have a form that
  // parseRun accepts: 1280 by 720 is written "1280x720". --scene, --device and --fullscreen have
  // no counterpart there and are not passed on.
  std::vector<std::string> args{"--content", folder.string(), "--size",
                                std::to_string(o.size.width) + "x" + std::to_string(o.size.height)};
  if (o.tour) args.insert(args.end(), {"--tour", o.tour->string()});
  if (o.settings) args.insert(args.end(), {"--settings", o.settings->string()});
  if (o.camera.camera) args.insert(args.end(), {"--camera", *o.camera.camera});
  if (o.camera.calibration) {
    args.insert(args.end(), {"--calibration", o.camera.calibration->string()});
  }
  // Only this branch passes --screenshots on; with a fallback folder, that folder takes the place
  // of the one for screenshots.
  if (!o.fallback) {
    std::cout << "kitab play: no window (" << why << "); running headless instead" << std::endl;
    if (o.screenshots) args.insert(args.end(), {"--screenshots", o.screenshots->string()});
    return runCommand(args, argv0);
  }
  std::error_code ec;
  // The folder may not exist yet, and the sound file goes directly into it. The error code keeps a
  // failure from throwing.
  std::filesystem::create_directories(*o.fallback, ec);
  const std::filesystem::path sound = *o.fallback / "sound.wav";
  args.insert(args.end(), {"--audio-out", sound.string()});
  platform::Log probeLog;
  std::string gpuFailure;
  std::string gpuLine;
  // Keeps the first line that the trial below logs, to be quoted as the reason if no device can be
  // made.
  probeLog.addSink([&gpuLine](const platform::LogLine& line) {
    if (gpuLine.empty()) gpuLine = line.text;
  });
  // Makes a device only to learn whether it can be done, and drops it at once; runCommand makes
  // its own. Without the trial, --screenshots would be passed on regardless, and where there is no
  // OpenGL runCommand would return 1 before the tour had started.
  const bool gpu = makeGpuDevice(probeLog, o.size, gpuFailure) != nullptr;
  if (gpu) {
    std::cout << "kitab play: no window (" << why
              << "); running the tour headless, drawn offscreen, into " << o.fallback->string()
              << std::endl;
    args.insert(args.end(), {"--screenshots", o.fallback->string()});
  } else {
    // gpuFailure has a text only in a build without the driver; otherwise the reason is in the
    // logged line.
    std::cout << "kitab play: no window (" << why << ") and no OpenGL device ("
              << (gpuFailure.empty() ? gpuLine : gpuFailure)
              << "); running the tour headless with frames recorded, not drawn; its sound goes "
                 "to "
              << sound.string() << std::endl;
  }
  // Kept until the files are listed, so that the exit code is that of the run. The list is printed
  // after a failed run too, as pictures and sound may have been written by then.
  const int status = runCommand(args, argv0);
  printLeftBehind(*o.fallback);
  return status;
}

#ifdef KITAB_PLAY_HAS_WINDOW

// Builds the window, its input, its drawing and its sound around a WindowHost, then runs the tour
// and its screenshot steps much as runCommand does. At two points it turns to playHeadless: when
// no window context can be made, and when no device can draw in it. Content that cannot be opened,
// an unknown scene or a tour that cannot be set up returns 1.
int playInWindow(const PlayOptions& o, const std::filesystem::path& folder, const char* argv0) {
  platform::SdlWindowOptions windowOptions;
  windowOptions.width = o.size.width;
  windowOptions.height = o.size.height;
  windowOptions.fullscreen = o.fullscreen;
  std::string failure;
  std::unique_ptr<platform::GlContext> context =
      platform::createSdlWindowContext(platform::GlApi::Desktop, windowOptions, failure);
  if (!context) return playHeadless(o, folder, argv0, failure);
  // Read now, because the context is moved into the device further down, while the input and the
  // window events need the number before that.
  const std::uint32_t windowId = context->windowId();

  // Declared before the host: they outlive the engine that refers to them.
  auto input = std::make_unique<platform::SdlInput>(windowId);
  // The unique_ptr is moved into the host later, but the object stays where it is, so this
  // reference and those given to window and script still lead to it during the run.
  platform::SdlInput& sdlInput = *input;
  platform::SdlWindowEvents window(windowId, &sdlInput);
  if (o.device) window.setDeviceType(*o.device);
  platform::SdlInputScript script(sdlInput);

  platform::EngineConfig config;
  config.logToStandardOutput = true;
  config.settingsFile = platform::SettingsStore::defaultPath(o.settings);
  // A tour takes the frames it takes headless, paced to the wall clock, so that its
  // expectations hold in the window too.
  platform::WindowRunSettings run;
  if (o.tour) run.fixedFrameTime = config.fixedFrameTime;
  // The window is asked for its size, since in fullscreen it need not be the one in o.size.
  platform::WindowHost host(window, platform::ScreenSetup{window.size(), std::nullopt}, run);
  platform::DataFaults faults("build.json");
  if (!host.open(folder, std::move(config), programModules(), faults)) {
    std::cerr << "kitab play: cannot open the content in " << folder << "\n";
    for (const auto& f : faults.all()) std::cerr << f.text() << "\n";
    return 1;
  }
  platform::Engine& engine = host.engine();
  // Tested here because the scene names are known only once the content is open; the choice has to
  // be made before host.run.
  if (o.scene) {
    if (!host.content().has(*o.scene)) {
      std::cerr << "kitab play: the content has no scene '" << *o.scene << "'\n";
      return 1;
    }
    host.setFirstScene(*o.scene);
  }

  platform::GlDeviceOptions deviceOptions;
  deviceOptions.width = window.size().width;
  deviceOptions.height = window.size().height;
  std::unique_ptr<platform::GlRenderDevice> device =
      platform::GlRenderDevice::create(engine.log(), std::move(context), deviceOptions);
  if (!device) {
    // The device said why in the log.
    return playHeadless(o, folder, argv0, "the window cannot be drawn in");
  }
  std::cout << "kitab play: " << device->description() << std::endl;
  // The true lets every frame through, as a window has to show them all; in runCommand it depends
  // on the options.
  auto gate = std::make_unique<platform::GatedOutput>(std::move(device), true);
  // As in runCommand, the host takes over the gate while Screenshots goes on using it.
  platform::GatedOutput& gated = *gate;
  host.setRenderOutput(std::move(gate));

  sdlInput.openAccelerometer();
  host.setInput(std::move(input));
  // Sends the tour's input through the window's events; an engine without an input service is left
  // as it is.
  if (auto* service = engine.service<platform::Input>()) service->setScript(&script);

  std::string audioFailure;
  std::unique_ptr<platform::SdlAudioOutput> audio = platform::SdlAudioOutput::open(audioFailure);
  // Missing sound does not stop the run, unlike a missing window: one line says why, and the host
  // gets no audio output.
  if (audio) {
    // audio is moved into the host below, so the callback holds a reference to the object and not
    // to the pointer.
    platform::SdlAudioOutput& speakers = *audio;
    window.onAudioDeviceRemoved([&speakers, &engine](std::uint32_t id) {
      if (speakers.deviceRemoved(id)) engine.log().warning(speakers.removalNotice());
    });
    host.setAudioOutput(std::move(audio));
  } else {
    std::cout << "kitab play: no sound (" << audioFailure << "); the lessons go on without it"
              << std::endl;
  }

  TourSetup tour;
  // Only a tour named with --tour is played; the content's default tour is not looked for here, as
  // it is in runCommand.
  if (o.tour && !setUpTour(engine, *o.tour, tour)) return 1;
  std::unique_ptr<Screenshots> shots;
  if (o.screenshots) {
    // Without a tour the pictures go to DIR/play, where kitab run uses DIR/run.
    const std::string name = tour.player ? tour.player->tour().name : std::string("play");
    if (!isScreenshotName(name)) {
      std::cerr << "kitab play: the tour's name '" << name
                << "' cannot name the screenshots' folder (letters, digits, '-' and '_')\n";
      return 1;
    }
    shots = std::make_unique<Screenshots>(*o.screenshots / name, gated, [](const std::string& l) {
      std::cout << "- " << l << std::endl;
    });
    if (!shots->open()) {
      std::cerr << "kitab play: " << shots->failure() << "\n";
      return 1;
    }
    // Without a player there is no step to take pictures, which leaves the closing one.
    if (tour.player) {
      addScreenshotStep(*tour.player, shots.get());
      platform::TourPlayer& p = *tour.player;
      Screenshots& s = *shots;
      // As in runCommand, a failed picture makes the hook return false, and the player is asked
      // first.
      tour.hooks.beforeFrame = [&p, &s] { return p.beforeFrame() && !s.failed(); };
    }
  }

  // With true, recognition has a thread of its own, so the window need not wait for it when it is
  // slower than the drawing.
  connectCamera(host, o.camera, folder, true, "kitab play");
  // In practice no limit: at 60 frames per second this count lasts billions of years. The run ends
  // with the tour or when the application quits.
  const std::uint64_t maxFrames = std::numeric_limits<std::uint64_t>::max();
  const platform::RunOutcome outcome = host.run(tour.hooks, maxFrames);
  // A closing picture is asked for only when no step of the tour takes one, and not after a failed
  // run.
  if (shots && outcome.end != platform::RunEnd::Failed) shots->finish(!tour.stepsPicture);
  if (shots && shots->failed()) {
    std::cerr << "kitab play: " << shots->failure() << "\n";
    return 1;
  }
  // Lost input is reported but leaves the exit code to the outcome; the line helps to explain a
  // tour step that failed for want of it.
  if (script.refused() > 0) {
    std::cerr << "kitab play: " << script.refused() << " of the tour's input events were lost\n";
  }
  return reportOutcome(outcome, tour, maxFrames, "kitab play");
}

#endif

}  // namespace

int playCommand(const std::vector<std::string>& args, const char* argv0) {
  PlayOptions o;
  // A usage error returns 2 before any content is looked for or a window made.
  if (!parsePlay(args, o)) return 2;
  if (o.help) {
    printUsage();
    return 0;
  }
  // Settled once for both ways of running, so that a fallback plays the content the window would
  // have shown.
  const std::filesystem::path folder = findContent(o.content, argv0);
#ifdef KITAB_PLAY_HAS_WINDOW
  return playInWindow(o, folder, argv0);
#else
  // The reason ends up inside the line that playHeadless prints, in the brackets after "no
  // window".
  return playHeadless(o, folder, argv0, "this kitab was built without SDL2 and OpenGL");
#endif
}

}  // namespace kitab

/*
 * Runs the application headless, checks its content and lists its registered types. A run parses
 * its options, opens the host on the content, then attaches the log file, the tour, the drawing,
 * the sound recording and the camera before the frames start; pictures and sound are finished
 * afterwards and the outcome becomes the exit code. A check opens a host too, but loads scenes,
 * files and fonts itself and gathers what it finds in one fault list, printed at the end. Usage
 * errors return 2, other failures 1.
 */
#include "apps/kitab/Commands.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "apps/kitab/CameraOption.h"
#include "apps/kitab/ContentFolder.h"
#include "apps/kitab/GpuDevice.h"
#include "apps/kitab/ModelCheck.h"
#include "apps/kitab/Modules.h"
#include "apps/kitab/Screenshots.h"
#include "apps/kitab/TargetCheck.h"
#include "apps/kitab/TourSetup.h"
#include "apps/kitab/TourSteps.h"
#include "apps/kitab/UnshapedArabic.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/FileRead.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/data/JsonFile.h"
#include "platform/host/GatedOutput.h"
#include "platform/host/HeadlessHost.h"
#include "platform/runtime/Engine.h"
#include "platform/text/FontCheck.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

namespace {

// What the command line of a run asks for. An option left empty was not given: the content then
// comes from findContent's search, the tour from the content's default, and no log file, pictures
// or sound file are written.
struct RunOptions {
  std::optional<std::filesystem::path> content;
  std::optional<std::filesystem::path> tour;
  std::optional<std::filesystem::path> settings;
  std::optional<std::filesystem::path> logFile;
  std::optional<std::filesystem::path> screenshots;
  std::optional<std::filesystem::path> audioOut;
  CameraOptions camera;
  bool gpu = false;
  int fps = 60;
  platform::ScreenSize size;
  // The limit counts frames, not seconds: these 36000 frames are twenty minutes at --fps 30.
  std::uint64_t maxFrames = 60ull * 60 * 10;  // ten minutes of game time at 60 frames per second
  bool help = false;
};

// Looks through the whole line before anything is parsed, so help wins over an unknown option
// beside it. parseRun, in contrast, stops at the first bad option, even when --help follows.
bool wantsHelp(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// Reads "--name value" options and the flags; false (with a message) on anything else.
bool parseRun(const std::vector<std::string>& args, RunOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a == "--gpu") {
      o.gpu = true;
      continue;
    }
    // Each option from here on takes a value. A last word without one may be such an option or an
    // unknown flag, and the message covers both.
    if (i + 1 >= args.size()) {
      std::cerr << "kitab run: '" << a << "' needs a value or is unknown\n";
      return false;
    }
    // Steps past the value, so that it is not read as an option itself, whatever it looks like:
    // "--content --gpu" takes --gpu as the folder.
    const std::string& v = args[++i];
    // A bad value leaves by an exception: std::stoi and std::stoull throw on text that starts with
    // no number and on one too large, and the explicit throws join them. The catch builds its own
    // message from the option and its value, so the text given to out_of_range is not shown.
    try {
      if (takeCameraOption(a, v, o.camera)) {
        if (v.empty()) throw std::out_of_range("camera");
      } else if (a == "--content") {
        o.content = v;
      } else if (a == "--tour") {
        o.tour = v;
      } else if (a == "--settings") {
        o.settings = v;
      } else if (a == "--log") {
        o.logFile = v;
      } else if (a == "--screenshots") {
        if (v.empty()) throw std::out_of_range("screenshots");
        o.screenshots = v;
      } else if (a == "--audio-out") {
        if (v.empty()) throw std::out_of_range("audio-out");
        o.audioOut = v;
      } else if (a == "--fps") {
        o.fps = std::stoi(v);
        // The frame time is later 1/fps: 1 gives a whole second, 1000 a millisecond, and zero
        // would divide by zero.
        if (o.fps < 1 || o.fps > 1000) throw std::out_of_range("fps");
      } else if (a == "--size") {
        const std::optional<platform::ScreenSize> size = platform::parseScreenSize(v);
        if (!size) throw std::out_of_range("size");
        o.size = *size;
      } else if (a == "--max-frames") {
        // stoull takes "-1" for the largest number; a frame count is never negative.
        if (v.empty() || v.front() == '-') throw std::out_of_range("max-frames");
        o.maxFrames = std::stoull(v);
      } else {
        std::cerr << "kitab run: unknown option '" << a << "'\n";
        return false;
      }
    } catch (const std::exception&) {
      std::cerr << "kitab run: '" << v << "' is not a valid value for " << a << "\n";
      return false;
    }
  }
  return true;
}

// The screenshots' folder under --screenshots when the run follows no tour.
constexpr const char* kUntouredFolder = "run";

void printFaults(const platform::DataFaults& faults) {
  for (const auto& f : faults.all()) std::cerr << f.text() << "\n";
}

// Faults and warnings, each text once: an asset that several scenes name is checked (and
// found faulty) each time.
std::size_t printDistinct(const platform::DataFaults& faults) {
  // Warnings and faults share the set but not the key: the prefix keeps a warning from hiding a
  // fault of the same text. Only faults are counted, so warnings leave the exit code of a check
  // alone. One fault met through three scenes is printed once and counts as 1.
  std::set<std::string> seen;
  for (const auto& f : faults.warnings()) {
    if (seen.insert("warning: " + f.text()).second) std::cerr << "warning: " << f.text() << "\n";
  }
  std::size_t count = 0;
  for (const auto& f : faults.all()) {
    if (seen.insert(f.text()).second) {
      std::cerr << f.text() << "\n";
      ++count;
    }
  }
  return count;
}

// Texts the content holds in Arabic that was never shaped. The loaders keep no document, so
// the file is read again; what is wrong with it they have reported already.
void warnUnshapedText(const platform::ContentRoot& root, const std::string& relative,
                      platform::DataFaults& faults) {
  std::filesystem::path file;
  if (!root.resolve(relative, file)) return;
  nlohmann::json document;
  // Kept apart from the caller's list and dropped on return, so that a broken file is not reported
  // a second time.
  platform::DataFaults reported(relative);
  if (platform::readJsonFile(file, document, reported)) warnUnshapedArabic(document, faults);
}

}  // namespace

// Each step of the setup returns 1 on its own failure, before host.run starts the frames.
// playHeadless calls this too, with an argument list it puts together itself, so a renamed option
// has to be renamed there as well.
int runCommand(const std::vector<std::string>& args, const char* argv0) {
  RunOptions o;
  if (!parseRun(args, o)) return 2;
  if (o.help) {
    std::puts(
        "usage: kitab run [--content DIR] [--tour FILE] [--fps N] [--size WxH] [--max-frames N]\n"
        "                 [--settings FILE] [--log FILE] [--gpu] [--screenshots DIR]\n"
        "                 [--audio-out FILE.wav] [--camera N|FILE|DIR [--calibration FILE]]\n\n"
        "Runs the application from build index 0 of the content, headless at a fixed frame\n"
        "time of 1/N s (default 60 frames per second), following the tour (default\n"
        "DIR/tours/default.json when it exists) and printing the log. The screen is W by H\n"
        "pixels (default 1280x720), in portrait orientation when taller than wide, else\n"
        "landscape. Exits 0 when the application quits or the tour ends, 1 when a tour step\n"
        "fails or the content cannot be opened.\n\n"
        "Frames are recorded, not drawn, unless asked:\n"
        "  --gpu              also draw every frame with OpenGL, offscreen\n"
        "  --screenshots DIR  write the tour's screenshot steps ({\"do\": \"screenshot\",\n"
        "                     \"name\": \"hub\"}) as DIR/<tour>/<name>.png (PNG, sRGB, the whole\n"
        "                     screen as the frame after the step draws it); only those frames\n"
        "                     are drawn, unless --gpu. A tour without screenshot steps writes\n"
        "                     DIR/<tour>/end.png of the last frame instead, and then every\n"
        "                     frame is drawn, as the last one cannot be known in advance.\n"
        "Both exit 1 when no OpenGL device can be made, saying what was tried.\n"
        "  --audio-out FILE   write the whole run's sound, as it would have been heard, to FILE:\n"
        "                     a WAV file, 48 kHz stereo, 16-bit PCM.\n\n"
        "Pages seen by a camera, in a video or a folder of frames, beside the tour's; one\n"
        "frame read and recognised each frame of the run:");
    std::fputs(kCameraOptionsHelp, stdout);
    return 0;
  }
  const std::filesystem::path folder = findContent(o.content, argv0);
  platform::EngineConfig config;
  // With a fixed step, game time does not depend on how long a frame really takes: 60 gives about
  // 0.0167 s a frame, 30 about 0.0333 s.
  config.fixedFrameTime = 1.0f / static_cast<float>(o.fps);
  config.logToStandardOutput = true;
  config.settingsFile = platform::SettingsStore::defaultPath(o.settings);
  // Before the host, so that what the engine logs while it shuts down still has a file.
  std::ofstream logFile;
  platform::HeadlessHost host(platform::ScreenSetup{o.size, std::nullopt});
  platform::DataFaults faults("build.json");
  if (!host.open(folder, std::move(config), programModules(), faults)) {
    std::cerr << "kitab run: cannot open the content in " << folder << "\n";
    printFaults(faults);
    return 1;
  }
  platform::Engine& engine = host.engine();
  if (o.logFile) {
    logFile.open(*o.logFile);
    if (!logFile) {
      std::cerr << "kitab run: cannot write the log to " << *o.logFile << "\n";
      return 1;
    }
    engine.log().addSink(
        [&logFile](const platform::LogLine& line) { logFile << line.text << '\n'; });
  }

  std::filesystem::path tourFile;
  if (o.tour) {
    tourFile = *o.tour;
  } else if (!findDefaultTour(folder, tourFile)) {
    return 1;
  }
  TourSetup tour;
  // The path is still empty when no tour was asked for and the content has no default one; the run
  // then goes on without a player.
  if (!tourFile.empty() && !setUpTour(engine, tourFile, tour)) return 1;
  // Null when the run follows no tour, so later uses have to test it.
  platform::TourPlayer* player = tour.player.get();
  // A reference to the tour's own hooks: the beforeFrame set further down replaces the one in
  // there, and host.run gets the result.
  platform::RunHooks& hooks = tour.hooks;
  const bool stepsPicture = tour.stepsPicture;

  // Drawing: the recorder always; the GPU device behind a gate that lets every frame through
  // for --gpu (and for a picture of the last frame, which cannot be foreseen), else only the
  // frames that screenshot steps picture.
  const bool endPicture = o.screenshots && !stepsPicture;
  std::filesystem::path pictures;
  if (o.screenshots) {
    const std::string tourFolder = player ? player->tour().name : std::string(kUntouredFolder);
    // The tour's name becomes the name of one folder, and a name such as "a/b" would make two. It
    // is tested before a device is made or a file written.
    if (!isScreenshotName(tourFolder)) {
      std::cerr << "kitab run: the tour's name '" << tourFolder
                << "' cannot name the screenshots' folder (letters, digits, '-' and '_')\n";
      return 1;
    }
    pictures = *o.screenshots / tourFolder;
  }
  std::unique_ptr<Screenshots> shots;
  if (o.gpu || o.screenshots) {
    std::string failure;
    std::unique_ptr<platform::RenderDevice> device = makeGpuDevice(engine.log(), o.size, failure);
    if (!device) {
      // The OpenGL build leaves this text empty, as the driver has logged its reason; only a build
      // without the driver fills it in.
      if (!failure.empty()) std::cerr << failure << "\n";
      return 1;
    }
    auto gate = std::make_unique<platform::GatedOutput>(std::move(device), o.gpu || endPicture);
    // The host takes over the gate in the next line, but Screenshots still has to reach it, hence
    // the reference. shots is declared after host and so is destroyed before it, which keeps the
    // reference from outliving the gate.
    platform::GatedOutput& gated = *gate;
    host.setRenderOutput(std::move(gate));
    if (o.screenshots) {
      shots = std::make_unique<Screenshots>(
          pictures, gated, [](const std::string& line) { std::cout << "- " << line << std::endl; });
      if (!shots->open()) {
        std::cerr << "kitab run: " << shots->failure() << "\n";
        return 1;
      }
      if (player) {
        // The player gets a plain pointer, so shots must live until the run is over.
        addScreenshotStep(*player, shots.get());
        platform::TourPlayer& p = *player;
        Screenshots& s = *shots;
        // Joins the state of the pictures to the player's own answer: once a picture has failed,
        // the hook returns false as it does when the player itself says so. p.beforeFrame() stands
        // first so that the player has its turn on each call.
        hooks.beforeFrame = [&p, &s] { return p.beforeFrame() && !s.failed(); };
      }
    }
  }

  platform::AudioMixer* mixer = engine.service<platform::AudioMixer>();
  if (o.audioOut) {
    // A run without a mixer is an error only when its sound was asked for.
    if (mixer == nullptr) {
      std::cerr << "kitab run: this run has no mixer, so --audio-out has nothing to write\n";
      return 1;
    }
    // Started before the first frame, so that the recording covers the whole run. The 2 is the
    // number of channels, which the length printed below divides by.
    if (platform::Status s = mixer->startRecording(platform::kMixRate, 2); !s) {
      std::cerr << "kitab run: " << s.error() << "\n";
      return 1;
    }
  }

  // The false here is true in kitab play: a run reads and recognises one camera frame with each of
  // its own frames, while the window leaves that to a separate thread.
  connectCamera(host, o.camera, folder, false, "kitab run");
  const platform::RunOutcome outcome = host.run(hooks, o.maxFrames);
  // The sound is written whatever the outcome: a failed tour's sound is worth hearing too.
  if (o.audioOut) {
    mixer->stopRecording();
    if (platform::Status s = mixer->writeRecording(*o.audioOut); !s) {
      std::cerr << "kitab run: cannot write the sound to " << *o.audioOut << ": " << s.error()
                << "\n";
      return 1;
    }
    // The samples of both channels are counted together: at 48 kHz, 960000 samples are 480000 for
    // each ear, which is printed as 10.0 s.
    const double seconds =
        static_cast<double>(mixer->recordedSamples().size()) / 2.0 / platform::kMixRate;
    std::cout << "- sound " << o.audioOut->string() << " (" << std::fixed << std::setprecision(1)
              << seconds << " s)" << std::defaultfloat << std::endl;
  }
  // A failed run gets no closing picture. endPicture is true only when pictures were asked for and
  // the tour has no screenshot step of its own.
  if (shots && outcome.end != platform::RunEnd::Failed) shots->finish(endPicture);
  // Tested before the outcome is reported, because the hook above may have ended the run for this
  // very reason; the user then reads what went wrong with the picture.
  if (shots && shots->failed()) {
    std::cerr << "kitab run: " << shots->failure() << "\n";
    return 1;
  }
  return reportOutcome(outcome, tour, o.maxFrames, "kitab run");
}

// Works in stages over one fault list: the scenes of the build list, the other files by their
// place in the folder, the scene names that the content lacks, then the fonts. A fault in one
// stage does not stop the next; once the options are read, only content that cannot be opened ends
// the check early.
int checkCommand(const std::vector<std::string>& args, const char* argv0) {
  if (wantsHelp(args)) {
    std::puts(
        "usage: kitab check [--content DIR]\n\n"
        "Loads every scene of the build list, every asset and every tour of the content and\n"
        "prints every fault found. Exits 1 when there is any.");
    return 0;
  }
  std::optional<std::filesystem::path> content;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A --content at the very end has no value and falls through to the message below.
    if (args[i] == "--content" && i + 1 < args.size()) {
      content = args[++i];
    } else {
      std::cerr << "kitab check: unknown option '" << args[i] << "'\n";
      return 2;
    }
  }
  const std::filesystem::path folder = findContent(content, argv0);
  platform::HeadlessHost host;
  platform::DataFaults faults("build.json");
  platform::EngineConfig config;
  std::size_t count = 0;
  if (!host.open(folder, config, programModules(), faults)) {
    printFaults(faults);
    std::cerr << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
    return 1;
  }
  // Scene names are only refused when a scene is opened; here every one is checked.
  std::vector<platform::DataFault> unknownScenes;
  const platform::ContentSource& source = host.content();
  // A run lets a damaged sound or picture stand in for itself; here it is a fault.
  host.assets().setStandIns(false);
  // Unknown names are collected in a vector of their own during both the scene stage and the file
  // stage, and join the other faults after them.
  host.assets().checkSceneNames([&source](std::string_view name) { return source.has(name); },
                                &unknownScenes);
  const platform::ContentRoot root(folder);
  std::size_t scenes = 0;
  for (const std::string& name : host.content().buildList()) {
    {
      // The scene lives in a block of its own so that it is destroyed, and has let go of its
      // assets, before releaseUnreferenced runs.
      platform::Scene scene(host.engine().context(), name);
      platform::DataFaults sceneFaults(platform::sceneFilePath(name));
      host.content().buildNow(name, scene, sceneFaults);
      warnUnshapedText(root, sceneFaults.file(), sceneFaults);
      warnTargetsWithoutPages(scene, root, sceneFaults);
      warnClipPathsModelsLack(scene, sceneFaults);
      faults.append(sceneFaults);
    }
    // What the scene alone held goes before the next one is read, so that a check holds
    // one scene's pictures at a time rather than every picture of the content.
    host.assets().releaseUnreferenced();
    ++scenes;
  }
  // Assets nothing names yet still have to be sound. Files are named by their place in the
  // folder, links included; a link that leads out of it is refused as any content path is.
  std::size_t assets = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    // The generic form has forward slashes on every platform, which the prefix tests below rely
    // on. lexically_relative works on the text of the paths alone, so links stay as they are
    // named.
    const std::string relative = it->path().lexically_relative(folder).generic_string();
    // rfind from position 0 looks only at the start: "scenes/a.json" matches, "old/scenes/a.json"
    // does not and is loaded as an asset.
    if (relative == "build.json" || relative.rfind("scenes/", 0) == 0) continue;
    // The fonts folder is the text system's, checked below as a run reads it.
    if (relative.rfind("fonts/", 0) == 0) continue;
    if (relative.rfind("tours/", 0) == 0) {
      // Each file has a fault list under its own name, so that a fault says where it belongs; the
      // lists are then joined.
      platform::DataFaults tourFaults(relative);
      std::filesystem::path file;
      if (platform::Status s = root.resolve(relative, file); !s) {
        tourFaults.add("", s.error());
      } else {
        checkTourFile(host.engine(), file.string(), tourFaults);
      }
      faults.append(tourFaults);
      continue;
    }
    // A page's width is no asset; its picture is one, loaded as any picture is.
    if (isPageWidthFile(relative)) {
      platform::DataFaults pageFaults(relative);
      checkPageWidthFile(root, relative, pageFaults);
      faults.append(pageFaults);
      ++assets;
      continue;
    }
    platform::DataFaults assetFaults(relative);
    host.assets().load(relative, assetFaults, "");
    // Only a JSON file can be read again as a document and searched for text.
    if (it->path().extension() == ".json") warnUnshapedText(root, relative, assetFaults);
    faults.append(assetFaults);
    // As with the scenes, what one file brought in goes before the next is loaded.
    host.assets().releaseUnreferenced();
    ++assets;
  }
  // Withdraws the callback and the pointer given above. The asset database belongs to host, which
  // outlives unknownScenes, so it must not keep an address in here. From this point the list is
  // complete.
  host.assets().checkSceneNames({}, nullptr);
  // The file name belongs to a fault list, not to a single entry added to it, so each fault goes
  // through a list of one to keep its own file.
  for (const platform::DataFault& f : unknownScenes) {
    platform::DataFaults one(f.file);
    one.add(f.path, f.message);
    faults.append(one);
  }
  for (const platform::DataFault& f : platform::checkFontFolder(folder / "fonts")) {
    platform::DataFaults one(f.file);
    one.add(f.path, f.message);
    faults.append(one);
  }
  count = printDistinct(faults);
  std::cout << scenes << " scenes and " << assets << " assets checked in " << folder.string()
            << ": " << count << (count == 1 ? " fault\n" : " faults\n");
  return count == 0 ? 0 : 1;
}

// Installs the modules into a bare engine, without host or content, since the registry is all that
// is needed. Both forms of output come from the same JSON array, so the plain list and --json
// agree on the types, fields and operations.
int typesCommand(const std::vector<std::string>& args) {
  if (wantsHelp(args)) {
    std::puts(
        "usage: kitab types [--json]\n\n"
        "Lists every registered component and record type with its fields in declaration\n"
        "order (name, type, settable by scene data or not) and its operations.");
    return 0;
  }
  const bool asJson = args.size() == 1 && args[0] == "--json";
  if (!args.empty() && !asJson) {
    std::cerr << "kitab types: unknown option '" << args[0] << "'\n";
    return 2;
  }
  platform::Engine engine;
  programModules().modules(engine);
  nlohmann::json out = nlohmann::json::array();
  for (const platform::TypeInfo* t : engine.registry().types()) {
    nlohmann::json type{{"name", t->name},
                        {"fields", nlohmann::json::array()},
                        {"operations", nlohmann::json::array()}};
    for (const auto& f : t->fields) {
      // Only a field with Scene access counts as settable; the plain list marks the others "(set
      // by the code)".
      type["fields"].push_back({{"name", f.name},
                                {"type", f.label},
                                {"settable", f.access == platform::FieldAccess::Scene}});
    }
    for (const auto& op : t->operations) {
      // An operation without an argument gets the word "none", so that the member is a string in
      // either case and the plain list can read it as one.
      type["operations"].push_back(
          {{"name", op.name},
           {"argument",
            op.argument == platform::ValueType::None ? std::string("none") : op.argumentLabel}});
    }
    out.push_back(std::move(type));
  }
  if (asJson) {
    std::cout << out.dump(2) << "\n";
    return 0;
  }
  for (const auto& type : out) {
    std::cout << type["name"].get<std::string>() << "\n";
    for (const auto& f : type["fields"]) {
      std::cout << "  " << f["name"].get<std::string>() << ": " << f["type"].get<std::string>()
                << (f["settable"].get<bool>() ? "" : " (set by the code)") << "\n";
    }
    for (const auto& op : type["operations"]) {
      std::cout << "  " << op["name"].get<std::string>() << "(" << op["argument"].get<std::string>()
                << ")\n";
    }
  }
  return 0;
}

}  // namespace kitab

// kitab track: the page recogniser alone over a folder of pictures or a video, frame by frame,
// with what it found and what it cost: to see how well and how fast the pages are recognised,
// away from any lesson.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "apps/kitab/CameraOption.h"
#include "apps/kitab/Commands.h"

#if KITAB_HAS_CAMERA_TRACKING
#include "apps/kitab/CameraTargets.h"
#include "platform/ar/PagePose.h"
#include "platform/core/Log.h"
#include "platform/core/math/Matrix.h"
#include "platform/data/DataFaults.h"
#include "platform/drivers/camera/FrameSource.h"
#include "platform/drivers/camera/VisionThreads.h"
#endif

namespace kitab {

namespace {

// What the command line asked for. An empty optional means the option was not given, which
// trackCommand treats as an error for `targets` and `frames` and as a default for the others.
struct TrackOptions {
  std::optional<std::filesystem::path> targets;
  std::optional<std::string> frames;
  std::optional<std::filesystem::path> calibration;
  bool stills = false;
  bool json = false;
  std::optional<int> threads;
  bool help = false;
};

// Checks only the form of the arguments and prints the reason before returning false. Whether the
// required options are present is left to trackCommand, so that --help works alone. When an option
// is repeated, the last value wins.
bool parseTrack(const std::vector<std::string>& args, TrackOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--stills") {
      o.stills = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--targets" || a == "--frames" || a == "--threads" || a == "--calibration") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        std::cerr << "kitab track: '" << a << "' needs a value\n";
        return false;
      }
      // Advancing `i` here consumes the value, so the loop doesn't read it again as an option.
      const std::string& v = args[++i];
      if (a == "--targets") {
        o.targets = v;
      } else if (a == "--frames") {
        o.frames = v;
      } else if (a == "--calibration") {
        o.calibration = v;
      } else {
        // -1 marks a value that can't be used, and the range check below rejects it. stoi stops at
        // the first character that isn't part of the number: for "8x" it gives 8 with `used` 1
        // against a size of 2, so the value is refused. Text without a number, or a number too
        // large for int, throws and ends up as -1 too.
        int n = -1;
        try {
          std::size_t used = 0;
          n = std::stoi(v, &used);
          if (used != v.size()) n = -1;
        } catch (const std::exception&) {
          n = -1;
        }
        if (n < 1 || n > 256) {
          std::cerr << "kitab track: '" << v << "' is not a valid value for --threads (1 to 256)\n";
          return false;
        }
        o.threads = n;
      }
    } else {
      std::cerr << "kitab track: unknown option '" << a << "'\n";
      return false;
    }
  }
  return true;
}

// The JSON keys, their order and the button states described here are produced by trackCommand and
// buttonStateName; a change there needs one here.
void printTrackUsage() {
  std::puts(
      "usage: kitab track --targets DIR --frames DIR|FILE [--stills] [--threads N] [--json]\n"
      "                   [--calibration FILE]\n\n"
      "Recognises the pages of the targets in DIR (each target's picture and its printed\n"
      "width, as a lesson's content/targets/ holds them) in each frame of --frames: the\n"
      "pictures of a folder (PNG or JPEG, in the order of their names) or a video file, and\n"
      "prints what it found in each frame and how long detecting and following took.\n\n"
      "  --stills       each frame on its own: pages are detected afresh, never followed\n"
      "  --threads N    the image library's threads (default: its own choice)\n"
      "  --calibration  the camera's intrinsics (JSON: width, height, fx, fy, cx, cy); without\n"
      "                 it, a camera of 60 degrees across\n"
      "  --json         one JSON object a line for each frame:\n"
      "                   {\"frame\": NAME, \"detect_ms\": X, \"track_ms\": Y, \"targets\": "
      "[{\"name\":\n"
      "                   ..., \"corners\": [[x, y] x 4], \"pose\": [16 numbers]}]}\n"
      "                 corners: where the target picture's top-left, top-right, bottom-right\n"
      "                 and bottom-left corners fall in the frame, in its pixels from the top\n"
      "                 left; pose: the page seen from the camera as a 4x4 matrix, column by\n"
      "                 column (null when none can be made); for a page whose file names\n"
      "                 buttons, \"buttons\": [{\"name\": ..., \"state\": \"visible\" |\n"
      "                 \"covered\" | \"unknown\", \"score\": -1 to 1}]; then\n"
      "                 {\"summary\": {...}}\n\n"
      "Exits 1 when the targets or the frames cannot be read.");
}

#if KITAB_HAS_CAMERA_TRACKING
// Takes a copy because it sorts. An even count averages the two middle values: 4, 1, 3, 2 sorts to
// 1, 2, 3, 4 and gives 2.5. An empty list gives 0, which is what the summary shows when no frame
// was read.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds to the microsecond, pixels to the thousandth, so that the lines stay short.
double roundedTo(double value, double scale) {
  // `scale` is the number of steps in one unit: 12.34567 with 1e3 becomes 12345.67, rounds to
  // 12346 and returns 12.346.
  return std::round(value * scale) / scale;
}
double roundedMs(double ms) {
  return roundedTo(ms, 1e3);
}

// The strings are part of the JSON output. Unknown leaves the switch and shares the final return
// with any value outside the enumeration.
const char* buttonStateName(platform::ButtonState state) {
  switch (state) {
    case platform::ButtonState::Visible:
      return "visible";
    case platform::ButtonState::Covered:
      return "covered";
    case platform::ButtonState::Unknown:
      break;
  }
  return "unknown";
}
#endif

}  // namespace

// Returns 2 for a faulty command line, 1 when an input can't be read or recognition isn't built
// in, and 0 otherwise, even if no page was found. Results go to standard output and diagnostics to
// standard error, so the JSON lines can be piped without stray text among them.
int trackCommand(const std::vector<std::string>& args) {
  TrackOptions o;
  if (!parseTrack(args, o)) return 2;
  if (o.help) {
    printTrackUsage();
    return 0;
  }
  if (!o.targets || !o.frames) {
    std::cerr << "kitab track: both --targets DIR and --frames DIR|FILE are needed\n";
    return 2;
  }
#if !KITAB_HAS_CAMERA_TRACKING
  std::cerr << "kitab track: this kitab was built without page recognition (OpenCV)\n";
  return 1;
#else
  // Set before the targets are loaded and the recogniser is made.
  if (o.threads) platform::setVisionThreads(*o.threads);
  platform::Log log;
  log.addSink([](const platform::LogLine& line) { std::cerr << line.text << "\n"; });
  std::optional<platform::CameraIntrinsics> calibrated;
  if (o.calibration) {
    platform::CameraIntrinsics camera;
    platform::DataFaults faults(o.calibration->string());
    if (!platform::readCalibration(*o.calibration, camera, faults)) {
      for (const auto& f : faults.all()) std::cerr << "kitab track: " << f.text() << "\n";
      return 1;
    }
    calibrated = camera;
  }
  CameraTargets targets;
  std::string failure;
  if (!loadCameraTargets(*o.targets, log, targets, failure)) {
    std::cerr << "kitab track: " << failure << "\n";
    return 1;
  }
  std::unique_ptr<platform::FrameSource> frames = platform::openFrameSource(*o.frames, failure);
  if (!frames) {
    std::cerr << "kitab track: " << failure << "\n";
    return 1;
  }
  // One recogniser serves the whole run, since following a page depends on what earlier frames
  // showed.
  std::unique_ptr<platform::PageRecogniser> recogniser = makeRecogniser(targets, o.stills);

  std::vector<double> detectTimes;
  std::vector<double> trackTimes;
  std::map<std::string, std::size_t> framesWith;
  // Starting each target at zero keeps pages that were never seen in the summary.
  for (const platform::PageSize& s : targets.sizes) framesWith[s.name] = 0;
  std::size_t frameCount = 0;
  // How many entries of frames->skipped() have been printed. That list grows as next() moves on:
  // if two pictures are passed over before a good one, the loop below prints entries 0 and 1 and
  // leaves this at 2, so neither is printed again.
  std::size_t skippedShown = 0;
  if (!o.json) {
    std::cout << std::left << std::setw(24) << "frame" << std::right << std::setw(10) << "detect ms"
              << std::setw(10) << "track ms"
              << "  targets\n";
  }
  while (std::optional<platform::GreyImage> frame = frames->next()) {
    for (; skippedShown < frames->skipped().size(); ++skippedShown) {
      std::cerr << "kitab track: passed over " << frames->skipped()[skippedShown] << "\n";
    }
    const platform::FrameReport report = recogniser->process(*frame);
    ++frameCount;
    detectTimes.push_back(report.detectMs);
    trackTimes.push_back(report.trackMs);
    // Worked out for each frame because the pictures of a folder may differ in size, and the
    // intrinsics are in pixels of a particular size.
    const platform::CameraIntrinsics camera =
        calibrated ? calibrated->scaledTo(frame->width, frame->height)
                   : platform::CameraIntrinsics::fromFieldOfView(frame->width, frame->height);
    nlohmann::ordered_json seen = nlohmann::ordered_json::array();
    std::string names;
    for (const platform::PageSighting& s : report.seen) {
      // Adds one per sighting, which equals the number of frames as long as a report names a page
      // no more than once.
      ++framesWith[s.name];
      names += (names.empty() ? "" : " ") + s.name + (s.tracked ? " (followed)" : "");
      // The text table needs only the names, so corners, pose and buttons are worked out for JSON
      // alone.
      if (!o.json) continue;
      nlohmann::ordered_json corners = nlohmann::ordered_json::array();
      for (const platform::Vec2& c : s.corners) {
        corners.push_back({roundedTo(c.x, 1e3), roundedTo(c.y, 1e3)});
      }
      // Stays null when the target has no size record or no pose can be made; the key is written
      // either way.
      nlohmann::ordered_json pose = nullptr;
      const platform::PageSize* size = sizeOf(targets, s.name);
      std::optional<platform::TargetPose> p;
      if (size != nullptr) {
        p = platform::poseFromHomography(s.homography, camera, size->referenceWidth,
                                         size->referenceHeight, size->printedWidth);
      }
      if (p) {
        const platform::Mat4 m = platform::trs(p->position, p->rotation, platform::Vec3(1.0f));
        pose = nlohmann::ordered_json::array();
        // Column by column: m[c][r] lands at index c * 4 + r, so m[3][0] is number 12 counting
        // from 0. Swapping the loops would transpose the matrix for whoever reads it.
        for (int c = 0; c < 4; ++c) {
          for (int r = 0; r < 4; ++r) pose.push_back(roundedTo(m[c][r], 1e6));
        }
      }
      // nlohmann reads a braced list of string-and-value pairs as an object, and the ordered type
      // keeps the keys in the order written.
      nlohmann::ordered_json target{{"name", s.name}, {"corners", corners}, {"pose", pose}};
      // A page without buttons gets no "buttons" key at all, instead of an empty array.
      if (!s.buttons.empty()) {
        nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
        for (const platform::ButtonSighting& b : s.buttons) {
          buttons.push_back({{"name", b.name},
                             {"state", buttonStateName(b.state)},
                             {"score", roundedTo(b.score, 1e3)}});
        }
        target["buttons"] = std::move(buttons);
      }
      seen.push_back(std::move(target));
    }
    if (o.json) {
      nlohmann::ordered_json line{{"frame", frames->frameName()},
                                  {"detect_ms", roundedMs(report.detectMs)},
                                  {"track_ms", roundedMs(report.trackMs)},
                                  {"targets", seen}};
      // dump() without an indent writes no line breaks, which keeps each frame to one line.
      std::cout << line.dump() << "\n";
    } else {
      // setw holds for the next item only, so it is repeated for each column, whereas left, right,
      // fixed and the precision stay set on the stream.
      std::cout << std::left << std::setw(24) << frames->frameName() << std::right << std::fixed
                << std::setprecision(2) << std::setw(10) << report.detectMs << std::setw(10)
                << report.trackMs << "  " << (names.empty() ? "-" : names) << "\n";
    }
  }
  // Reports what was passed over after the last good frame: next() then returned nothing, so the
  // loop body had no chance to print it.
  for (; skippedShown < frames->skipped().size(); ++skippedShown) {
    std::cerr << "kitab track: passed over " << frames->skipped()[skippedShown] << "\n";
  }
  const double detectMedian = medianOf(detectTimes);
  const double trackMedian = medianOf(trackTimes);
  if (o.json) {
    // Made an object explicitly, so that an empty map is written as {} and not as null.
    nlohmann::ordered_json with = nlohmann::ordered_json::object();
    for (const auto& [name, count] : framesWith) with[name] = count;
    nlohmann::ordered_json summary{{"frames", frameCount},
                                   {"passed_over", frames->skipped().size()},
                                   {"frames_with", with},
                                   {"median_detect_ms", roundedMs(detectMedian)},
                                   {"median_track_ms", roundedMs(trackMedian)}};
    // The inner braces form a key-and-value pair and the outer ones the object holding it, giving
    // the closing {"summary": {...}} line.
    std::cout << nlohmann::ordered_json{{"summary", summary}}.dump() << "\n";
  } else {
    std::cout << frameCount << " frames from " << frames->describe() << "; median detect "
              << std::fixed << std::setprecision(2) << detectMedian << " ms, track " << trackMedian
              << " ms\n";
    for (const auto& [name, count] : framesWith) {
      std::cout << "  " << name << ": in " << count << " of " << frameCount << " frames\n";
    }
  }
  return 0;
#endif
}

}  // namespace kitab

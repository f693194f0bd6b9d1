// For the `kitab track` test: `track_frames write DIR` makes printed pages (DIR/targets/) and
// camera frames of them (DIR/frames/, with the pages' true corners in DIR/truth.json);
// `track_frames check DIR OUTPUT` checks what `kitab track --json` printed against them;
// `track_frames lesson PAGE.png DIR BEFORE SEEN AFTER` makes a camera's frames for a lesson:
// BEFORE frames of clutter, SEEN frames of the page held in view, AFTER frames of clutter;
// `track_frames ar TARGETS_DIR OUT_DIR` makes the colour AR sequence (see ar_frames.h) and
// `check-ar OUT_DIR TARGETS_DIR` checks its shape; `corners OUT_DIR FRAME PAGE` prints a page's
// true corners in a frame; `onpage SCREENSHOT OUT_DIR FRAME PAGE [...]` checks that what was
// drawn over the camera picture lies on the page; `fake-screen` makes screenshots to test it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/ar_frames.h"
#include "tests/support/vision/PageScenes.h"

namespace fs = std::filesystem;
using platform::GreyImage;
using platform::test::PageCorners;
using platform::test::PageScene;

namespace {

bool writePng(const fs::path& file, const GreyImage& image) {
  const cv::Mat mat(image.height, image.width, CV_8UC1,
                    const_cast<std::uint8_t*>(image.pixels.data()));
  return cv::imwrite(file.string(), mat);
}

nlohmann::json cornersJson(const PageCorners& c) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : c) out.push_back({p.x, p.y});
  return out;
}

// A page a third of the frame, seen in fair light with a little blur and noise.
platform::test::SceneLook fairLook(double tilt, double maxRotation) {
  platform::test::SceneLook look;
  look.coverage = 0.3;
  look.tilt = tilt;
  look.maxRotation = maxRotation;
  look.blur = 0.5;
  look.noise = 2.0;
  look.lighting = 0.1;
  return look;
}

int write(const fs::path& dir) {
  fs::create_directories(dir / "targets");
  fs::create_directories(dir / "frames");
  const GreyImage pageA = platform::test::makeTestPage(0);
  const GreyImage pageB = platform::test::makeTestPage(1);
  if (!writePng(dir / "targets" / "page-a.png", pageA) ||
      !writePng(dir / "targets" / "page-b.png", pageB)) {
    return 1;
  }
  std::ofstream(dir / "targets" / "page-a.json") << R"({"width": 0.21})";
  const platform::test::SceneLook look = fairLook(0.15, 0.4);
  nlohmann::json truth = nlohmann::json::object();
  auto frame = [&](const std::string& name, const PageScene& scene,
                   const std::vector<std::string>& pages) {
    nlohmann::json seen = nlohmann::json::object();
    for (std::size_t i = 0; i < pages.size(); ++i) seen[pages[i]] = cornersJson(scene.corners[i]);
    truth[name] = seen;
    return writePng(dir / "frames" / name, scene.frame);
  };
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    ok = ok && frame("f0" + std::to_string(i) + ".png",
                     platform::test::makePageScene(pageA, look, 100 + i), {"page-a"});
  }
  ok = ok && frame("f04.png", PageScene{platform::test::makeEmptyScene(7), {}}, {});
  platform::test::SceneLook two = look;
  two.coverage = 0.18;
  ok = ok && frame("f05.png", platform::test::makePageScene({&pageA, &pageB}, two, 9),
                   {"page-a", "page-b"});
  std::ofstream(dir / "truth.json") << truth.dump(1);
  return ok ? 0 : 1;
}

int lesson(const fs::path& pagePng, const fs::path& dir, int before, int seen, int after) {
  const cv::Mat grey = cv::imread(pagePng.string(), cv::IMREAD_GRAYSCALE);
  if (grey.empty()) return 1;
  GreyImage page;
  page.width = grey.cols;
  page.height = grey.rows;
  page.pixels.assign(grey.data, grey.data + grey.total());
  fs::create_directories(dir);
  const platform::test::SceneLook look = fairLook(0.1, 0.1);
  int index = 0;
  bool ok = true;
  const auto name = [&index] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "frame-%04d.png", index++);
    return std::string(buffer);
  };
  // The page stays where it is while it is in view, as a book lying on a table does; the
  // noise and the clutter's grain differ from frame to frame.
  for (int i = 0; ok && i < before; ++i) {
    ok = writePng(dir / name(), platform::test::makeEmptyScene(1000 + i));
  }
  for (int i = 0; ok && i < seen; ++i) {
    ok = writePng(dir / name(), platform::test::makePageScene(page, look, 77).frame);
  }
  for (int i = 0; ok && i < after; ++i) {
    ok = writePng(dir / name(), platform::test::makeEmptyScene(2000 + i));
  }
  return ok ? 0 : 1;
}

int failures = 0;
void fail(const std::string& what) {
  std::cerr << "track_frames: " << what << "\n";
  ++failures;
}

int check(const fs::path& dir, const fs::path& output) {
  nlohmann::json truth;
  std::ifstream(dir / "truth.json") >> truth;
  std::ifstream in(output);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    try {
      lines.push_back(nlohmann::json::parse(line));
    } catch (const std::exception& e) {
      fail("not one JSON object a line: " + line);
      return 1;
    }
  }
  if (lines.size() != truth.size() + 1) {
    fail("expected " + std::to_string(truth.size() + 1) + " lines, got " +
         std::to_string(lines.size()));
    return 1;
  }
  std::map<std::string, int> framesWith;
  std::size_t at = 0;
  int expectedSightings = 0;
  int sightings = 0;
  for (const auto& [name, pages] : truth.items()) {
    const nlohmann::json& line = lines[at++];
    if (line.value("frame", "") != name) fail("frame " + name + " reads " + line.dump());
    if (!line["detect_ms"].is_number() || !line["track_ms"].is_number() ||
        line["detect_ms"].get<double>() < 0 || line["track_ms"].get<double>() < 0) {
      fail(name + ": no times in " + line.dump());
    }
    expectedSightings += static_cast<int>(pages.size());
    for (const nlohmann::json& seen : line["targets"]) {
      const std::string target = seen.value("name", "");
      ++framesWith[target];
      if (!pages.contains(target)) {
        fail(name + ": sees " + target + ", which is not there");
        continue;
      }
      ++sightings;
      const nlohmann::json& c = seen["corners"];
      if (!c.is_array() || c.size() != 4) {
        fail(name + ": corners " + c.dump());
        continue;
      }
      for (std::size_t k = 0; k < 4; ++k) {
        const double dx = c[k][0].get<double>() - pages[target][k][0].get<double>();
        const double dy = c[k][1].get<double>() - pages[target][k][1].get<double>();
        if (std::hypot(dx, dy) > 6.0) {
          fail(name + ": " + target + " corner " + std::to_string(k) + " is " + c[k].dump() +
               ", truly " + pages[target][k].dump());
        }
      }
      const nlohmann::json& pose = seen["pose"];
      if (!pose.is_array() || pose.size() != 16) {
        fail(name + ": pose " + pose.dump());
        continue;
      }
      // Column by column: the last row is 0 0 0 1 and the page is in front of the camera.
      if (pose[3] != 0.0 || pose[7] != 0.0 || pose[11] != 0.0 || pose[15] != 1.0 ||
          pose[14].get<double>() <= 0.0) {
        fail(name + ": pose " + pose.dump() + " is no page in front of the camera");
      }
    }
  }
  // Nearly every page placed is seen; a miss or two is the recogniser's business.
  if (sightings * 5 < expectedSightings * 4) {
    fail("saw " + std::to_string(sightings) + " of " + std::to_string(expectedSightings) +
         " pages");
  }
  const nlohmann::json& summary = lines.back()["summary"];
  if (!summary.is_object()) {
    fail("no summary last: " + lines.back().dump());
    return 1;
  }
  if (summary.value("frames", -1) != static_cast<int>(truth.size())) {
    fail("summary frames " + summary.dump());
  }
  if (summary.value("passed_over", -1) != 0) fail("summary passed_over " + summary.dump());
  for (const char* target : {"page-a", "page-b"}) {
    if (summary["frames_with"].value(target, -1) != framesWith[target]) {
      fail(std::string("summary frames_with ") + target + " " + summary.dump());
    }
  }
  if (!summary["median_detect_ms"].is_number() || !summary["median_track_ms"].is_number()) {
    fail("summary times " + summary.dump());
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "write") return write(args[1]);
  if (args.size() == 6 && args[0] == "lesson") {
    return lesson(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]), std::stoi(args[5]));
  }
  if (args.size() == 3 && args[0] == "check") return check(args[1], args[2]);
  if (args.size() == 3 && args[0] == "ar") return arframes::writeArFrames(args[1], args[2]);
  if (args.size() == 3 && args[0] == "check-ar") return arframes::checkArFrames(args[1], args[2]);
  if (args.size() == 4 && args[0] == "corners") {
    return arframes::printCorners(args[1], args[2], args[3]);
  }
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (!args.empty() && args[0] == "onpage") return arframes::checkOnPage(rest);
  if (!args.empty() && args[0] == "fake-screen") return arframes::makeFakeScreen(rest);
  std::cerr << "usage: track_frames write DIR | check DIR OUTPUT | lesson PAGE.png DIR BEFORE SEEN "
               "AFTER | ar TARGETS_DIR OUT_DIR | check-ar OUT_DIR TARGETS_DIR | corners OUT_DIR "
               "FRAME PAGE | onpage SCREENSHOT OUT_DIR FRAME PAGE [--ignore-top PX] [--min N] "
               "[--share S] [--mask FILE] | fake-screen OUT_DIR FRAME PAGE WxH WHAT FILE\n";
  return 2;
}

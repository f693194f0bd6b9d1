/*
 * Checks the pinhole camera values used for tracking: deriving them from a field of view, scaling
 * them to another image size and reading them from a JSON calibration. The reading tests pass in a
 * camera and a fault list, then check both. A good text fills the camera, while a refused one
 * names the path of each fault and leaves the camera as it was.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ar/CameraIntrinsics.h"
#include "platform/data/DataFaults.h"

namespace platform {
namespace {

// Sizes are whole pixels and must match exactly. Focal lengths and centres come out of divisions,
// so they get a small tolerance.
void expectCamera(const CameraIntrinsics& have, const CameraIntrinsics& want) {
  EXPECT_EQ(have.width, want.width);
  EXPECT_EQ(have.height, want.height);
  EXPECT_NEAR(have.fx, want.fx, 1e-9);
  EXPECT_NEAR(have.fy, want.fy, 1e-9);
  EXPECT_NEAR(have.cx, want.cx, 1e-9);
  EXPECT_NEAR(have.cy, want.cy, 1e-9);
}

TEST(CameraIntrinsics, FromTheFieldOfView) {
  // The angle spans the width: half of 640 over tan(45°) gives a focal length of 320. The same
  // length serves both axes, and the centre is the middle of the image.
  expectCamera(CameraIntrinsics::fromFieldOfView(640, 480, 90.0), {640, 480, 320, 320, 320, 240});
  // The default view is 60 degrees, so half of it is pi / 6 and the focal length is about 554.3.
  const double sixty = 320.0 / std::tan(std::numbers::pi / 6.0);
  expectCamera(CameraIntrinsics::fromFieldOfView(640, 480), {640, 480, sixty, sixty, 320, 240});
  // Views no pinhole camera has take the default.
  for (const double fov : {0.0, -30.0, 180.0, 400.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(fov);
    expectCamera(CameraIntrinsics::fromFieldOfView(640, 480, fov),
                 {640, 480, sixty, sixty, 320, 240});
  }
}

TEST(CameraIntrinsics, ScaledToAnotherImageSize) {
  const CameraIntrinsics camera{1280, 720, 1000, 990, 642, 355};
  expectCamera(camera.scaledTo(640, 360), {640, 360, 500, 495, 321, 177.5});
  // Each axis scales by its own ratio: the width is unchanged, while the height grows by 960 /
  // 720, so 990 becomes 1320 and 355 becomes 473.33.
  expectCamera(camera.scaledTo(1280, 960), {1280, 960, 1000, 1320, 642, 473.333333333333333});
  // A size that is zero or negative on either axis returns the camera unchanged, not scaled on one
  // axis only.
  expectCamera(camera.scaledTo(0, 360), camera);
  expectCamera(camera.scaledTo(640, -1), camera);
}

const char* const kGood =
    R"({"width": 640, "height": 480, "fx": 530.5, "fy": 528, "cx": 319.2, "cy": 241.7})";

TEST(CameraCalibration, ReadsAFile) {
  // The process id keeps test runs at the same time from writing to each other's file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("kitab-calibration-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream closes at the end of this statement, so the text is on disk before it is
  // read.
  std::ofstream(file) << kGood;
  CameraIntrinsics camera;
  DataFaults faults("calibration.json");
  EXPECT_TRUE(readCalibration(file, camera, faults));
  EXPECT_TRUE(faults.empty());
  expectCamera(camera, {640, 480, 530.5, 528, 319.2, 241.7});
  std::filesystem::remove(file);

  DataFaults missing("calibration.json");
  // The file was just removed, so the same path now stands for a missing one. The camera must keep
  // the values read before.
  EXPECT_FALSE(readCalibration(file, camera, missing));
  EXPECT_FALSE(missing.empty());
  expectCamera(camera, {640, 480, 530.5, 528, 319.2, 241.7});
}

TEST(CameraCalibration, RefusesWhatNoCameraCouldBe) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> paths;  // where the faults are
  };
  // Paths name the faulty member, and an empty path means the text as a whole. Several faults are
  // expected in the order width, height, fx, fy, cx, cy, so reading must go on after the first.
  // The height of 16385 lies just one above the limit accepted in the test below.
  const std::vector<Case> cases = {
      {"not json", "{\"width\": 640,", {""}},
      {"not an object", "[640, 480]", {""}},
      {"empty", "{}", {"/width", "/height", "/fx", "/fy", "/cx", "/cy"}},
      {"no fy", R"({"width": 640, "height": 480, "fx": 530, "cx": 320, "cy": 240})", {"/fy"}},
      {"too large a number",
       R"({"width": 640, "height": 480, "fx": 1e999, "fy": 530, "cx": 320, "cy": 240})",
       {"/fx"}},
      {"nan as text",
       R"({"width": 640, "height": 480, "fx": "NaN", "fy": 530, "cx": 320, "cy": 240})",
       {"/fx"}},
      {"negative focal",
       R"({"width": 640, "height": 480, "fx": 530, "fy": -530, "cx": 320, "cy": 240})",
       {"/fy"}},
      {"zero focal",
       R"({"width": 640, "height": 480, "fx": 0, "fy": 530, "cx": 320, "cy": 240})",
       {"/fx"}},
      {"width of text",
       R"({"width": "640", "height": 480, "fx": 530, "fy": 530, "cx": 320, "cy": 240})",
       {"/width"}},
      {"fractional height",
       R"({"width": 640, "height": 480.5, "fx": 530, "fy": 530, "cx": 320, "cy": 240})",
       {"/height"}},
      {"zero width",
       R"({"width": 0, "height": 480, "fx": 530, "fy": 530, "cx": 320, "cy": 240})",
       {"/width"}},
      {"too tall",
       R"({"width": 640, "height": 16385, "fx": 530, "fy": 530, "cx": 320, "cy": 240})",
       {"/height"}},
      {"huge width",
       R"({"width": 1e12, "height": 480, "fx": 530, "fy": 530, "cx": 320, "cy": 240})",
       {"/width"}},
      {"centre of null",
       R"({"width": 640, "height": 480, "fx": 530, "fy": 530, "cx": null, "cy": true})",
       {"/cx", "/cy"}},
      {"a key twice",
       R"({"width": 640, "height": 480, "fx": 530, "fx": 531, "fy": 530, "cx": 320, "cy": 240})",
       {"/fx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from values found in none of the texts, so even a partly written camera would be
    // noticed.
    CameraIntrinsics camera{320, 240, 1, 2, 3, 4};
    DataFaults faults("calibration.json");
    EXPECT_FALSE(readCalibrationText(c.text, camera, faults));
    std::vector<std::string> paths;
    for (const DataFault& f : faults.all()) paths.push_back(f.path);
    EXPECT_EQ(paths, c.paths);
    expectCamera(camera, {320, 240, 1, 2, 3, 4});
  }
}

TEST(CameraCalibration, TakesTheLimitsAndWarnsOfMembersItDoesNotRead) {
  CameraIntrinsics camera;
  DataFaults faults("calibration.json");
  // The largest width, the smallest height and a centre outside the image are all accepted. The
  // unread member counts as a warning and not a fault, so the read still succeeds.
  EXPECT_TRUE(readCalibrationText(
      R"({"width": 16384, "height": 1, "fx": 1e-3, "fy": 4000, "cx": -12, "cy": 0,
          "distortion": [0.1, 0.01]})",
      camera, faults));
  EXPECT_TRUE(faults.empty());
  ASSERT_EQ(faults.warnings().size(), 1u);
  EXPECT_EQ(faults.warnings()[0].path, "/distortion");
  expectCamera(camera, {16384, 1, 1e-3, 4000, -12, 0});
}

}  // namespace
}  // namespace platform

// Screenshot steps: names that can only be one file name, the step declared like every other
// (a bad name is a fault with its path before the run), nothing but narration without a place
// for pictures, and with one a PNG of the frame drawn after the step, of the screen's size and
// tagged sRGB; a picture whose frame was never drawn fails the run rather than going missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apps/kitab/ScreenshotStep.h"
#include "apps/kitab/Screenshots.h"
#include "apps/kitab/TourSteps.h"
#include "platform/assets/PngAsset.h"
#include "platform/host/GatedOutput.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {
namespace {

TEST(ScreenshotName, IsOnePathElementOfLettersDigitsDashesAndUnderscores) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"hub", true},
      {"end", true},
      {"Lesson-2_b", true},
      {std::string(64, 'a'), true},
      {"", false},
      {std::string(65, 'a'), false},
      {"..", false},
      {".", false},
      {"../hub", false},
      {"a/b", false},
      {"a\\b", false},
      {"/etc", false},
      {"hub.png", false},
      {"a b", false},
      {"C:hub", false},
      {"caf\xc3\xa9", false},
      {std::string("a\0b", 3), false},
      {"~", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isScreenshotName(c.name), c.valid) << "'" << c.name << "'";
  }
}

platform::Tour tourOf(const std::string& steps) {
  platform::Tour tour;
  platform::DataFaults faults("tours/t.json");
  EXPECT_TRUE(platform::Tour::parse(nlohmann::json::parse(R"({"steps": [)" + steps + "]}"), "t",
                                    tour, faults));
  return tour;
}

TEST(ScreenshotStep, ABadNameIsAFaultWithItsPath) {
  struct Case {
    const char* step;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"at": 0, "do": "screenshot", "name": "../hub"})",
       "/steps/0/name: expects a name of 1 to 64 letters, digits, '-' and '_'"},
      {R"({"at": 0, "do": "screenshot", "name": 3})",
       "/steps/0/name: expects a name of 1 to 64 letters, digits, '-' and '_', not a whole number"},
      {R"({"at": 0, "do": "screenshot"})",
       "/steps/0: the \"screenshot\" input needs \"name\": a name of 1 to 64 letters, digits, '-' "
       "and '_'"},
      {R"({"at": 0, "do": "screenshot", "name": "hub", "size": [1, 2]})",
       "/steps/0/size: is not a member of the \"screenshot\" input (at, frame, do, name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    platform::Engine engine;
    platform::TourPlayer player(engine, tourOf(c.step));
    addTourSteps(player);
    platform::DataFaults faults("tours/t.json");
    EXPECT_FALSE(player.validate(faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.all()[0].path + ": " + faults.all()[0].message, c.fault);
  }
}

TEST(ScreenshotStep, WithoutAPlaceForPicturesItIsOnlyNarrated) {
  platform::Engine engine;
  platform::TourPlayer player(engine, tourOf(R"({"frame": 0, "do": "screenshot", "name": "hub"})"));
  addTourSteps(player);
  std::vector<std::string> narrated;
  player.setNarrator([&narrated](const std::string& line) { narrated.push_back(line); });
  EXPECT_TRUE(player.beforeFrame());
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(narrated, std::vector<std::string>{"tour 't' step 1 (frame 0): screenshot"});
}

// Shows a screen of its own: a gradient, so a picture turned upside down is told apart.
class PaintedScreen : public platform::RenderDevice {
 public:
  static constexpr int kWidth = 12;
  static constexpr int kHeight = 7;
  void drawCamera(const platform::CameraFrame&) override {}
  bool readScreen(platform::ScreenPixels& out) override {
    out.width = kWidth;
    out.height = kHeight;
    out.rgba.clear();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        out.rgba.insert(out.rgba.end(), {static_cast<std::uint8_t>(x * 20),
                                         static_cast<std::uint8_t>(y * 30), 7, 255});
      }
    }
    return true;
  }
};

class ScreenshotsTest : public ::testing::Test {
 protected:
  ScreenshotsTest() {
    platform::installRendering(engine);
    auto device = std::make_unique<platform::GatedOutput>(std::make_unique<PaintedScreen>());
    gate = device.get();
    engine.service<platform::RenderSystem>()->setOutput(std::move(device));
    folder = std::filesystem::path(::testing::TempDir()) /
             ("kitab_screenshots_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
  }

  // Plays the tour frame by frame as a run does, until it has finished.
  void play(platform::TourPlayer& player, Screenshots& shots) {
    addScreenshotStep(player, &shots);
    for (int i = 0; i < 10 && !player.finished(); ++i) {
      ASSERT_TRUE(player.beforeFrame()) << player.failure();
      engine.step();
    }
    ASSERT_TRUE(player.finished());
  }

  platform::Engine engine;
  platform::GatedOutput* gate = nullptr;
  std::filesystem::path folder;
  std::vector<std::string> reported;
};

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScreenshotsTest, AStepWritesThePngOfTheNextFrameTaggedSrgb) {
  platform::TourPlayer player(engine, tourOf(R"({"frame": 2, "do": "screenshot", "name": "hub"})"));
  addTourSteps(player);
  Screenshots shots(folder / "t", *gate, [this](const std::string& l) { reported.push_back(l); });
  ASSERT_TRUE(shots.open());
  play(player, shots);
  EXPECT_FALSE(shots.failed()) << shots.failure();
  // Only the frame after the step was drawn.
  EXPECT_EQ(gate->framesDrawn(), 1u);

  const std::filesystem::path file = folder / "t" / "hub.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(reported, std::vector<std::string>{"screenshot " + file.string() + " (12x7)"});
  const std::string bytes = fileBytes(file);
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  const auto be32 = [&bytes](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 12u);
  EXPECT_EQ(be32(20), 7u);
  EXPECT_NE(bytes.find("sRGB"), std::string::npos);

  platform::PngPicture picture;
  ASSERT_TRUE(platform::readPngFile(file, picture));
  // The screen's top row (y = 0) is the picture's top; PngPicture counts rows from the bottom.
  const std::size_t topLeft =
      static_cast<std::size_t>(PaintedScreen::kHeight - 1) * PaintedScreen::kWidth * 4;
  EXPECT_EQ(picture.rgba[topLeft + 1], 0);
  EXPECT_EQ(picture.rgba[1], 6 * 30);
}

TEST_F(ScreenshotsTest, APictureOfTheLastFrameOrAFrameNeverDrawn) {
  // At the end of a run that drew its last frame, end.png is of that frame.
  {
    Screenshots shots(folder / "t", *gate, {});
    ASSERT_TRUE(shots.open());
    gate->setDrawEveryFrame(true);
    engine.step();
    shots.finish(true);
    EXPECT_FALSE(shots.failed()) << shots.failure();
    EXPECT_TRUE(std::filesystem::exists(folder / "t" / "end.png"));
  }
  // A picture asked for just before the run ended, its frame never drawn, fails the run.
  gate->setDrawEveryFrame(false);
  platform::TourPlayer player(engine,
                              tourOf(R"({"frame": 0, "do": "screenshot", "name": "late"})"));
  addTourSteps(player);
  Screenshots shots(folder / "t", *gate, {});
  addScreenshotStep(player, &shots);
  ASSERT_TRUE(player.beforeFrame());
  shots.finish(false);
  EXPECT_TRUE(shots.failed());
  EXPECT_EQ(shots.failure(), "screenshot 'late': no frame was drawn for it (the run ended first)");
  EXPECT_FALSE(std::filesystem::exists(folder / "t" / "late.png"));
}

TEST_F(ScreenshotsTest, AFolderThatCannotBeMadeIsRefusedBeforeTheRun) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "file") << "x";
  Screenshots shots(folder / "file" / "t", *gate, {});
  EXPECT_FALSE(shots.open());
  EXPECT_NE(shots.failure().find("screenshots: cannot make the folder"), std::string::npos)
      << shots.failure();
}

}  // namespace
}  // namespace kitab

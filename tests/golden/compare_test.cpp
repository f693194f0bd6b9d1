// The picture tests' comparison: identical and nearly identical pictures pass, a picture beyond
// the tolerance fails and leaves the actual and a difference picture that name themselves in
// the message, as does a golden of another size or none at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/PngAsset.h"
#include "platform/assets/PngWriter.h"
#include "tests/golden/ImageCompare.h"

namespace kitab::golden {
namespace {

constexpr int kW = 40;
constexpr int kH = 25;  // 1000 pixels: 5 may differ, not 6

// A picture of one grey value with opaque alpha, so a test knows each byte without a file to load.
platform::PngPicture flat(int w = kW, int h = kH, std::uint8_t value = 100) {
  platform::PngPicture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<std::size_t>(w * h) * 4, value);
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

// Adds `by` to the green channel of the first `count` pixels.
platform::PngPicture changed(platform::PngPicture p, int count, int by) {
  // The new value is built on flat's default of 100, not on the pixel's own, so the picture should
  // come from flat() and `by` stay at 155 or less to fit a byte. As the bottom row comes first in
  // memory, a count up to the width touches only that row.
  for (int i = 0; i < count; ++i) {
    p.rgba[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(100 + by);
  }
  return p;
}

class GoldenCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so the tests do not find each other's files.
    folder = std::filesystem::path(::testing::TempDir()) /
             ("golden_compare_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run left; AMatchWritesNothing depends on finding no "out" folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  // Writes the picture as a PNG file (PngPicture rows count from the bottom, files from the top).
  std::filesystem::path save(const std::string& name, const platform::PngPicture& p) {
    std::vector<std::uint8_t> top(p.rgba.size());
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y) {
      std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                  top.begin() + static_cast<std::ptrdiff_t>((p.height - 1 - y) * row));
    }
    const std::filesystem::path file = folder / name;
    // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
    // and the path is returned all the same.
    EXPECT_TRUE(platform::writePng(file, p.width, p.height, top));
    return file;
  }

  std::filesystem::path folder;
};

TEST_F(GoldenCompareTest, PicturesWithinTheToleranceMatchAndOnesBeyondItDoNot) {
  struct Case {
    const char* what;
    int count;
    int by;
    bool passes;
  };
  // The cases sit on both sides of each limit. A difference of 8 does not exceed 8, so even all
  // 1000 pixels may have it. A difference of 9 counts, and 5 of 1000 is exactly 0.005, which is no
  // longer below the share; 4 of 1000 is 0.004 and passes however far off the pixels are.
  const Case cases[] = {
      {"identical", 0, 0, true},
      {"every pixel off by 8/255", kW * kH, 8, true},
      {"0.5 % less one pixel off by far", 4, 100, true},
      {"0.5 % off by 9/255", 5, 9, false},
      {"0.6 % off by far", 6, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageDifference d = compareImages(flat(), changed(flat(), c.count, c.by), Tolerance{});
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.pixels, static_cast<std::size_t>(kW * kH));
    EXPECT_EQ(withinTolerance(d, Tolerance{}), c.passes) << d.differing << " differ";
    // Holds in the 8/255 case too, where no pixel counts as differing: the largest difference is
    // measured regardless of the tolerance.
    EXPECT_EQ(d.largest, c.by);
  }
}

TEST_F(GoldenCompareTest, AMatchWritesNothing) {
  const GoldenResult r = compareWithGolden(
      save("view.png", flat()), save("actual.png", changed(flat(), 4, 50)), folder / "out");
  EXPECT_TRUE(r.passed) << r.message;
  EXPECT_NE(r.message.find("matches"), std::string::npos) << r.message;
  // The folder itself must be missing, which shows that nothing was prepared for a failure that
  // did not happen.
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST_F(GoldenCompareTest, APictureBeyondTheToleranceLeavesTheActualAndTheDifferences) {
  // Ten of 1000 pixels give the "1.000 %" looked for in the message, twice the allowed share.
  const platform::PngPicture actual = changed(flat(), 10, 60);
  const GoldenResult r =
      compareWithGolden(save("view.png", flat()), save("actual.png", actual), folder / "out");
  ASSERT_FALSE(r.passed);
  EXPECT_EQ(r.actualCopy, folder / "out" / "view.actual.png");
  EXPECT_EQ(r.difference, folder / "out" / "view.diff.png");
  EXPECT_NE(r.message.find("1.000 % of the pixels differ"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(r.actualCopy.string()), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(r.difference.string()), std::string::npos) << r.message;

  platform::PngPicture copy;
  ASSERT_TRUE(platform::readPngFile(r.actualCopy, copy));
  // Equal bytes after writing and reading back show that the rows were turned over on the way out;
  // otherwise the changed pixels would come back in the top row.
  EXPECT_EQ(copy.rgba, actual.rgba);
  platform::PngPicture diff;
  ASSERT_TRUE(platform::readPngFile(r.difference, diff));
  ASSERT_EQ(diff.width, kW);
  ASSERT_EQ(diff.height, kH);
  std::size_t red = 0;
  for (std::size_t i = 0; i < diff.rgba.size(); i += 4) {
    // An unchanged pixel of 100 is drawn as 50 in each colour, so it cannot be taken for red.
    if (diff.rgba[i] == 255 && diff.rgba[i + 1] == 0) ++red;
  }
  EXPECT_EQ(red, 10u);
  // The differing pixels are the first ten of the bottom row.
  EXPECT_EQ(diff.rgba[0], 255);
  EXPECT_EQ(diff.rgba[9 * 4], 255);
  EXPECT_NE(diff.rgba[10 * 4], 255);
}

TEST_F(GoldenCompareTest, AnotherSizeOrNoGoldenFailsAndLeavesTheActual) {
  const std::filesystem::path actual = save("actual.png", flat());
  // The golden is one column wider than the actual picture. The difference picture takes the
  // golden's size, so that column has no counterpart and comes out red.
  const GoldenResult sized =
      compareWithGolden(save("wide.png", flat(kW + 1, kH)), actual, folder / "out");
  EXPECT_FALSE(sized.passed);
  EXPECT_NE(sized.message.find("the golden is 41x25, the actual picture 40x25"), std::string::npos)
      << sized.message;
  EXPECT_TRUE(std::filesystem::exists(sized.actualCopy));
  EXPECT_TRUE(std::filesystem::exists(sized.difference));

  // This golden is never saved. The name of the copy is still taken from its path, hence
  // none.actual.png below.
  const GoldenResult missing = compareWithGolden(folder / "none.png", actual, folder / "out");
  EXPECT_FALSE(missing.passed);
  EXPECT_NE(missing.message.find("scripts/update-goldens.sh"), std::string::npos)
      << missing.message;
  EXPECT_EQ(missing.actualCopy, folder / "out" / "none.actual.png");
  EXPECT_TRUE(std::filesystem::exists(missing.actualCopy));
  // With no golden there is nothing to compare, so the path stays empty and does not name a file
  // that was never written.
  EXPECT_TRUE(missing.difference.empty());
}

}  // namespace
}  // namespace kitab::golden

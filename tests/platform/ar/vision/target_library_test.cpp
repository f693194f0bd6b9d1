// The target library reading a folder of page images: widths beside them, images it cannot
// use left out with one log line each, and its cache of descriptions (reused while the image
// is unchanged, rebuilt when the image changes or the cache file is damaged).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/ar/vision/FeatureSettings.h"
#include "platform/ar/vision/TargetLibrary.h"
#include "platform/core/Log.h"
#include "tests/support/vision/PageScenes.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, with the page images in pages/ and the descriptions in
// cache/. The process id and a counter keep the names apart among tests running at once, in one
// process or several. SetUp creates pages/ only; cacheFiles copes with a cache/ that is not there.
class TargetLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("kitab-targets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(pages());
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw on a filesystem error, so a failed clean-up does not
    // fail the test.
    fs::remove_all(dir_, ec);
  }

  fs::path pages() const { return dir_ / "pages"; }
  fs::path cache() const { return dir_ / "cache"; }

  void writePage(const std::string& name, int variant) const {
    const GreyImage page = test::makeTestPage(variant, 300, 424);
    // The matrix borrows the pixels of page and copies nothing, so page must outlive it. The
    // constructor wants a non-const pointer, hence the cast; imwrite only reads.
    const cv::Mat m(page.height, page.width, CV_8U, const_cast<std::uint8_t*>(page.pixels.data()));
    ASSERT_TRUE(cv::imwrite((pages() / (name + ".png")).string(), m));
  }
  void writeFile(const fs::path& file, const std::string& bytes) const {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the caller loads the file. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> out;
    std::error_code ec;
    // With ec, a missing cache folder gives an empty range instead of an exception.
    for (const auto& e : fs::directory_iterator(cache(), ec)) out.push_back(e.path());
    // Directory order is unspecified, and the tests pick cache files by index.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(TargetLibraryTest, ReadsPagesInNameOrderWithTheirPrintedWidths) {
  writePage("leaf", 1);
  writePage("atom", 0);
  writeFile(pages() / "atom.json", R"({"width": 0.3})");
  writeFile(pages() / "notes.txt", "not a page");
  LogCapture logged(log_);
  auto library = TargetLibrary::load(pages(), {}, log_);
  ASSERT_EQ(library->names(), (std::vector<std::string>{"atom", "leaf"}));
  EXPECT_DOUBLE_EQ(library->printedWidth(0), 0.3);
  EXPECT_DOUBLE_EQ(library->printedWidth(1), kDefaultPrintedWidth);
  EXPECT_EQ(library->referenceWidth(0), 300);
  EXPECT_EQ(library->referenceHeight(0), 424);
  EXPECT_GE(library->target(0).description.keypoints.size(), 200u);
  EXPECT_TRUE(logged.lines().empty());
  EXPECT_TRUE(cacheFiles().empty());  // no cache folder, nothing written
}

TEST_F(TargetLibraryTest, ABadWidthIsAFaultAndTheDefaultIsUsed) {
  // In turn: a negative number, text, a document that is no object, JSON cut off before its end,
  // and a number too large for a double.
  const char* bad[] = {R"({"width": -1})", R"({"width": "wide"})", R"([0.3])", R"({"width": 0.3)",
                       R"({"width": 1e999})"};
  int i = 0;
  for (const char* text : bad) {
    // The names page0 to page4 sort in the order of bad, which lets the check below pair library
    // index k with bad[k]. With eleven entries, page10 would sort before page2 and break the
    // pairing.
    const std::string name = "page" + std::to_string(i++);
    writePage(name, 0);
    writeFile(pages() / (name + ".json"), text);
  }
  LogCapture logged(log_);
  auto library = TargetLibrary::load(pages(), {}, log_);
  ASSERT_EQ(library->count(), std::size(bad));
  for (std::size_t k = 0; k < library->count(); ++k) {
    EXPECT_DOUBLE_EQ(library->printedWidth(k), kDefaultPrintedWidth) << bad[k];
  }
  EXPECT_EQ(logged.lines().size(), std::size(bad));
  EXPECT_TRUE(logged.containsSubstring("page0.json"));
  EXPECT_TRUE(logged.containsSubstring("(the width 0.21 m is used)"));
}

TEST_F(TargetLibraryTest, LeavesOutImagesItCannotUseWithOneLineEach) {
  writePage("good", 0);
  const std::string png = readFile(pages() / "good.png");
  // A PNG header claiming 100000 x 100000 pixels and nothing after it.
  std::string huge = png.substr(0, 33);
  // In a PNG the width is a big-endian word at byte 16, after the 8-byte signature and the chunk's
  // length and type. 00 01 86 a0 is 100000; the height follows at byte 20 and gets the same four
  // bytes.
  huge[16] = 0;
  huge[17] = 1;
  huge[18] = static_cast<char>(0x86);
  huge[19] = static_cast<char>(0xa0);
  huge.replace(20, 4, huge.substr(16, 4));
  // A valid image of one flat grey: it decodes, but has nothing to describe, and so leads to the
  // "too few features" line.
  const cv::Mat blank(400, 300, CV_8U, cv::Scalar(230));
  ASSERT_TRUE(cv::imwrite((pages() / "blank.png").string(), blank));
  writeFile(pages() / "garbage.png", std::string(500, '\x5a'));
  writeFile(pages() / "truncated.png", png.substr(0, png.size() / 3));
  writeFile(pages() / "huge.png", huge);
  writeFile(pages() / "empty.png", "");
  fs::create_directories(pages() / "folder.png");
  LogCapture logged(log_);
  auto library = TargetLibrary::load(pages(), cache(), log_);
  EXPECT_EQ(library->names(), std::vector<std::string>{"good"});
  for (const char* name :
       {"blank.png", "garbage.png", "truncated.png", "huge.png", "empty.png", "folder.png"}) {
    // Counted per name, because the right total could hide one image logged twice and another not
    // at all.
    std::size_t lines = 0;
    for (const LogLine& line : logged.lines()) {
      lines += line.text.find(name) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u) << name;
  }
  EXPECT_TRUE(logged.containsSubstring("too few features"));
  EXPECT_EQ(cacheFiles().size(), 1u);  // only the good page's description
}

TEST_F(TargetLibraryTest, ReusesTheCacheUntilTheImageChanges) {
  writePage("page", 0);
  writePage("other", 1);
  auto first = TargetLibrary::load(pages(), cache(), log_);
  ASSERT_EQ(first->count(), 2u);
  const std::vector<fs::path> files = cacheFiles();
  ASSERT_EQ(files.size(), 2u);
  // other.<hash>.bin sorts first. A valid description under the page's name is taken as it
  // stands: the cache is used, not rebuilt.
  const fs::path pageCache = files[1];
  // Guards the assumption that index 1 is the page's file; the swap below would otherwise prove
  // nothing.
  ASSERT_EQ(pageCache.filename().string().rfind("page.", 0), 0u);
  fs::copy_file(files[0], pageCache, fs::copy_options::overwrite_existing);
  auto reused = TargetLibrary::load(pages(), cache(), log_);
  // Index 0 is other and index 1 is page, so page must now show other's keypoint count, taken from
  // the copied file.
  EXPECT_EQ(reused->target(1).description.keypoints.size(),
            first->target(0).description.keypoints.size());
  // A new image has a new hash: described afresh, and the old cache file goes.
  writePage("page", 2);
  auto rebuilt = TargetLibrary::load(pages(), cache(), log_);
  const std::vector<fs::path> after = cacheFiles();
  // Three files here would mean that the one for the old hash was left behind.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after[1], pageCache);
  EXPECT_NE(readFile(after[1]), readFile(files[0]));
  std::string why;
  TargetDescription fresh;
  const GreyImage page = test::makeTestPage(2, 300, 424);
  ASSERT_TRUE(describeReferencePage(page, fresh, why));
  EXPECT_EQ(rebuilt->target(1).description.keypoints.size(), fresh.keypoints.size());
}

TEST_F(TargetLibraryTest, RebuildsADamagedCacheFile) {
  writePage("page", 0);
  auto first = TargetLibrary::load(pages(), cache(), log_);
  ASSERT_EQ(cacheFiles().size(), 1u);
  // The path stays right through all the cases: the image does not change, so neither does the
  // hash in the name.
  const fs::path file = cacheFiles()[0];
  const std::string good = readFile(file);
  // Returns a copy of the good file with the 32-bit word at offset at replaced, low byte first.
  // With v = 0xffffffff and at = 16, bytes 16 to 19 become ff.
  auto withWord = [&](std::size_t at, std::uint32_t v) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each row spoils the good file in its own way, so a check dropped from the decoder shows up
  // under the name of its row.
  const Case cases[] = {
      {"empty", ""},
      {"truncated header", good.substr(0, 10)},
      {"truncated body", good.substr(0, good.size() - 7)},
      {"longer", good + "x"},
      {"wrong magic", "XXXX" + good.substr(4)},
      {"other version", withWord(4, vision::kDescriptionVersion + 1)},
      {"huge count", withWord(16, 0xffffffffu)},
      {"count off by one",
       withWord(16, static_cast<std::uint32_t>(first->target(0).description.keypoints.size() + 1))},
      {"huge width", withWord(8, 1u << 30)},
      {"zero picture", withWord(24, 0)},
      {"keypoint off the page", withWord(32, 0x7f800000u)},  // +inf
  };
  for (const Case& c : cases) {
    writeFile(file, c.bytes);
    auto again = TargetLibrary::load(pages(), cache(), log_);
    ASSERT_EQ(again->count(), 1u) << c.what;
    EXPECT_EQ(again->target(0).description.keypoints.size(),
              first->target(0).description.keypoints.size())
        << c.what;
    // Comparing the bytes also requires the encoding to be repeatable: the same image must give
    // the same file.
    EXPECT_EQ(readFile(file), good) << c.what;  // written again whole
  }
}

TEST_F(TargetLibraryTest, ReadsEachPagesButtonsWithTheirPatternsCachedOrNot) {
  writePage("lungs", 0);
  writePage("heart", 1);
  writePage("bones", 2);
  // A rect is x, y, width and height as fractions of the page. Both rects fit: breathe ends at
  // 0.69 + 0.27 = 0.96 across and 0.63 + 0.15 = 0.78 down.
  writeFile(pages() / "lungs.json",
            R"({"width": 0.2, "buttons": [{"name": "breathe", "rect": [0.69, 0.63, 0.27, 0.15]},
                {"name": "blank", "rect": [0.3, 0.955, 0.4, 0.03]}]})");
  // Bad buttons leave the page with none, and its width stands.
  writeFile(pages() / "heart.json",
            R"({"width": 0.3, "buttons": [{"name": "beat", "rect": [0.5, 0.5, 0.6, 0.1]}]})");
  LogCapture logged(log_);
  auto fresh = TargetLibrary::load(pages(), cache(), log_);
  // The first load writes the cache and this one finds it there, so the comparisons at the end
  // cover both ways to the patterns.
  auto cached = TargetLibrary::load(pages(), cache(), log_);
  ASSERT_EQ(fresh->names(), (std::vector<std::string>{"bones", "heart", "lungs"}));
  EXPECT_TRUE(fresh->target(0).buttons.empty());
  EXPECT_TRUE(fresh->target(1).buttons.empty());
  EXPECT_DOUBLE_EQ(fresh->printedWidth(1), 0.3);
  ASSERT_EQ(logged.lines().size(), 2u);  // once a load
  // beat starts at 0.5 and is 0.6 wide, so it ends at 1.1, past the page's edge at 1.
  EXPECT_TRUE(logged.containsSubstring("heart.json: /buttons/0/rect: is not within the page"));
  EXPECT_TRUE(logged.containsSubstring("(the page has no buttons)"));
  const std::vector<ButtonPattern>& buttons = fresh->target(2).buttons;
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].button.name, "breathe");
  EXPECT_EQ(buttons[0].samples.size(),
            static_cast<std::size_t>(kButtonPatternSide * kButtonPatternSide));
  EXPECT_TRUE(buttons[1].samples.empty()) << "a blank strip cannot be compared";
  ASSERT_EQ(cached->target(2).buttons.size(), 2u);
  EXPECT_EQ(cached->target(2).buttons[0].samples, buttons[0].samples);
}

TEST(TargetDescription, RoundTripsThroughItsCacheForm) {
  TargetDescription d;
  d.referenceWidth = 40;
  d.referenceHeight = 30;
  d.keypoints = {{1.5f, 2.5f}, {39.0f, 29.0f}};
  d.descriptors.assign(2 * kDescriptorBytes, 0xab);
  d.thumbnailWidth = 4;
  d.thumbnailHeight = 3;
  d.thumbnail.assign(12, 7);
  TargetDescription back;
  ASSERT_TRUE(decodeTargetDescription(encodeTargetDescription(d, 9), 9, back));
  EXPECT_EQ(back.referenceWidth, 40);
  EXPECT_EQ(back.keypoints.size(), 2u);
  EXPECT_FLOAT_EQ(back.keypoints[1].y, 29.0f);
  EXPECT_EQ(back.descriptors, d.descriptors);
  EXPECT_EQ(back.thumbnail, d.thumbnail);
  // The key given to the encoder, 9, has to match at decoding, so a reader that asks for 8 is
  // refused.
  EXPECT_FALSE(decodeTargetDescription(encodeTargetDescription(d, 9), 8, back));
  EXPECT_EQ(fnv1a64(""), 14695981039346656037ull);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
}

}  // namespace
}  // namespace platform

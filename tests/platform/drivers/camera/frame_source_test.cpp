/*
 * Opens folders, a video file and names that lead nowhere through openFrameSource, and checks the
 * frames or the reason that comes back. Each test writes its own input into a fresh folder, opens
 * it and calls next() until it gives nothing. frameName() and copyColour() speak of the frame
 * next() gave last, so they are asked after it. Pictures that next() passes over leave a line in
 * skipped(), while a source that cannot be opened is null and fills the failure string.
 */
#include "platform/drivers/camera/FrameSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

namespace platform::test {
namespace {

// Gives each test a folder named after the process and the test, so that runs side by side do not
// share files.
class FrameSourceTest : public ::testing::Test {
 protected:
  FrameSourceTest()
      : dir(std::filesystem::temp_directory_path() /
            ("kitab-frames-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // An earlier process with the same id may have left its folder behind, and stray pictures in
    // it would be read as frames.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~FrameSourceTest() override { std::filesystem::remove_all(dir); }

  void writeFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a source opens it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // Encodes in memory, so that a test can cut or change the bytes before they are written.
  std::string pngBytes(const cv::Mat& picture) {
    std::vector<unsigned char> bytes;
    cv::imencode(".png", picture, bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path dir;
};

double meanOf(const GreyImage& g) {
  // The 0.0 makes the sum a double. An image without pixels gives 0 / 0, a NaN, which EXPECT_NEAR
  // fails.
  return std::accumulate(g.pixels.begin(), g.pixels.end(), 0.0) /
         static_cast<double>(g.pixels.size());
}

TEST_F(FrameSourceTest, AFolderGivesItsPicturesInNameOrderAsGrey) {
  // Written out of name order, so the order a, b, c has to come from the source. Pure red turns to
  // 0.299 * 255, about 76, in grey.
  cv::imwrite((dir / "b.png").string(), cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 255)));
  cv::imwrite((dir / "a.jpg").string(), cv::Mat(30, 20, CV_8UC1, cv::Scalar(200)));
  cv::imwrite((dir / "c.PNG").string(), cv::Mat(10, 10, CV_8UC4, cv::Scalar(255, 255, 255, 255)));
  writeFile("notes.txt", "not a picture");
  std::filesystem::create_directory(dir / "d.png");  // a folder, whatever its name
  std::string failure;
  std::unique_ptr<FrameSource> frames = openFrameSource(dir.string(), failure);
  ASSERT_NE(frames, nullptr) << failure;
  EXPECT_EQ(frames->describe(), "folder " + dir.filename().string());

  struct Expected {
    std::string name;
    int width, height;
    double mean;
  } expected[] = {{"a.jpg", 20, 30, 200.0}, {"b.png", 60, 40, 76.0}, {"c.PNG", 10, 10, 255.0}};
  for (const Expected& e : expected) {
    std::optional<GreyImage> frame = frames->next();
    ASSERT_TRUE(frame.has_value()) << e.name;
    EXPECT_EQ(frames->frameName(), e.name);
    EXPECT_EQ(frame->width, e.width);
    EXPECT_EQ(frame->height, e.height);
    ASSERT_EQ(frame->pixels.size(), static_cast<std::size_t>(e.width * e.height));
    EXPECT_NEAR(meanOf(*frame), e.mean, 2.0) << e.name;
  }
  EXPECT_FALSE(frames->next().has_value());
  EXPECT_FALSE(frames->next().has_value());
  // The text file and the folder named d.png were never taken for pictures, so they leave no
  // reason here.
  EXPECT_TRUE(frames->skipped().empty());
}

TEST_F(FrameSourceTest, DamagedOrOversizedPicturesArePassedOverWithTheReason) {
  const std::string good = pngBytes(cv::Mat(8, 8, CV_8UC1, cv::Scalar(99)));
  std::string huge = good;  // the header of a picture far too large to decode
  const unsigned char side[4] = {0x00, 0x01, 0x86, 0xa0};  // 100000
  // A PNG header holds the width at byte 16 and the height at byte 20, highest byte first. The
  // reason expected below names the size, so it has to be judged from the header and not after
  // decoding.
  for (int i = 0; i < 4; ++i) huge[16 + i] = huge[20 + i] = static_cast<char>(side[i]);
  writeFile("1-text.png", "hello, not a picture");
  // The signature and header take 33 bytes, so 40 keep them whole and lose the picture data: this
  // is a PNG, but one that cannot be decoded.
  writeFile("2-truncated.png", good.substr(0, 40));
  writeFile("3-huge.png", huge);
  // The start and end markers of a JPEG with nothing between them.
  writeFile("4-no-frame.jpg", std::string("\xff\xd8\xff\xd9", 4));
  writeFile("5-empty.jpeg", "");
  writeFile("6-good.png", good);
  writeFile("8-large.png", good);
  // One byte over the limit. The file still starts with the good picture, so its size is the one
  // ground for refusing it.
  std::filesystem::resize_file(dir / "8-large.png", kMaxFrameFileBytes + 1);  // sparse
  // Opening a FIFO to read waits until something opens it to write, which nothing here does, so a
  // source that tried would hang the test.
  ASSERT_EQ(::mkfifo((dir / "7-fifo.png").c_str(), 0600), 0);

  std::string failure;
  std::unique_ptr<FrameSource> frames = openFrameSource(dir.string(), failure);
  ASSERT_NE(frames, nullptr) << failure;
  std::optional<GreyImage> frame = frames->next();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frames->frameName(), "6-good.png");
  EXPECT_EQ(frame->pixels, std::vector<std::uint8_t>(64, 99));
  EXPECT_FALSE(frames->next().has_value()) << "the FIFO is no frame and is not waited on";
  // Five reasons from before the good picture and one for 8-large.png; the FIFO leaves none.
  ASSERT_EQ(frames->skipped().size(), 6u);
  // rfind from position 0 asks whether the line starts with this text; the rest of it is left
  // unchecked.
  EXPECT_EQ(frames->skipped().back().rfind("8-large.png: is ", 0), 0u) << frames->skipped().back();
  const std::vector<std::string> expected = {
      "1-text.png: is not a PNG or JPEG picture",
      "2-truncated.png: cannot be decoded",
      "3-huge.png: is 100000x100000 pixels, more than 8192 a side",
      "4-no-frame.jpg: is not a PNG or JPEG picture",
      "5-empty.jpeg: is not a PNG or JPEG picture",
  };
  EXPECT_EQ(std::vector<std::string>(frames->skipped().begin(), frames->skipped().end() - 1),
            expected);
}

TEST_F(FrameSourceTest, WhatCannotBeOpenedSaysWhyInOneLine) {
  std::filesystem::create_directory(dir / "empty");
  writeFile("notes.txt", "not a video at all");
  struct Case {
    std::string where;
    std::string failure;
  } cases[] = {
      {"", "no camera, video or folder named"},
      {(dir / "missing").string(), "no camera, video or folder at " + (dir / "missing").string()},
      {(dir / "empty").string(),
       "the folder " + (dir / "empty").string() + " has no PNG or JPEG pictures"},
      {(dir / "notes.txt").string(),
       "the video " + (dir / "notes.txt").string() + " cannot be read"},
      {"99", "no camera 99 can be opened"},
      {"99999999999", "no camera 99999999999"},
  };
  // A name of digits means a camera. 99999999999 does not fit a 32-bit int, and its message
  // differs from the one for 99, a number that could be tried.
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(openFrameSource(c.where, failure), nullptr) << c.where;
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(failure.find('\n'), std::string::npos);
  }
}

TEST_F(FrameSourceTest, ColourPicturesComeOnlyWhenAskedBottomRowFirst) {
  cv::Mat colour(4, 3, CV_8UC3, cv::Scalar(10, 20, 200));  // BGR
  colour.row(0).setTo(cv::Scalar(0, 255, 0));
  cv::imwrite((dir / "a.png").string(), colour);
  cv::imwrite((dir / "b.png").string(), cv::Mat(2, 2, CV_8UC1, cv::Scalar(77)));
  writeFile("c.png", "damaged");
  std::string failure;
  std::unique_ptr<FrameSource> plain = openFrameSource(dir.string(), failure);
  ASSERT_NE(plain, nullptr) << failure;
  // Marker values: a refused copyColour has to leave the caller's vector as it was.
  std::vector<std::uint8_t> rgba = {1, 2, 3};
  ASSERT_TRUE(plain->next().has_value());
  EXPECT_FALSE(plain->copyColour(rgba)) << "not asked for";
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{1, 2, 3}));

  std::unique_ptr<FrameSource> frames = openFrameSource(dir.string(), failure);
  // Set before the first next(), so that the first frame's colours are kept.
  frames->setKeepColour(true);
  EXPECT_FALSE(frames->copyColour(rgba)) << "no frame yet";
  std::optional<GreyImage> first = frames->next();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(frames->mirrored());
  ASSERT_TRUE(frames->copyColour(rgba));
  ASSERT_EQ(rgba.size(), 3u * 4u * 4u);
  // The bottom row first: red; the last row is the picture's green top row.
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4),
            (std::vector<std::uint8_t>{200, 20, 10, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.end() - 4, rgba.end()),
            (std::vector<std::uint8_t>{0, 255, 0, 255}));
  // The grey frame is the same picture's.
  EXPECT_NEAR(first->at(0, 3), 0.299 * 200 + 0.587 * 20 + 0.114 * 10, 1.0);
  // The grey frame has its top row first, unlike the colour copy: y = 0 is the green row, 0.587 *
  // 255, about 150, and y = 3 the red one, about 73.
  EXPECT_NEAR(first->at(0, 0), 0.587 * 255, 1.0);

  ASSERT_TRUE(frames->next().has_value());
  ASSERT_TRUE(frames->copyColour(rgba));
  // The vector held 48 bytes from the picture before and now has 2 * 2 * 4 = 16, so copyColour
  // fits it to each picture.
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{77, 77, 77, 255, 77, 77, 77, 255, 77, 77, 77, 255, 77,
                                             77, 77, 255}))
      << "a grey picture in grey";
  // A damaged picture after it is passed over as before.
  EXPECT_FALSE(frames->next().has_value());
  EXPECT_EQ(frames->skipped(), std::vector<std::string>{"c.png: is not a PNG or JPEG picture"});
}

TEST_F(FrameSourceTest, AVideoFileGivesItsFramesThenEnds) {
  const std::filesystem::path file = dir / "clip.avi";
  {
    // The block ends the writer's life, which finishes the file before it is opened for reading.
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0,
                           cv::Size(320, 240), true);
    if (!writer.isOpened()) GTEST_SKIP() << "this OpenCV writes no MJPG video in AVI";
    for (int i = 0; i < 5; ++i)
      writer.write(cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(40 + 40 * i)));
  }
  std::string failure;
  std::unique_ptr<FrameSource> frames = openFrameSource(file.string(), failure);
  ASSERT_NE(frames, nullptr) << failure;
  EXPECT_EQ(frames->describe(), "video clip.avi");
  EXPECT_DOUBLE_EQ(frames->framesPerSecond(), 10.0);
  for (int i = 0; i < 5; ++i) {
    std::optional<GreyImage> frame = frames->next();
    ASSERT_TRUE(frame.has_value()) << i;
    // Frames of a video have no file names, so their index from 0 stands in.
    EXPECT_EQ(frames->frameName(), std::to_string(i));
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 240);
    // The greys run 40, 80, 120, 160, 200; the tolerance of 4 allows for MJPG's loss and is far
    // below the step of 40, so a frame out of order would show.
    EXPECT_NEAR(meanOf(*frame), 40.0 + 40.0 * i, 4.0) << i;
  }
  EXPECT_FALSE(frames->next().has_value());
  EXPECT_FALSE(frames->next().has_value());

  // Asked for, each frame's colour picture too.
  std::unique_ptr<FrameSource> coloured = openFrameSource(file.string(), failure);
  ASSERT_NE(coloured, nullptr) << failure;
  coloured->setKeepColour(true);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(coloured->next().has_value());
  ASSERT_TRUE(coloured->copyColour(rgba));
  ASSERT_EQ(rgba.size(), 320u * 240u * 4u);
  EXPECT_NEAR(rgba[0], 40, 4);
  EXPECT_EQ(rgba[3], 255);
  // Reading the file through a second source does not bring the first one, already at its end,
  // back to life.
  EXPECT_FALSE(frames->next().has_value());
}

}  // namespace
}  // namespace platform::test

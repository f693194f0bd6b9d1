// Frames from OpenCV's video capture: a camera by its index, or a video file.
#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/drivers/camera/detail/FrameSources.h"

namespace platform::camera_detail {

namespace {

// OpenCV says on standard error why a capture did not open; the caller says it in one line.
class QuietOpenCv {
 public:
  QuietOpenCv()
      : previous_(cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT)) {}
  ~QuietOpenCv() { cv::utils::logging::setLogLevel(previous_); }
  QuietOpenCv(const QuietOpenCv&) = delete;
  QuietOpenCv& operator=(const QuietOpenCv&) = delete;

 private:
  cv::utils::logging::LogLevel previous_;
};

class CaptureFrames final : public FrameSource {
 public:
  CaptureFrames(cv::VideoCapture capture, std::string description, double fps)
      : capture_(std::move(capture)), description_(std::move(description)), fps_(fps) {}

  std::optional<GreyImage> next() override {
    if (ended_) return std::nullopt;
    bool read = false;
    try {
      read = capture_.read(frame_);
    } catch (const cv::Exception&) {
      read = false;
    }
    GreyImage grey;
    if (read) grey = greyImageOf(frame_);
    if (grey.empty()) {
      ended_ = true;
      capture_.release();
      return std::nullopt;
    }
    ++given_;
    return grey;
  }
  std::string describe() const override { return description_; }
  double framesPerSecond() const override { return fps_; }
  bool copyColour(std::vector<std::uint8_t>& rgba) const override {
    return keepColour_ && given_ > 0 && !ended_ && rgbaBottomUpOf(frame_, rgba);
  }

 private:
  cv::VideoCapture capture_;
  cv::Mat frame_;  // the last frame read, as the capture gives it (BGR); its storage reused
  std::string description_;
  double fps_;
  bool ended_ = false;
};

}  // namespace

GreyImage greyImageOf(const cv::Mat& picture) {
  GreyImage out;
  if (picture.empty() || picture.depth() != CV_8U || picture.dims != 2) return out;
  cv::Mat grey;
  switch (picture.channels()) {
    case 1:
      grey = picture;
      break;
    case 3:
      cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
      break;
    case 4:
      cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
      break;
    default:
      return out;
  }
  out.width = grey.cols;
  out.height = grey.rows;
  out.pixels.resize(static_cast<std::size_t>(grey.cols) * static_cast<std::size_t>(grey.rows));
  for (int y = 0; y < grey.rows; ++y) {
    const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
    std::copy(row, row + grey.cols,
              out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * grey.cols);
  }
  return out;
}

bool rgbaBottomUpOf(const cv::Mat& picture, std::vector<std::uint8_t>& rgba) {
  if (picture.empty() || picture.depth() != CV_8U || picture.dims != 2) return false;
  int code = 0;
  switch (picture.channels()) {
    case 1:
      code = cv::COLOR_GRAY2RGBA;
      break;
    case 3:
      code = cv::COLOR_BGR2RGBA;
      break;
    case 4:
      code = cv::COLOR_BGRA2RGBA;
      break;
    default:
      return false;
  }
  rgba.resize(static_cast<std::size_t>(picture.cols) * static_cast<std::size_t>(picture.rows) * 4);
  cv::Mat out(picture.rows, picture.cols, CV_8UC4, rgba.data());
  cv::cvtColor(picture, out, code);
  if (out.data != rgba.data()) return false;  // the conversion wrote elsewhere
  // Rows from the bottom, as textures have them.
  cv::flip(out, out, 0);
  return true;
}

std::unique_ptr<FrameSource> openCamera(int index, std::string& failure) {
  cv::VideoCapture capture;
  {
    QuietOpenCv quiet;
    try {
#ifdef __linux__
      // Cameras are V4L2 devices here; the other readers CAP_ANY would try probe USB for
      // cameras of their own, and keep what they found.
      capture.open(index, cv::CAP_V4L2);
#else
      capture.open(index, cv::CAP_ANY);
#endif
    } catch (const cv::Exception&) {
    }
  }
  if (!capture.isOpened()) {
    failure = "no camera " + std::to_string(index) + " can be opened";
    return nullptr;
  }
  return std::make_unique<CaptureFrames>(std::move(capture), "camera " + std::to_string(index),
                                         0.0);
}

std::unique_ptr<FrameSource> openVideo(const std::filesystem::path& file, std::string& failure) {
  cv::VideoCapture capture;
  {
    QuietOpenCv quiet;
    try {
      // FFmpeg's reader alone: the GStreamer one, tried first by CAP_ANY, prints its own
      // complaints about a file it cannot play, some of the time.
      capture.open(file.string(), cv::CAP_FFMPEG);
    } catch (const cv::Exception&) {
    }
  }
  if (!capture.isOpened()) {
    failure = "the video " + file.string() + " cannot be read";
    return nullptr;
  }
  double fps = capture.get(cv::CAP_PROP_FPS);
  // Files that do not say, or say something no camera does, play at an ordinary rate.
  if (!(fps >= 1.0 && fps <= 240.0)) fps = 30.0;
  return std::make_unique<CaptureFrames>(std::move(capture), "video " + file.filename().string(),
                                         fps);
}

}  // namespace platform::camera_detail

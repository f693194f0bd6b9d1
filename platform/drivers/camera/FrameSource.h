// FrameSource: camera frames one at a time, as grey images, from a camera (by its index), a
// video file or a folder of pictures (PNG or JPEG, in the order of their file names); when
// asked, each frame's colour picture too, for showing. Made by
// openFrameSource; owned by whoever reads it, one thread at a time (the camera tracker's
// worker, or the main thread in a lockstep run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar/vision/GreyImage.h"

namespace platform {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame; none once the source has ended (a camera that stopped answering, the end
  // of the video or of the folder), and none again after that.
  virtual std::optional<GreyImage> next() = 0;
  // What the frames come from, for a log line: "camera 0", "video clip.avi", "folder pages".
  virtual std::string describe() const = 0;
  // The name of the frame next() gave last: its file name in a folder, else its index from 0.
  virtual std::string frameName() const { return std::to_string(given_ == 0 ? 0 : given_ - 1); }
  // Frames per second to hand frames out at when nothing else paces them (a file or a
  // folder); 0 for a camera, which gives frames as it takes them.
  virtual double framesPerSecond() const { return 0.0; }
  // Pictures of a folder that could not be used and were passed over, each with the reason.
  const std::vector<std::string>& skipped() const { return skipped_; }

  // Whether next() keeps each frame's colour picture for copyColour(); off until asked, so
  // that a reader of grey frames pays nothing for it. Set before reading.
  void setKeepColour(bool keep) { keepColour_ = keep; }
  bool keepsColour() const { return keepColour_; }
  // The colour picture of the frame next() gave last into `rgba`: 8-bit RGBA, the bottom row
  // first (CameraImage's layout), the frame's width * height * 4 bytes, its storage reused. A
  // grey picture gives grey RGBA. False, `rgba` left as it was, when colour is not kept or no
  // frame has been given.
  virtual bool copyColour(std::vector<std::uint8_t>& rgba) const {
    (void)rgba;
    return false;
  }
  // Whether the pictures are to be shown as a mirror image (a camera facing the user).
  virtual bool mirrored() const { return false; }

 protected:
  std::size_t given_ = 0;  // frames given so far
  bool keepColour_ = false;
  std::vector<std::string> skipped_;
};

// Frames from `where`: an existing folder gives its pictures, an existing file is a video, and
// a number that names neither is a camera's index. Null, with `failure` saying why in one line,
// when it cannot be opened.
std::unique_ptr<FrameSource> openFrameSource(std::string_view where, std::string& failure);

// The limits on a folder's pictures: files larger, or pictures wider or taller, are passed over.
inline constexpr std::size_t kMaxFrameFileBytes = std::size_t{64} << 20;
inline constexpr int kMaxFrameSide = 8192;

}  // namespace platform

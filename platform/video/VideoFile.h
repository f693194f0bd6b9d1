// VideoFile: one video file opened for decoding with FFmpeg. It reads what the file says about
// itself (length, frame rate, size, whether it has sound), hands out its pictures in order as
// 8-bit RGBA with row 0 at the bottom, and decodes its sound track to the mixer's format
// (48 kHz stereo float, interleaved). Only regular files within a size limit are opened, and
// pictures are bounded on each side. Every fault is one line naming the file. Owned by its
// user; one thread at a time (meant for a decoding thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Status.h"

namespace platform {

struct VideoInfo {
  double duration = 0;   // seconds; 0 when the file does not say
  double frameRate = 0;  // frames a second; 0 when the file does not say
  int width = 0;
  int height = 0;
  bool hasAudio = false;
};

struct VideoFrame {
  double time = 0;  // presentation time in seconds from the start of the stream
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, bottom row first
};

class VideoFile {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;
  static constexpr int kMaxSide = 4096;
  // Sound longer than this is refused rather than held in memory (ten minutes).
  static constexpr std::size_t kMaxAudioSamples = std::size_t{48000} * 2 * 600;
  static constexpr int kAudioRate = 48000;
  static constexpr int kAudioChannels = 2;

  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Opens `file` and reads its streams; a fault closes it.
  Status open(const std::filesystem::path& file);
  bool isOpen() const;
  const VideoInfo& info() const { return info_; }

  // The next picture in presentation order into `out`. Returns ok with `ended` set once the
  // stream is done; a fault (a damaged or cut-off stream, an oversized picture) ends it too.
  Status nextFrame(VideoFrame& out, bool& ended);

  // The whole sound track, decoded apart from the pictures (the file is read again), into
  // `out` as 48 kHz stereo float. Empty and ok when the file has no sound.
  Status decodeAudio(std::vector<float>& out) const;

 private:
  struct Decoder;
  std::filesystem::path file_;
  VideoInfo info_;
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace platform

// Feeds one file to the video decoder: its pictures (a bounded number) and its sound. The
// decoder reads files, so the input goes through a file of this process.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/VideoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("kitab-video-fuzz-" + std::to_string(getpid()) + ".webm");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::VideoFile video;
  if (video.open(file)) {
    const platform::VideoInfo& info = video.info();
    if (info.width < 1 || info.width > platform::VideoFile::kMaxSide || info.height < 1 ||
        info.height > platform::VideoFile::kMaxSide || !(info.duration >= 0) ||
        !(info.frameRate >= 0)) {
      std::abort();
    }
    for (int i = 0; i < 32; ++i) {
      platform::VideoFrame frame;
      bool ended = false;
      if (!video.nextFrame(frame, ended) || ended) break;
      // Every picture is whole and within the limits.
      if (frame.width < 1 || frame.width > platform::VideoFile::kMaxSide || frame.height < 1 ||
          frame.height > platform::VideoFile::kMaxSide ||
          frame.rgba.size() != static_cast<std::size_t>(frame.width) * frame.height * 4 ||
          !std::isfinite(frame.time)) {
        std::abort();
      }
    }
    std::vector<float> sound;
    if (video.decodeAudio(sound)) {
      if (sound.size() % 2 != 0 || sound.size() > platform::VideoFile::kMaxAudioSamples)
        std::abort();
    } else if (!sound.empty()) {
      std::abort();  // a refused sound track leaves nothing behind
    }
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return 0;
}

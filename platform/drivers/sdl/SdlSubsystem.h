// SdlSubsystem: one part of SDL (video, audio, events, sensors) held open for as long as its
// owner needs it. SDL counts the openings of each part; the last holder of any part lets SDL
// go whole, so that what it set up for itself (its D-Bus connection) goes too. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class SdlSubsystem {
 public:
  // `flags` are SDL_INIT_* values. When the part cannot open, ok() is false and failure()
  // says why.
  explicit SdlSubsystem(std::uint32_t flags);
  ~SdlSubsystem();
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;

  bool ok() const { return ok_; }
  const std::string& failure() const { return failure_; }

 private:
  std::uint32_t flags_;
  bool ok_ = false;
  std::string failure_;
};

}  // namespace platform

// SdlAudioOutput: the speakers of a windowed run, SDL's default playback device fed from the
// mixer's ring. SDL's audio thread takes the ring's samples as the device asks for them; when
// the ring runs dry it plays silence and waits for a pre-fill before sound resumes, so a late
// frame gives one short gap instead of a crackle of tiny pieces. Owned by the host, which
// unsets it from the mixer before it goes. Every method is for the main thread; the counters
// are written by SDL's audio thread and may be read from the main thread at any time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SampleRing.h"
#include "platform/drivers/sdl/SdlSubsystem.h"

namespace platform {

struct SdlAudioOptions {
  // How much mix the ring holds ahead of the device.
  double ringSeconds = 0.25;
  // Frames the device asks for at a time (1..65535).
  int bufferFrames = 1024;
  // Frames the ring must hold before sound starts, and again after it ran dry: about two
  // frames of a 60 Hz run.
  int prefillFrames = 1600;
};

class SdlAudioOutput final : public AudioOutput {
 public:
  // Opens the default playback device for 48 kHz stereo float samples (SDL converts for the
  // device when it differs) and starts it. Null, with a one-line reason in `failure`, when
  // SDL has no sound or no device, or the options cannot work.
  static std::unique_ptr<SdlAudioOutput> open(std::string& failure,
                                              const SdlAudioOptions& options = {});
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  int sampleRate() const override;
  int channels() const override;
  SampleRing& ring() override { return ring_; }

  // SDL's id for the device; 0 once it is closed.
  std::uint32_t deviceId() const { return deviceId_; }
  // True while the device is open (sound or waiting silence).
  bool playing() const { return deviceId_ != 0; }

  // For the window's event pump, on SDL's playback-device-removed event: when it names this
  // open device, closes it and returns true (once), and removalNotice() is the line to log.
  // The ring then fills and the mixer drops what does not fit, so the run goes on without
  // sound.
  bool deviceRemoved(std::uint32_t deviceId);
  // One line about the removed device; empty while none was removed.
  const std::string& removalNotice() const { return notice_; }

  // Frames taken from the ring and played.
  std::uint64_t framesPlayed() const { return framesPlayed_.load(std::memory_order_acquire); }
  // Frames of silence played: waiting for the pre-fill, or the rest of a buffer the ring
  // could not fill.
  std::uint64_t silentFrames() const { return silentFrames_.load(std::memory_order_acquire); }
  // Times the ring ran dry while sound was playing.
  std::uint64_t underruns() const { return underruns_.load(std::memory_order_acquire); }

 private:
  SdlAudioOutput(std::size_t ringSamples, std::size_t prefillSamples);
  static void fillCallback(void* self, std::uint8_t* stream, int bytes);
  void fill(float* out, std::size_t samples);
  void closeDevice();

  SdlSubsystem audio_;  // outlives the device, which is closed in the destructor's body
  SampleRing ring_;
  std::size_t prefillSamples_;
  std::uint32_t deviceId_ = 0;
  std::string notice_;

  // Only SDL's audio thread touches this once the device has started.
  bool waiting_ = true;
  std::atomic<std::uint64_t> framesPlayed_{0};
  std::atomic<std::uint64_t> silentFrames_{0};
  std::atomic<std::uint64_t> underruns_{0};
};

}  // namespace platform

// AudioMixer: the engine's audio service. It tracks every live AudioSource and advances
// them once a frame, after the late per-frame work, with the frame time. Each frame it mixes
// what is audible (sources playing, running, unmuted, with some volume) for the game time the
// frame covers: into the output device's ring when an output is set, and into a recording
// on request, so a run's sound can be written to a WAV file and listened to. Both are opt-in;
// a frame with neither allocates nothing, and neither allocates once its buffer has grown to
// the longest frame. Clips come from the asset database. Owned by the Engine; main thread
// only (the output's device reads its ring on its own thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Status.h"

namespace platform {

// The rate the mix is recorded at unless asked otherwise: 48 kHz, as sound devices run.
inline constexpr int kMixRate = 48000;

class AudioOutput;
class AudioSource;

class AudioMixer {
 public:
  // Sources sign themselves in when they wake and out when they are destroyed.
  void add(AudioSource& source);
  void remove(AudioSource& source);
  std::size_t sourceCount() const;

  // One frame: mixes what is audible into the output and the recording, then advances
  // every source.
  void advance(float seconds);

  // Starts a new recording (any earlier one is dropped); refuses odd formats.
  Status startRecording(int sampleRate = kMixRate, int channels = 2);
  void stopRecording() { recording_ = false; }
  bool isRecording() const { return recording_; }
  // Interleaved samples of the recorded mix, through the soft limiter.
  const std::vector<float>& recordedSamples() const { return recorded_; }
  int recordingSampleRate() const { return recordClock_.rate; }
  int recordingChannels() const { return recordClock_.channels; }
  Status writeRecording(const std::filesystem::path& path) const;

  // The device that plays the mix, not owned; null: none. Its rate and channel count are
  // read here, once; from the next frame on, each frame's mix goes into its ring,
  // interleaved and through the soft limiter, whole frames only.
  void setOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }
  // Frames of mix the output's ring had no room for since the output was set.
  std::uint64_t droppedOutputFrames() const { return droppedOutputFrames_; }

 private:
  // Whole sample frames of game time at one rate, counted so rounding never drifts.
  struct MixClock {
    explicit MixClock(int r = 0, int c = 0) : rate(r), channels(c) {}
    int rate;
    int channels;
    double seconds = 0;
    std::uint64_t frames = 0;
    // The frames that `dt` more seconds cover.
    std::size_t advance(double dt);
  };

  static void mix(const AudioSource& source, float* out, std::size_t frames, const MixClock& clock);
  void writeOutput(std::size_t frames);

  AudioOutput* output_ = nullptr;
  MixClock outputClock_;  // rate 0: nothing is written
  std::vector<float> outputMix_;
  std::uint64_t droppedOutputFrames_ = 0;

  std::vector<Ref<AudioSource>> sources_;
  bool hasHoles_ = false;
  int advancing_ = 0;

  bool recording_ = false;
  MixClock recordClock_{kMixRate, 2};
  std::vector<float> recorded_;
};

}  // namespace platform

// AudioMixer: the engine's audio service. It tracks every live AudioSource and advances
// them once a frame, after the late per-frame work, with the frame time. On request it
// records the audible mix (sources playing, running, unmuted, with some volume) so a run's
// sound can be written to a WAV file and listened to; recording is opt-in, and a frame that is
// not recorded allocates nothing. It also keeps the clips read from WAV files under a content
// folder, by relative path. Owned by the Engine; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Status.h"

namespace platform {

class AudioOutput;
class AudioSource;

class AudioMixer {
 public:
  // Sources sign themselves in when they wake and out when they are destroyed.
  void add(AudioSource& source);
  void remove(AudioSource& source);
  std::size_t sourceCount() const;

  // One frame: records what is audible (when recording), then advances every source.
  void advance(float seconds);

  // Starts a new recording (any earlier one is dropped); refuses odd formats.
  Status startRecording(int sampleRate = 44100, int channels = 2);
  void stopRecording() { recording_ = false; }
  bool isRecording() const { return recording_; }
  // Interleaved samples of the recorded mix, unclipped.
  const std::vector<float>& recordedSamples() const { return recorded_; }
  int recordingSampleRate() const { return recordRate_; }
  int recordingChannels() const { return recordChannels_; }
  Status writeRecording(const std::filesystem::path& path) const;

  // The device that plays the mix, not owned; null: none.
  void setOutput(AudioOutput* output) { output_ = output; }
  AudioOutput* output() const { return output_; }

  // The folder that clip paths are relative to.
  void setContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
  // The clip read from `relativePath` (a WAV file), read once and kept. Paths that would
  // leave the content folder are refused.
  Status loadClip(std::string_view relativePath, Ref<AudioClip>& out);
  std::size_t loadedClipCount() const { return clips_.size(); }

 private:
  void record(const AudioSource& source, std::size_t firstSample, std::size_t frames);

  AudioOutput* output_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
  bool hasHoles_ = false;
  int advancing_ = 0;

  bool recording_ = false;
  int recordRate_ = 44100;
  int recordChannels_ = 2;
  double recordedSeconds_ = 0;
  std::uint64_t recordedFrames_ = 0;
  std::vector<float> recorded_;

  std::filesystem::path contentRoot_ = "content";
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace platform

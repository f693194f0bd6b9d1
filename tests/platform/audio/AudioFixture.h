// Shared pieces of the audio suites: an engine with the audio module installed, clips made
// in code (silent, or a sine of known amplitude) and a helper that steps frames of a chosen
// length.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/InstallAudio.h"
#include "platform/audio/VideoClip.h"
#include "platform/audio/VideoPlayer.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

// Samples of the channels are interleaved, and every channel carries the same wave. At 44100 a
// second, 0.1 seconds on two channels give 4410 frames and 8820 floats.
inline std::vector<float> sine(float amplitude, float hertz, int sampleRate, float seconds,
                               int channels = 1) {
  // Rounded, because a product that falls just under a whole number would lose a frame if cut off.
  const auto frames =
      static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate)));
  std::vector<float> out(frames * channels);
  for (std::size_t f = 0; f < frames; ++f) {
    // Worked out from the frame number in double precision rather than added up step by step, so
    // no error builds up over a long clip.
    const double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(f) / sampleRate;
    for (int c = 0; c < channels; ++c) {
      out[f * channels + c] = amplitude * static_cast<float>(std::sin(phase));
    }
  }
  return out;
}

class AudioTest : public EngineTest {
 protected:
  // The mixer is fetched after the install, which is what puts it into the engine.
  AudioTest() {
    installAudio(engine);
    mixer = engine.service<AudioMixer>();
  }

  // The vector holds pointers, so a returned reference stays good when later clips make the vector
  // grow.
  AudioClip& silentClip(float seconds) {
    return *clips.emplace_back(std::make_unique<AudioClip>("silent", seconds));
  }
  AudioClip& sineClip(float amplitude, float seconds, int sampleRate = 44100, int channels = 1) {
    return *clips.emplace_back(std::make_unique<AudioClip>(
        "sine", sampleRate, channels, sine(amplitude, 440, sampleRate, seconds, channels)));
  }
  VideoClip& videoClip(float seconds) {
    return *videos.emplace_back(std::make_unique<VideoClip>("video", seconds));
  }

  // A source on its own object in the lesson scene, not playing on awake.
  AudioSource& source(AudioClip* clip) {
    // Opened at the first call and shared by later ones, so tests that never call this find lesson
    // null.
    if (lesson == nullptr) lesson = &open("lesson", LoadSceneMode::Additive);
    auto made = makeComponent<AudioSource>();
    // Must be set before the component joins an active object, or it could start playing on
    // waking.
    made->setPlayOnAwake(false);
    made->setClip(clip);
    return static_cast<AudioSource&>(lesson->createObject("speaker").addComponent(std::move(made)));
  }

  // The first argument is the length of one frame, not the total: seconds(0.5f, 3) moves time on
  // by 1.5.
  void seconds(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(dt);
  }

  std::vector<std::unique_ptr<AudioClip>> clips;
  std::vector<std::unique_ptr<VideoClip>> videos;
  AudioMixer* mixer = nullptr;
  Scene* lesson = nullptr;
};

// The start counts single samples, not frames. A start at or past the end gives 0.
inline float peak(const std::vector<float>& samples, std::size_t from = 0) {
  float p = 0;
  for (std::size_t i = from; i < samples.size(); ++i) p = std::max(p, std::abs(samples[i]));
  return p;
}

// Adds up in double to keep small squares from being lost. A full sine of amplitude 0.5 gives
// about 0.354. Empty input returns 0 rather than dividing by zero.
inline float rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0f
                         : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace platform::test

// 32 looping voices (16 mono, 16 stereo clips of decoded samples at 48 kHz, each at its own
// volume) mixed for 10 s of game time at 48 kHz stereo, 600 frames of 1/60 s, into the run's
// recording, limiter included. The baseline sums the same buffers into a buffer of the same
// size with a plain loop. Counters: the time per 10 s, how many times faster than real time,
// and the allocations per 10 s (the recording's storage is kept from the first round).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/InstallAudio.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr int kVoices = 32;
constexpr int kRate = platform::kMixRate;
constexpr int kFrames = 600;  // 10 s at 60 frames per second
constexpr double kSeconds = 10.0;

struct Voices {
  std::vector<std::unique_ptr<platform::AudioClip>> clips;
  std::vector<float> gains;

  Voices() {
    for (int v = 0; v < kVoices; ++v) {
      const int channels = v % 2 == 0 ? 1 : 2;
      const int frames = kRate + 1000 * v;  // a second or so, each its own length
      std::vector<float> samples(static_cast<std::size_t>(frames * channels));
      for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
          samples[static_cast<std::size_t>(f * channels + c)] =
              0.2f * std::sin(0.01f * static_cast<float>((v + 1) * f + 7 * c));
        }
      }
      clips.push_back(
          std::make_unique<platform::AudioClip>("voice", kRate, channels, std::move(samples)));
      gains.push_back(0.3f + 0.02f * static_cast<float>(v));
    }
  }
};

void BM_Mixer(benchmark::State& state) {
  Voices voices;
  bench::EngineWorld world;
  platform::installAudio(world.engine());
  platform::AudioMixer& mixer = *world.engine().service<platform::AudioMixer>();
  for (int v = 0; v < kVoices; ++v) {
    auto& source = world.scene().createObject("Voice").addComponent<platform::AudioSource>();
    source.setClip(platform::Ref(*voices.clips[static_cast<std::size_t>(v)]));
    source.setVolume(voices.gains[static_cast<std::size_t>(v)]);
    source.setLoop(true);
    source.play();
  }
  const auto round = [&mixer] {
    (void)mixer.startRecording(kRate, 2);
    for (int f = 0; f < kFrames; ++f) mixer.advance(1.0f / 60.0f);
    mixer.stopRecording();
  };
  round();  // the recording's storage grows to 10 s once
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    round();
    benchmark::DoNotOptimize(mixer.recordedSamples().data());
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_10s", 1, before, after);
  state.counters["times_real_time"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples"] = static_cast<double>(mixer.recordedSamples().size());
}
BENCHMARK(BM_Mixer)->Name("mixer")->Unit(benchmark::kMillisecond);

void BM_Mixer_baseline(benchmark::State& state) {
  Voices voices;
  const auto total = static_cast<std::size_t>(kSeconds * kRate);
  std::vector<float> out(total * 2);
  std::vector<std::size_t> at(kVoices, 0);
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
      const platform::AudioClip& clip = *voices.clips[static_cast<std::size_t>(v)];
      const float* data = clip.samples().data();
      const std::size_t frames = clip.frameCount();
      const float gain = voices.gains[static_cast<std::size_t>(v)];
      std::size_t i = 0;
      if (clip.channels() == 1) {
        for (std::size_t f = 0; f < total; ++f, i = i + 1 == frames ? 0 : i + 1) {
          out[2 * f] += gain * data[i];
          out[2 * f + 1] += gain * data[i];
        }
      } else {
        for (std::size_t f = 0; f < total; ++f, i = i + 1 == frames ? 0 : i + 1) {
          out[2 * f] += gain * data[2 * i];
          out[2 * f + 1] += gain * data[2 * i + 1];
        }
      }
      at[static_cast<std::size_t>(v)] = i;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const std::size_t after = bench::allocations();
  bench::setCounters(state, "ns_per_10s", 1, before, after);
  state.counters["times_real_time"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mixer_baseline)->Name("mixer_baseline")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

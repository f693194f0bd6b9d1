// wav_levels: what a recorded run's sound holds, for the sound tests (clips may be WAV or Ogg). For
// each window of seconds it prints the level of the left channel in dBFS (RMS; -120 for silence),
// and with
// --match CLIP, where in the clip that window's sound best matches and how well (normalised
// correlation, 0..1), so a test can tell which source was heard and from which position.
//   wav_levels RUN.wav [--match CLIP.wav|CLIP.ogg] START END [START END ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Ogg.h"
#include "platform/audio/Wav.h"

namespace {

std::unique_ptr<platform::AudioClip> load(const char* path) {
  std::unique_ptr<platform::AudioClip> clip;
  const std::string name(path);
  const bool ogg = name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
  const platform::Status s =
      ogg ? platform::readOggFile(path, clip) : platform::readWavFile(path, clip);
  if (!s || !clip) {
    std::fprintf(stderr, "wav_levels: %s: %s\n", path, s ? "no sound" : s.error().c_str());
    std::exit(2);
  }
  return clip;
}

// The left channel of [start, end) seconds.
std::vector<float> window(const platform::AudioClip& run, double start, double end) {
  std::vector<float> out;
  const int rate = run.sampleRate();
  const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
  const auto last = std::min(static_cast<std::size_t>(std::max(0.0, end) * rate), run.frameCount());
  for (std::size_t f = first; f < last; ++f) {
    out.push_back(run.samples()[f * static_cast<std::size_t>(run.channels())]);
  }
  return out;
}

double decibels(const std::vector<float>& s) {
  double sum = 0;
  for (const float v : s) sum += static_cast<double>(v) * v;
  const double rms = s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
  return rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0;
}

// The clip offset (seconds) whose sound best matches `part`, heard at `rate`, and how well.
// Sound lines up only to a fraction of a millisecond, so the offset is found in two steps: the
// loudness envelopes (10 ms windows) over the whole clip, a millisecond apart, then the
// samples themselves around the best of those.
std::pair<double, double> bestMatch(const std::vector<float>& part, int rate,
                                    const platform::AudioClip& clip) {
  double energy = 0;
  for (const float v : part) energy += static_cast<double>(v) * v;
  if (energy <= 0 || part.empty()) return {0.0, 0.0};
  const double span = static_cast<double>(part.size()) / rate;
  constexpr double kHop = 0.010;
  const auto envelopeAt = [&](double at) {  // the clip's loudness over [at, at + kHop)
    double sum = 0;
    for (int k = 0; k < 40; ++k) {
      const double c = clip.sampleAt(at + kHop * k / 40.0, 0, 1);
      sum += c * c;
    }
    return std::sqrt(sum / 40.0);
  };
  std::vector<double> windowEnvelope;
  const auto hop = static_cast<std::size_t>(kHop * rate);
  for (std::size_t at = 0; at + hop <= part.size(); at += hop) {
    double sum = 0;
    for (std::size_t k = at; k < at + hop; ++k) sum += static_cast<double>(part[k]) * part[k];
    windowEnvelope.push_back(std::sqrt(sum / static_cast<double>(hop)));
  }
  // The clip's envelope every millisecond.
  std::vector<double> clipEnvelope;
  for (double at = 0; at < clip.length(); at += 0.001) clipEnvelope.push_back(envelopeAt(at));
  double coarseAt = 0;
  double coarse = -1;
  const std::size_t steps = windowEnvelope.size();
  for (std::size_t o = 0; o + steps * 10 <= clipEnvelope.size(); ++o) {
    double dot = 0;
    double norm = 0;
    double mine = 0;
    for (std::size_t k = 0; k < steps; ++k) {
      const double c = clipEnvelope[o + k * 10];
      dot += c * windowEnvelope[k];
      norm += c * c;
      mine += windowEnvelope[k] * windowEnvelope[k];
    }
    const double s = norm > 0 && mine > 0 ? dot / std::sqrt(norm * mine) : 0.0;
    if (s > coarse) {
      coarse = s;
      coarseAt = static_cast<double>(o) * 0.001;
    }
  }
  const auto score = [&](double at) {
    double dot = 0;
    double clipEnergy = 0;
    double partEnergy = 0;
    for (std::size_t i = 0; i < part.size(); i += 2) {
      const double c = clip.sampleAt(at + static_cast<double>(i) / rate, 0, 1);
      dot += c * part[i];
      clipEnergy += c * c;
      partEnergy += static_cast<double>(part[i]) * part[i];
    }
    const double norm = std::sqrt(clipEnergy * partEnergy);
    return norm > 0 ? dot / norm : 0.0;
  };
  double bestAt = coarseAt;
  double best = -1;
  for (double at = std::max(0.0, coarseAt - 0.015);
       at <= coarseAt + 0.015 && at + span <= clip.length() + 1e-9; at += 1.0 / rate) {
    const double s = score(at);
    if (s > best) {
      best = s;
      bestAt = at;
    }
  }
  return {bestAt, std::max(best, 0.0)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: wav_levels RUN.wav [--match CLIP.wav] START END [START END ...]\n");
    return 2;
  }
  const std::unique_ptr<platform::AudioClip> run = load(argv[1]);
  int i = 2;
  std::unique_ptr<platform::AudioClip> clip;
  if (std::string(argv[i]) == "--match" && i + 1 < argc) {
    clip = load(argv[i + 1]);
    i += 2;
  }
  for (; i + 1 < argc; i += 2) {
    const double start = std::atof(argv[i]);
    const double end = std::atof(argv[i + 1]);
    const std::vector<float> part = window(*run, start, end);
    std::printf("%.3f %.3f %.1f dBFS", start, end, decibels(part));
    if (clip) {
      const auto [at, how] = bestMatch(part, run->sampleRate(), *clip);
      std::printf(" match %.3f s %.2f", at, how);
    }
    std::printf("\n");
  }
  return 0;
}

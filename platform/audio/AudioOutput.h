// AudioOutput: a device that plays the mix (speakers, a file). The mixer hands it the run's
// samples; how they cross to the device's own thread is the output's business. Owned by the
// host that made it; the mixer only refers to it.
#pragma once

namespace platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
};

}  // namespace platform

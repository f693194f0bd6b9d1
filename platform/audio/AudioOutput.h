// AudioOutput: a device that plays the mix (speakers, a file). Once a frame the mixer, on the
// main thread, writes the frame's samples, interleaved at the output's rate and channel count,
// into the output's ring; the device reads them from its own thread, at its own pace. What
// does not fit in the ring is dropped, never waited for. Owned by the host that made it,
// which unsets it from the mixer before it goes; the mixer only refers to it.
#pragma once

namespace platform {

class SampleRing;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Frames per second; the mixer writes nothing to an output outside 1000..192000.
  virtual int sampleRate() const = 0;
  // Samples per frame; the mixer writes nothing to an output outside 1..8.
  virtual int channels() const = 0;
  // The ring the mixer writes into and the device reads from; the same one for the
  // output's whole life.
  virtual SampleRing& ring() = 0;
};

}  // namespace platform

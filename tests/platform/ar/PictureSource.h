// A tracker source for the AR view's tests: it reports the events it is given, once, and shows
// the picture it holds, as a camera's source would.
#pragma once

#include <vector>

#include "platform/ar/TrackerSource.h"

namespace platform::test {

class PictureSource final : public TrackerSource {
 public:
  std::vector<TrackingEvent> events;
  CameraImage picture;
  bool showing = false;

  void poll(double, const ObjectTracker&, std::vector<TrackingEvent>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  const CameraImage* image() const override { return showing ? &picture : nullptr; }

  // A w x h picture whose every byte tells its place, numbered `number`.
  void show(int w, int h, std::uint64_t number, bool mirrored = false) {
    picture.width = w;
    picture.height = h;
    picture.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
      picture.rgba[i] = static_cast<std::uint8_t>((i + number) % 251);
    }
    picture.camera = CameraIntrinsics::fromFieldOfView(w, h);
    picture.mirrored = mirrored;
    picture.number = number;
    showing = true;
  }
};

}  // namespace platform::test

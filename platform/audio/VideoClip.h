// VideoClip: a video asset as headless runs need it: a name and a length in seconds.
// Owned by whoever made it; players refer to it by Ref.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/Object.h"

namespace platform {

class VideoClip final : public Object {
 public:
  VideoClip(std::string name, float lengthSeconds)
      : Object(std::move(name)),
        length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0) {}

  float length() const { return length_; }

 private:
  float length_ = 0;
};

}  // namespace platform

// jobdemo: when it starts, runs one job on a worker that advances 500 positions by their
// velocities over the frame time, waits for it, logs the first position and frees the
// buffers. Main thread, except VelocityJob's body.
#pragma once

#include <span>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class jobdemo : public platform::Component {
 public:
  static constexpr std::size_t kCount = 500;

  // One run over every element, in order.
  struct VelocityJob {
    std::span<const platform::Vec3> velocity;
    std::span<platform::Vec3> position;
    float deltaTime = 0.0f;

    void Execute() const;
    void operator()() const { Execute(); }
  };

  static void describe(platform::TypeBuilder<jobdemo>& t);

  void start() override;

  // "(x, y, z)" with two decimals, as the log shows a position.
  static std::string format(platform::Vec3 v);
};

}  // namespace app

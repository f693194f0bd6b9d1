// Texturedraw: when it starts, gives its object's renderer a generated 128 x 128 texture as
// main texture: red where the bitwise AND of the column and the row is not zero, green where
// it is. Owns the texture; the renderer's own material refers to it. Main thread only.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Texture2D.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Texturedraw : public platform::Component {
 public:
  static constexpr int kSide = 128;

  static void describe(platform::TypeBuilder<Texturedraw>& t);

  Texturedraw() = default;
  // A copy makes its own texture when it starts.
  Texturedraw(const Texturedraw& other) : platform::Component(other) {}

  void start() override;

  // The generated texture, or null before the start.
  const platform::Texture2D* texture() const { return texture_.get(); }

 private:
  std::unique_ptr<platform::Texture2D> texture_;
};

}  // namespace app

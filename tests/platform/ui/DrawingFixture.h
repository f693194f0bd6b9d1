// Shared piece of the drawing suites: the recorded overlay frame after a step, and corner
// checks for the quads and glyph runs on it.
#pragma once

#include <array>

#include "UiFixture.h"
#include "platform/render/RenderSystem.h"

namespace platform::test {

class DrawingTest : public UiTest {
 protected:
  RecordingDevice& recorder() { return engine.service<RenderSystem>()->recorder(); }
  // Steps one frame and returns its overlay frame.
  const RecordedCameraFrame& overlay() {
    engine.step();
    const RecordedCameraFrame* f = recorder().overlay();
    EXPECT_NE(f, nullptr) << "no overlay frame";
    static const RecordedCameraFrame kEmpty;
    return f ? *f : kEmpty;
  }
  static std::array<Vec2, 4> box(Vec2 min, Vec2 max) {
    return {Vec2(min.x, min.y), Vec2(min.x, max.y), Vec2(max.x, max.y), Vec2(max.x, min.y)};
  }
  static void expectCorners(const CanvasPlacement& p, const std::array<Vec2, 4>& wanted) {
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(p.corners[i].x, wanted[i].x, 1e-3f) << "corner " << i;
      EXPECT_NEAR(p.corners[i].y, wanted[i].y, 1e-3f) << "corner " << i;
    }
  }
};

}  // namespace platform::test

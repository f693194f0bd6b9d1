// Particle systems drawn by the GL device: each particle a soft disc turned to the camera, in
// its own colour, from one instanced draw.
#include "platform/effects/ParticleSystem.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

class GlParticleTest : public GlFixture, public ::testing::WithParamInterface<GlApi> {
 protected:
  // Frames of a quarter second: one birth each.
  GlParticleTest() : GlFixture(GetParam()) { engine.clock().setFixedFrameTime(0.25f); }

  // A system that lays one particle a quarter second, each moving along its forward axis.
  ParticleSystem& makeSystem(const std::string& name, Vec3 position, Vec3 eulerAngles,
                             const ParticleSettings& settings) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(eulerAngles);
    ParticleSystem& p = o.addComponent<ParticleSystem>();
    p.setSettings(settings);
    return p;
  }

  static ParticleSettings oneAQuarterSecond(float speed, float size, Color start, Color end) {
    ParticleSettings s;
    s.emissionRate = 4;
    s.startLifetime = 2;
    s.startSpeed = speed;
    s.startSize = size;
    s.startColor = start;
    s.endColor = end;
    s.shape.shape = ParticleShape::Box;
    s.shape.boxSize = kVec3Zero;
    s.space = ParticleSpace::World;
    return s;
  }

  // Pixels per world unit at the depth of the origin, for the fixture's camera at z = -5.
  static float pixelsPerUnit(float distance) {
    return kScreenHeight / (2.0f * distance * std::tan(glm::radians(30.0f)));
  }
};

TEST_P(GlParticleTest, EachParticleDrawsInItsOwnColour) {
  makeCamera("Camera");
  // Born at x = -2 and moving along +x at 8 per second, red at birth and blue at the end of
  // two seconds: after two frames one is a quarter second old at x = 0, one just born at -2.
  makeSystem("Sparks", {-2, 0, 0}, {0, 90, 0}, oneAQuarterSecond(8, 2, kColorRed, kColorBlue));
  engine.step();
  drawFrame();

  const int x0 = kScreenWidth / 2;
  const int xLeft = x0 - static_cast<int>(std::lround(2.0f * pixelsPerUnit(5)));
  EXPECT_TRUE(sameColor(pixel(x0, kScreenHeight / 2), {0.875f, 0, 0.125f, 1}, 0.05f));
  EXPECT_TRUE(sameColor(pixel(xLeft, kScreenHeight / 2), kColorRed, 0.05f));
  EXPECT_TRUE(sameColor(pixel(x0 + 12, kScreenHeight / 2), kColorBlack)) << "past the newest";
  EXPECT_EQ(gl->lastFrameStats().instancedDraws, 1);
  EXPECT_EQ(gl->lastFrameStats().instances, 2);
}

TEST_P(GlParticleTest, ParticlesFaceACameraThatLooksFromTheSide) {
  // The camera on the +x axis looking back at the origin, where a quad in the xy plane would
  // be seen edge-on; a particle there is a soft disc, brightest at its centre.
  Camera& camera = makeCamera("Camera", {5, 0, 0});
  camera.transform().setEulerAngles({0, -90, 0});
  makeSystem("Glow", kVec3Zero, kVec3Zero, oneAQuarterSecond(0, 2, kColorGreen, kColorGreen));
  drawFrame();
  const int cx = kScreenWidth / 2;
  const int cy = kScreenHeight / 2;
  EXPECT_TRUE(sameColor(centre(), kColorGreen, 0.05f));
  const float radius = pixelsPerUnit(5);  // the disc is two units across
  const Color halfway = pixel(cx + static_cast<int>(radius / 2), cy);
  EXPECT_GT(halfway.g, 0.3f);
  EXPECT_LT(halfway.g, 0.8f) << "softer away from the centre";
  EXPECT_TRUE(sameColor(pixel(cx + static_cast<int>(radius) + 2, cy), kColorBlack));
  EXPECT_TRUE(sameColor(pixel(cx, cy + static_cast<int>(radius) + 2), kColorBlack));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlParticleTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         apiName);

}  // namespace
}  // namespace platform::test

// A camera's background picture: drawn over its viewport behind everything, the part its uv
// says, mirrored with a min above max; a mirroring projection still shows front faces; a
// picture replaced in place draws its new texels.
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

class GlBackgroundTest : public GlDeviceTest {
 protected:
  // Red bottom-left, blue bottom-right, green top-left, white top-right.
  void paintQuarters(Texture2D& t) {
    t.setPixel(0, 0, kColorRed);
    t.setPixel(1, 0, kColorBlue);
    t.setPixel(0, 1, kColorGreen);
    t.setPixel(1, 1, kColorWhite);
    t.apply();
  }
  Texture2D picture{2, 2, "Picture"};

  void SetUp() override {
    GlDeviceTest::SetUp();
    picture.setFilterMode(FilterMode::Point);
    picture.setWrapMode(WrapMode::Clamp);
    paintQuarters(picture);
  }
};

TEST_P(GlBackgroundTest, ThePictureCoversTheViewportBehindWhatTheCameraDraws) {
  Camera& camera = makeCamera("Camera");
  camera.setBackgroundTexture(Ref<Texture2D>(&picture));
  makeDrawn("Quad", PrimitiveType::Quad, unlit(kColorYellow), {0, 0, 0}, {0.5f, 0.5f, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(pixel(4, 4), kColorRed));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth - 4, 4), kColorBlue));
  EXPECT_TRUE(sameColor(pixel(4, kScreenHeight - 4), kColorGreen));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth - 4, kScreenHeight - 4), kColorWhite));
  EXPECT_TRUE(sameColor(centre(), kColorYellow));

  // A mirrored part swaps left and right; a part of the picture fills the whole viewport.
  camera.setBackgroundTexture(Ref<Texture2D>(&picture), Rect{{1, 0}, {0, 0.5f}});
  drawFrame("mirrored");
  EXPECT_TRUE(sameColor(pixel(4, kScreenHeight - 4), kColorBlue));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth - 4, kScreenHeight - 4), kColorRed));
}

TEST_P(GlBackgroundTest, AMirroringProjectionStillShowsFrontFaces) {
  Camera& camera = makeCamera("Camera");
  // Right of the middle: about 8 to 17 pixels.
  makeDrawn("Quad", PrimitiveType::Quad, unlit(kColorYellow), {1.5f, 0, 0}, {1, 1, 1});
  drawFrame();
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 12, kScreenHeight / 2), kColorYellow));
  Mat4 mirror = camera.projectionMatrix();
  mirror[0][0] = -mirror[0][0];
  camera.setProjectionMatrix(mirror);
  camera.setMirrored(true);
  drawFrame("mirrored");
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 - 12, kScreenHeight / 2), kColorYellow));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth / 2 + 12, kScreenHeight / 2), kColorBlack));
}

TEST_P(GlBackgroundTest, APictureReplacedInPlaceShowsItsNewTexels) {
  Camera& camera = makeCamera("Camera");
  camera.setBackgroundTexture(Ref<Texture2D>(&picture));
  drawFrame();
  picture.fill(kColorCyan);
  picture.apply();
  drawFrame("replaced");
  EXPECT_TRUE(sameColor(pixel(4, 4), kColorCyan));
  EXPECT_TRUE(sameColor(pixel(kScreenWidth - 4, kScreenHeight - 4), kColorCyan));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlBackgroundTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         apiName);

}  // namespace
}  // namespace platform::test

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace platform::test {
namespace {

TEST(SpriteTest, RegionOfATextureGivesItsUvAndItsPixels) {
  // 8 x 4, each pixel's red its column and green its row (in steps of 1/255).
  Texture2D atlas(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      atlas.setPixel(x, y,
                     Color{static_cast<float>(x) / 255.0f, static_cast<float>(y) / 255.0f, 0, 1});
    }
  }
  Sprite star("star", Ref<Texture2D>(atlas));
  EXPECT_EQ(star.rect, (SpriteRect{0, 0, 8, 4}));
  EXPECT_EQ(star.size, Vec2(8, 4));
  EXPECT_EQ(star.uvRect(), (UvRect{Vec2(0, 0), Vec2(1, 1)}));

  star.rect = SpriteRect{2, 1, 4, 2};
  EXPECT_EQ(star.uvRect(), (UvRect{Vec2(0.25f, 0.25f), Vec2(0.75f, 0.75f)}));
  EXPECT_EQ(star.pixel(0, 0), (Color{2 / 255.0f, 1 / 255.0f, 0, 1}));
  EXPECT_EQ(star.pixel(3, 1), (Color{5 / 255.0f, 2 / 255.0f, 0, 1}));
  // Outside the region, even where the texture goes on.
  EXPECT_EQ(star.pixel(4, 0), kColorClear);
  EXPECT_EQ(star.pixel(0, 2), kColorClear);
  EXPECT_EQ(star.pixel(-1, 0), kColorClear);

  // A region set past the texture reads clear there rather than wrapping round.
  star.rect = SpriteRect{INT_MAX - 1, 0, 4, 4};
  EXPECT_EQ(star.pixel(3, 0), kColorClear);
}

TEST(SpriteTest, WithoutATextureASpriteIsAColour) {
  Sprite plain("StarFull", kColorRed, Vec2(64, 64));
  EXPECT_FALSE(plain.hasTexture());
  EXPECT_EQ(plain.uvRect(), UvRect{});
  EXPECT_EQ(plain.pixel(0, 0), kColorClear);

  auto picture = std::make_unique<Texture2D>(2, 2);
  Sprite shown("shown", Ref<Texture2D>(picture.get()));
  ASSERT_TRUE(shown.hasTexture());
  picture.reset();
  EXPECT_FALSE(shown.hasTexture()) << "a texture that went away leaves a plain colour";
  EXPECT_EQ(shown.uvRect(), UvRect{});
  EXPECT_EQ(shown.pixel(0, 0), kColorClear);
}

}  // namespace
}  // namespace platform::test

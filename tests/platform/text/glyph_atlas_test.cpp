#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/text/detail/GlyphAtlas.h"
#include "tests/platform/text/TextFixture.h"

namespace platform::test {
namespace {

using detail::AtlasSlot;
using detail::GlyphAtlas;
using detail::GlyphBitmap;

// A w x h bitmap whose coverage says where each pixel came from: the row (from the top) in
// the high bits, the column in the low ones.
GlyphBitmap pattern(int w, int h) {
  GlyphBitmap b;
  b.width = w;
  b.height = h;
  b.coverage.resize(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.coverage[y * w + x] = static_cast<std::uint8_t>(1 + y * 16 + x);
  }
  return b;
}

// The coverage the atlas keeps at a bitmap's pixel (x from the left, y from the top).
int keptAt(GlyphAtlas& atlas, const AtlasSlot& s, int x, int y) {
  const Color c = atlas.texture().getPixel(s.x + x, s.y + s.height - 1 - y);
  EXPECT_EQ(c.r, 1.0f);
  return static_cast<int>(c.a * 255.0f + 0.5f);
}

TEST(GlyphAtlas, GrowsKeepingItsGlyphsThenStartsAgainAtItsLargest) {
  GlyphAtlas atlas(32, 64);
  const GlyphBitmap b = pattern(14, 14);
  ASSERT_NE(atlas.add(1, b, true), nullptr);
  const AtlasSlot first = *atlas.find(1);
  EXPECT_EQ(keptAt(atlas, first, 0, 0), 1);
  EXPECT_EQ(keptAt(atlas, first, 13, 0), 14);
  EXPECT_EQ(keptAt(atlas, first, 0, 13), 1 + 13 * 16);
  const std::uint64_t generation = atlas.generation();
  Texture2D* before = &atlas.texture();
  // Two glyphs of 15 pixels with padding fill a 32 side's row; the fifth needs more room.
  for (std::uint64_t key = 2; key <= 4; ++key) ASSERT_NE(atlas.add(key, b, true), nullptr);
  EXPECT_EQ(atlas.side(), 32);
  ASSERT_NE(atlas.add(5, b, true), nullptr);
  EXPECT_EQ(atlas.side(), 64);
  EXPECT_EQ(atlas.generation(), generation + 1);
  EXPECT_NE(&atlas.texture(), before);
  EXPECT_EQ(atlas.texture().width(), 64);
  // The glyphs kept their places and their pixels.
  EXPECT_EQ(atlas.find(1)->x, first.x);
  EXPECT_EQ(atlas.find(1)->y, first.y);
  EXPECT_EQ(keptAt(atlas, *atlas.find(1), 13, 13), 1 + 13 * 16 + 13);
  // 16 fit at 64; the 17th empties the atlas instead of growing it.
  for (std::uint64_t key = 6; key <= 16; ++key) ASSERT_NE(atlas.add(key, b, true), nullptr);
  EXPECT_EQ(atlas.clears(), 0u);
  ASSERT_NE(atlas.add(17, b, true), nullptr);
  EXPECT_EQ(atlas.clears(), 1u);
  EXPECT_EQ(atlas.generation(), generation + 2);
  EXPECT_EQ(atlas.find(1), nullptr);
  EXPECT_NE(atlas.find(17), nullptr);
  // Without leave to empty itself, a full atlas keeps nothing more.
  for (std::uint64_t key = 18; key <= 32; ++key) ASSERT_NE(atlas.add(key, b, false), nullptr);
  EXPECT_EQ(atlas.add(33, b, false), nullptr);
  EXPECT_EQ(atlas.find(33), nullptr);
  EXPECT_EQ(atlas.clears(), 1u);
}

TEST(GlyphAtlas, KeepsEmptyAndOversizedGlyphsAsNothingToDraw) {
  GlyphAtlas atlas(32, 64);
  ASSERT_NE(atlas.add(1, GlyphBitmap{}, true), nullptr);
  EXPECT_TRUE(atlas.find(1)->empty());
  ASSERT_NE(atlas.add(2, pattern(63, 4), true), nullptr);
  EXPECT_TRUE(atlas.find(2)->empty());
  EXPECT_EQ(atlas.side(), 32);
}

TEST(GlyphAtlas, AGivenUpTextureLivesUntilItsFrameIsDrawn) {
  GlyphAtlas atlas(32, 64);
  Ref<Texture2D> old(atlas.texture());
  atlas.clear();
  EXPECT_TRUE(old);
  atlas.apply();  // the frame that gave it up is drawn after this
  EXPECT_TRUE(old);
  atlas.apply();
  EXPECT_FALSE(old);
}

class AtlasUseTest : public TextTest {};

TEST_F(AtlasUseTest, GlyphsAreWrittenWithRowZeroAtTheBottomAndAppliedOnce) {
  const TextLayout out = layOut("T", box(40, 100, 100));
  ASSERT_EQ(out.glyphs.size(), 1u);
  const Rect uv = out.glyphs[0].uv;
  Texture2D& atlas = text.atlas();
  const auto side = static_cast<float>(atlas.width());
  const int x0 = static_cast<int>(uv.min.x * side);
  const int x1 = static_cast<int>(uv.max.x * side);
  auto inked = [&](int y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += atlas.getPixel(x, y).a > 0.5f ? 1 : 0;
    return n;
  };
  // The bar of the T is at the top of its place (v up), the foot of its stem at the bottom.
  const int top = static_cast<int>(uv.max.y * side) - 1;
  const int bottom = static_cast<int>(uv.min.y * side);
  EXPECT_GT(inked(top), 3 * inked(bottom));
  EXPECT_EQ(atlas.filterMode(), FilterMode::Bilinear);
  EXPECT_EQ(atlas.wrapMode(), WrapMode::Clamp);

  const int uploads = atlas.uploadCount();
  text.applyAtlas();
  EXPECT_EQ(atlas.uploadCount(), uploads + 1);
  layOut("T", box(40, 100, 100));
  text.applyAtlas();
  EXPECT_EQ(atlas.uploadCount(), uploads + 1);
}

TEST_F(AtlasUseTest, AGrownAtlasMakesCachedLayoutsLayOutAgain) {
  TextSettings s = box(40, 400, 100);
  s.text = "Lune";
  TextLayoutCache cache;
  const Rect uv = cache.get(text, s).glyphs[0].uv;
  cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 1u);
  const std::uint64_t generation = text.atlasGeneration();
  Ref<Texture2D> first(text.atlas());
  // Large glyphs of many letters overflow a 1024-pixel atlas.
  std::string big = "<size=300>";
  for (char c = 'A'; c <= 'Z'; ++c) big += c;
  for (char c = 'a'; c <= 'z'; ++c) big += c;
  layOut(big + "</size>", box(40, 100000, 100000));
  EXPECT_GT(text.atlasGeneration(), generation);
  EXPECT_GT(text.atlas().width(), 1024);
  EXPECT_TRUE(first);  // still drawn this frame
  const TextLayout& again = cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 2u);
  EXPECT_EQ(again.atlas.get(), &text.atlas());
  // The glyph kept its place; over a larger atlas its uvs shrink.
  const float ratio = 1024.0f / static_cast<float>(text.atlas().width());
  EXPECT_EQ(again.glyphs[0].uv.min, uv.min * ratio);
  EXPECT_EQ(again.glyphs[0].uv.max, uv.max * ratio);
  text.applyAtlas();
  text.applyAtlas();
  EXPECT_FALSE(first);
}

TEST_F(AtlasUseTest, TheCacheLaysOutOnlyWhatChanged) {
  TextSettings s = box(20, 400, 100);
  s.text = "Bonjour";
  TextLayoutCache cache;
  for (int frame = 0; frame < 5; ++frame) cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 1u);
  std::string changing = "Bonjour";
  s.text = changing;  // equal text in another string
  cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 1u);
  s.text = "Bonsoir";
  cache.get(text, s);
  s.alignment = TextAlignment::LowerRight;
  cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 3u);
  text.setFontFolder(kShippedFonts);  // the fonts, and the atlas, start again
  cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 4u);
  // Sizes and spacing that are not numbers are still the same settings next frame.
  s.size = Vec2(std::numeric_limits<float>::quiet_NaN(), 100);
  s.lineSpacing = std::numeric_limits<float>::quiet_NaN();
  for (int frame = 0; frame < 3; ++frame) cache.get(text, s);
  EXPECT_EQ(cache.layouts(), 5u);
}

}  // namespace
}  // namespace platform::test

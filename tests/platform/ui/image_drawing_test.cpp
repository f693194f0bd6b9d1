// How an image's type, fill, slicing and aspect reach its quad, set as scene data sets them.
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace platform::test {
namespace {

class ImageDrawingTest : public DrawingTest {
 protected:
  // An image on its own canvas, 100 x 50 around (200, 100) unless said otherwise.
  Image& image(Vec2 size = {100, 50}) {
    // Each image sits on a canvas named "c". The loops find it by that name and destroy it before
    // the next case, because a second canvas would add its own quad to the overlay.
    return *element(canvas("c"), "image", {200, 100}, size).getComponent<Image>();
  }
  // Goes through the registry by field name, so the conversion from scene data is tested along
  // with the drawing. ASSERT_TRUE returns from this helper only: after a refused value the calling
  // test still runs on.
  void set(Image& target, const char* field, const Value& value) {
    ASSERT_TRUE(engine.registry().setFieldFromData(target, field, value)) << field;
  }
  // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
  // returns a value. With no quad recorded the caller gets a default command to compare against,
  // which avoids indexing an empty list.
  const DrawQuadCommand& onlyQuad() {
    const RecordedCameraFrame& f = overlay();
    EXPECT_EQ(f.quads.size(), 1u);
    static const DrawQuadCommand kNone;
    return f.quads.empty() ? kNone : f.quads[0];
  }
};

TEST_F(ImageDrawingTest, TheFillFieldsReachTheQuad) {
  struct Case {
    const char* type;  // null: not set, as in older scene data
    const char* method;
    int origin;
    bool clockwise;
    float amount;
    // What the quad should carry, which differs from the fields set wherever the type overrides
    // them.
    QuadFill drawn;
  };
  using enum FillMethod;
  // Only a Filled image passes on its method, origin and direction. Simple keeps the amount alone,
  // so Radial90 from origin 2 at 0.4 is drawn as Horizontal from 0 at 0.4, and Sliced is drawn
  // whole, with amount 1. Filled without a method uses Radial360.
  const std::vector<Case> cases = {
      // Scene data that sets only the amount (progress bars) fills from the left.
      {nullptr, nullptr, 0, true, 0.4f, {Horizontal, 0, true, 0.4f}},
      {"Simple", "Radial90", 2, false, 0.4f, {Horizontal, 0, true, 0.4f}},
      {"Sliced", "Vertical", 1, true, 0.4f, {Horizontal, 0, true, 1.0f}},
      {"Filled", nullptr, 0, true, 0.5f, {Radial360, 0, true, 0.5f}},
      {"Filled", "Horizontal", 1, true, 0.3f, {Horizontal, 1, true, 0.3f}},
      {"Filled", "Vertical", 1, false, 0.6f, {Vertical, 1, false, 0.6f}},
      {"Filled", "Radial90", 3, false, 0.25f, {Radial90, 3, false, 0.25f}},
      {"Filled", "Radial180", 2, true, 0.7f, {Radial180, 2, true, 0.7f}},
      {"Filled", "Radial360", 1, false, 0.75f, {Radial360, 1, false, 0.75f}},
      // An origin past what the method has starts from its first one.
      {"Filled", "Vertical", 3, true, 0.5f, {Vertical, 0, true, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type ? c.type : "-") + " " + (c.method ? c.method : "-"));
    Image& i = image();
    // A null name skips the call, so the image keeps its default for that field.
    if (c.type != nullptr) set(i, "type", Value(std::string(c.type)));
    if (c.method != nullptr) set(i, "fillMethod", Value(std::string(c.method)));
    set(i, "fillOrigin", Value(c.origin));
    set(i, "fillClockwise", Value(c.clockwise));
    set(i, "fillAmount", Value(c.amount));
    const QuadFill& f = onlyQuad().fill;
    EXPECT_EQ(f.method, c.drawn.method);
    EXPECT_EQ(f.origin, c.drawn.origin);
    EXPECT_EQ(f.clockwise, c.drawn.clockwise);
    EXPECT_FLOAT_EQ(f.amount, c.drawn.amount);
    // Destroyed at once, so that the next overlay holds the next case's quad and nothing else.
    lesson().destroyImmediate(*lesson().find("c"));
  }

  Image& i = image();
  const Registry& registry = engine.registry();
  EXPECT_FALSE(registry.setFieldFromData(i, "type", Value(std::string("Tiled"))));
  EXPECT_FALSE(registry.setFieldFromData(i, "fillMethod", Value(std::string("Spiral"))));
  // Origins are checked against 0..3 whatever the method is. That is why 3 with Vertical is
  // accepted above and only drawn as 0, while 4 and -1 are refused here and leave the field at 0.
  EXPECT_FALSE(registry.setFieldFromData(i, "fillOrigin", Value(4)));
  EXPECT_FALSE(registry.setFieldFromData(i, "fillOrigin", Value(-1)));
  EXPECT_EQ(i.fillOrigin, 0);
  // A filled image at nothing draws nothing, whatever its method.
  i.type = ImageType::Filled;
  i.setFillAmount(0);
  EXPECT_TRUE(overlay().quads.empty());
}

// A border is given in sprite pixels and reaches the quad twice: divided by the quad's size for
// the corners, and by the region's size for the texture. On 100 x 50 the left 4 becomes 4 / 100 =
// 0.04 and the bottom 8 becomes 8 / 50 = 0.16.
TEST_F(ImageDrawingTest, SlicedBordersAreFractionsOfTheQuadAndOfTheRegion) {
  Texture2D atlas(64, 64);
  Sprite framed("framed", Ref(atlas));
  // In the 64 x 64 atlas this covers 16..48 across and 0..32 up, hence the uv from (0.25, 0) to
  // (0.75, 0.5) expected below.
  framed.rect = SpriteRect{16, 0, 32, 32};
  framed.border = Vec4(4, 8, 12, 2);  // left, bottom, right, top
  Sprite plain("plain", Ref(atlas));
  struct Case {
    const char* name;
    Sprite* sprite;
    const char* type;
    Vec2 size;
    Vec4 border;
  };
  // Each axis shrinks on its own. When 8 wide, left and right become 2 and 6, giving 0.25 and
  // 0.75; a height of 50 has room for 8 and 2, so those stay unscaled.
  const std::vector<Case> cases = {
      {"fits", &framed, "Sliced", {100, 50}, {0.04f, 0.16f, 0.12f, 0.04f}},
      // 16 across an 8-wide quad and 10 up a 5-high one: both pairs shrink by half.
      {"too small", &framed, "Sliced", {8, 5}, {0.25f, 0.8f, 0.75f, 0.2f}},
      {"too narrow only", &framed, "Sliced", {8, 50}, {0.25f, 0.16f, 0.75f, 0.04f}},
      {"simple", &framed, "Simple", {100, 50}, {0, 0, 0, 0}},
      {"no border", &plain, "Sliced", {100, 50}, {0, 0, 0, 0}},
      {"no sprite", nullptr, "Sliced", {100, 50}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& i = image(c.size);
    if (c.sprite != nullptr) i.sprite = Ref(*c.sprite);
    set(i, "type", Value(std::string(c.type)));
    const DrawQuadCommand& q = onlyQuad();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(q.slice.border[k], c.border[k], 1e-5f) << k;
    // An expected border of zero marks the cases that must not be sliced at all, in the quad or in
    // the texture.
    if (c.border == Vec4(0.0f)) {
      EXPECT_FALSE(q.slice.sliced());
      EXPECT_EQ(q.slice.uvBorder, Vec4(0.0f));
    } else {
      // Of the region, whatever the quad's size.
      const Vec4 uv(4 / 32.0f, 8 / 32.0f, 12 / 32.0f, 2 / 32.0f);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(q.slice.uvBorder[k], uv[k], 1e-6f) << k;
      EXPECT_EQ(q.uv, (Rect{{0.25f, 0}, {0.75f, 0.5f}}));
    }
    lesson().destroyImmediate(*lesson().find("c"));
  }
}

// The sprite is twice as wide as high, so the largest fit in 100 x 100 and in 200 x 50 is the same
// 100 x 50 around (200, 100). Sliced images ignore the flag, and a sprite of size zero has no
// aspect to keep, so both fill the whole rectangle.
TEST_F(ImageDrawingTest, PreserveAspectShrinksTheQuadToTheSpriteCentred) {
  Sprite wide("wide", kColorWhite, {64, 32});
  Sprite unsized("unsized", kColorWhite, {0, 0});
  struct Case {
    const char* name;
    Sprite* sprite;
    ImageType type;
    bool preserve;
    Vec2 size;
    Vec2 min;
    Vec2 max;
  };
  const std::vector<Case> cases = {
      {"taller than the sprite", &wide, ImageType::Simple, true, {100, 100}, {150, 75}, {250, 125}},
      {"wider than the sprite", &wide, ImageType::Simple, true, {200, 50}, {150, 75}, {250, 125}},
      {"filled", &wide, ImageType::Filled, true, {100, 100}, {150, 75}, {250, 125}},
      {"not asked", &wide, ImageType::Simple, false, {100, 100}, {150, 50}, {250, 150}},
      {"sliced", &wide, ImageType::Sliced, true, {100, 100}, {150, 50}, {250, 150}},
      {"size unknown", &unsized, ImageType::Simple, true, {100, 100}, {150, 50}, {250, 150}},
      {"no sprite", nullptr, ImageType::Simple, true, {100, 100}, {150, 50}, {250, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& i = image(c.size);
    if (c.sprite != nullptr) i.sprite = Ref(*c.sprite);
    i.type = c.type;
    set(i, "preserveAspect", Value(c.preserve));
    expectCorners(onlyQuad().place, box(c.min, c.max));
    lesson().destroyImmediate(*lesson().find("c"));
  }
}

}  // namespace
}  // namespace platform::test

// Labels as scene data sets them and as the devices receive them: their settings, their layout
// from the text service through the label's cache, and where the glyphs land.
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/render/RenderCommandWriter.h"
#include "platform/text/TextSystem.h"
#include "platform/ui/CanvasDrawing.h"
#include "platform/ui/Text.h"

namespace platform::test {
namespace {

class TextDrawingTest : public DrawingTest {
 protected:
  TextSystem& textSystem() { return *engine.service<TextSystem>(); }
  Text& label(const std::string& text, Vec2 centre = {200, 100}, Vec2 size = {300, 60}) {
    SceneObject& o = element(canvas("c"), "label", centre, size);
    o.getComponent<Image>()->setEnabled(false);
    Text& t = o.addComponent<Text>();
    t.text = text;
    return t;
  }
  const DrawGlyphRunCommand& onlyRun() {
    const RecordedCameraFrame& f = overlay();
    EXPECT_EQ(f.glyphRuns().size(), 1u);
    static const DrawGlyphRunCommand kNone;
    return f.glyphRuns().empty() ? kNone : f.glyphRuns()[0];
  }
};

TEST_F(TextDrawingTest, SceneDataSetsEveryLabelSetting) {
  EXPECT_EQ(fieldsOf("Text"),
            (std::vector<std::string>{"text", "fontSize", "color", "raycastTarget", "font",
                                      "fontStyle", "alignment", "lineSpacing", "supportRichText",
                                      "horizontalOverflow", "verticalOverflow"}));
  Text& t = label("Bonjour");
  // Labels were all drawn centred before they had an alignment, and scenes rely on it.
  EXPECT_EQ(t.alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(t.settings({1, 1}).style, FontStyle::Normal);
  const Registry& registry = engine.registry();
  const std::vector<std::pair<const char*, Value>> fields = {
      {"font", Value(std::string("DejaVu Serif"))},
      {"fontStyle", Value(std::string("BoldAndItalic"))},
      {"alignment", Value(std::string("LowerRight"))},
      {"lineSpacing", Value(1.5f)},
      {"supportRichText", Value(false)},
      {"horizontalOverflow", Value(std::string("Overflow"))},
      {"verticalOverflow", Value(std::string("Overflow"))},
  };
  for (const auto& [name, value] : fields) {
    EXPECT_TRUE(registry.setFieldFromData(t, name, value)) << name;
  }
  const TextSettings s = t.settings({300, 60});
  EXPECT_EQ(s.text, "Bonjour");
  EXPECT_EQ(s.font, "DejaVu Serif");
  EXPECT_EQ(s.style, FontStyle::BoldAndItalic);
  EXPECT_EQ(s.alignment, TextAlignment::LowerRight);
  EXPECT_FLOAT_EQ(s.lineSpacing, 1.5f);
  EXPECT_FALSE(s.richText);
  EXPECT_EQ(s.horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(s.verticalOverflow, VerticalWrapMode::Overflow);
  EXPECT_EQ(s.size, Vec2(300, 60));
  const DrawGlyphRunCommand& run = onlyRun();
  EXPECT_EQ(run.font, "DejaVu Serif");
  EXPECT_EQ(run.alignment, TextAlignment::LowerRight);

  for (const char* bad : {"Centre", "middleCenter", ""}) {
    EXPECT_FALSE(registry.setFieldFromData(t, "alignment", Value(std::string(bad)))) << bad;
  }
  EXPECT_FALSE(registry.setFieldFromData(t, "fontStyle", Value(std::string("Heavy"))));
  EXPECT_FALSE(registry.setFieldFromData(t, "horizontalOverflow", Value(std::string("Clip"))));
  EXPECT_EQ(t.alignment, TextAlignment::LowerRight);
}

TEST_F(TextDrawingTest, TheRunCarriesTheCachedLayoutAndIsLaidOutOnlyWhenSomethingChanged) {
  Text& t = label("Le cœur <color=#FF000080>bat</color>");
  t.fontSize = 20;
  SceneObject& holder = *t.sceneObject().parent();
  CanvasGroup& group = holder.addComponent<CanvasGroup>();
  group.setAlpha(0.5f);
  const DrawGlyphRunCommand& run = onlyRun();
  const TextLayout& layout = t.layoutCache().get(textSystem(), t.settings({300, 60}));
  EXPECT_EQ(t.layoutCache().layouts(), 1u);
  EXPECT_EQ(run.atlas.get(), &textSystem().atlas());
  EXPECT_EQ(run.atlas.get(), layout.atlas.get());
  EXPECT_FALSE(run.glyphs.empty());
  ASSERT_EQ(run.glyphs.size(), layout.glyphs.size());
  EXPECT_EQ(run.glyphBounds, layout.bounds);
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    EXPECT_EQ(run.glyphs[i].rect, layout.glyphs[i].rect);
    EXPECT_EQ(run.glyphs[i].uv, layout.glyphs[i].uv);
    // A glyph of its own colour takes the label's opacity, here the group's half.
    const float alpha =
        layout.glyphs[i].ownColor ? layout.glyphs[i].color.a * 0.5f : layout.glyphs[i].color.a;
    EXPECT_FLOAT_EQ(run.glyphs[i].color.a, alpha);
  }
  EXPECT_FLOAT_EQ(run.color.a, 0.5f);

  // Steady frames lay nothing out again and keep the run's storage.
  const GlyphQuad* storage = run.glyphs.data();
  frames(3);
  EXPECT_EQ(t.layoutCache().layouts(), 1u);
  EXPECT_EQ(onlyRun().glyphs.data(), storage);
  // Moving the label or fading it changes nothing of its layout, unlike a new size or text.
  t.transform().setPosition(Vec3(400, 300, 0));
  group.setAlpha(0.8f);
  frames(1);
  EXPECT_EQ(t.layoutCache().layouts(), 1u);
  t.getComponent<RectTransform>()->size = Vec2(200, 60);
  frames(1);
  EXPECT_EQ(t.layoutCache().layouts(), 2u);
  t.text = "Le cœur";
  frames(1);
  EXPECT_EQ(t.layoutCache().layouts(), 3u);
  t.fontStyle = FontStyle::Bold;
  frames(1);
  EXPECT_EQ(t.layoutCache().layouts(), 4u);
}

TEST_F(TextDrawingTest, TheRunsAxesAreTheLabelsInCanvasSpace) {
  struct Case {
    const char* name;
    Vec3 scale;
    float turn;  // degrees about the view axis
    Vec2 right;
    Vec2 up;
  };
  const std::vector<Case> cases = {
      {"plain", {1, 1, 1}, 0, {1, 0}, {0, 1}},
      {"scaled", {2, 0.5f, 1}, 0, {2, 0}, {0, 0.5f}},
      {"turned", {1, 1, 1}, 90, {0, 1}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text& t = label("Soleil", {200, 100}, {100, 40});
    t.transform().setLocalScale(c.scale);
    t.transform().setLocalRotation(angleAxis(c.turn, kVec3Forward));
    const DrawGlyphRunCommand& run = onlyRun();
    // A turn either way about the view axis; its sense is the math module's business.
    EXPECT_NEAR(std::abs(run.right.x), std::abs(c.right.x), 1e-5f);
    EXPECT_NEAR(std::abs(run.right.y), std::abs(c.right.y), 1e-5f);
    EXPECT_NEAR(std::abs(run.up.x), std::abs(c.up.x), 1e-5f);
    EXPECT_NEAR(std::abs(run.up.y), std::abs(c.up.y), 1e-5f);
    // Label space starts at the rectangle's bottom-left corner.
    const Vec2 top = run.place.corners[0] + 40.0f * run.up;
    EXPECT_NEAR(glm::length(top - run.place.corners[1]), 0, 1e-3f);
    lesson().destroyImmediate(*lesson().find("c"));
  }
}

// An engine without the text service still draws a run for each label: what it says, no glyphs.
TEST(TextDrawingWithoutAService, ARunStillSaysWhatItShows) {
  CodeSceneSource source;
  source.add("s", [](Scene& s) {
    SceneObject& root = s.createObject("c");
    root.addComponent<Canvas>();
    SceneObject& o = s.createObject("label", &root.transform());
    o.addComponent<RectTransform>();
    o.addComponent<Text>().text = "Sans police";
  });
  EngineConfig config;
  config.sceneSource = &source;
  config.buildList = {"s"};
  Engine engine(config);
  engine.scenes().loadScene(std::string_view("s"), LoadSceneMode::Single);
  engine.step();
  ASSERT_EQ(engine.service<TextSystem>(), nullptr);
  CanvasDrawing drawing(engine);
  std::vector<RenderCommand> commands;
  RenderCommandWriter out(commands);
  drawing.beginDrawing();
  ASSERT_TRUE(drawing.drawOverlay(out));
  out.finish();
  ASSERT_EQ(commands.size(), 1u);
  const auto* run = std::get_if<DrawGlyphRunCommand>(&commands[0]);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->text, "Sans police");
  EXPECT_TRUE(run->glyphs.empty());
  EXPECT_FALSE(run->atlas);
}

}  // namespace
}  // namespace platform::test

/*
 * Checks the state that controls keep rather than what they draw. Values go in through setters or,
 * as scene data would, through the registry, and are read back from the component. Buttons are
 * clicked by a direct call, without pointer input. The layout tests step a frame between a change
 * and its check, because positions and heights are worked out during the step.
 */
#include "UiFixture.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform::test {
namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, FadablesShowTheirOpacity) {
  SceneObject& o = lesson().createObject("o");
  Image& image = o.addComponent<Image>();
  Text& text = o.addComponent<Text>();
  CanvasGroup& group = o.addComponent<CanvasGroup>();
  // Goes through the shared base: image and text keep the opacity in their colour's alpha, while
  // the group has a value of its own.
  for (Fadable* f : std::vector<Fadable*>{&image, &text, &group}) f->setAlpha(0.25f);
  EXPECT_FLOAT_EQ(image.color.a, 0.25f);
  EXPECT_FLOAT_EQ(text.color.a, 0.25f);
  EXPECT_FLOAT_EQ(group.alpha(), 0.25f);
  group.setAlpha(-0.1f);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
}

TEST_F(ControlsTest, FillAmountStaysWithinAFullBar) {
  Image& image = host<Image>();
  const std::vector<std::pair<float, float>> cases = {{0.5f, 0.5f}, {1.004f, 1}, {-1, 0}};
  for (auto [set, expected] : cases) {
    image.setFillAmount(set);
    EXPECT_FLOAT_EQ(image.fillAmount(), expected) << set;
  }
  // NaN compares false with everything, so a clamp made of plain comparisons could let it through;
  // it has to end as an empty bar.
  image.setFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(image.fillAmount(), 0);
}

TEST_F(ControlsTest, SceneDataBindsClicksAndSetsFieldsVerbatim) {
  Registry& registry = engine.registry();
  Button& b = host<Button>();
  SceneObject& legend = lesson().createObject("legend");
  Text& label = legend.addComponent<Text>();
  // Already shaped, in visual order: must come back byte for byte.
  const std::string shaped = "\xef\xbb\xb7\xef\xba\x8e\xef\xbb\xa3 \xef\xba\x91";
  ASSERT_TRUE(registry.setFieldFromData(label, "text", Value(shaped)));
  // The data is a list of bindings, each a target and the name of an operation. An unknown name is
  // accepted here and only matters at the click.
  ASSERT_TRUE(registry.setFieldFromData(
      b, "onClick",
      Value(Value::List{Value(Value::List{Value(Ref<Object>(label)), Value("NoSuchOp")})})));
  int runTime = 0;
  b.onClick.addListener([&] { ++runTime; });
  b.click();
  EXPECT_EQ(label.text, shaped);
  EXPECT_EQ(runTime, 1);  // a bad binding is reported, the rest still runs
  for (const char* type :
       {"Canvas", "CanvasGroup", "Image", "Text", "Button", "Slider", "Scrollbar", "ScrollView",
        "VerticalLayoutGroup", "RectTransform", "Sprite"}) {
    EXPECT_NE(registry.find(type), nullptr) << type;
  }
}

TEST_F(ControlsTest, ImagesReferToSprites) {
  Sprite normal("normal", kColorWhite, {64, 64});
  Image& image = host<Image>();
  ASSERT_TRUE(engine.registry().setFieldFromData(image, "sprite", Value(Ref<Object>(normal))));
  EXPECT_EQ(image.sprite.get(), &normal);
  // The reference must point to the field's type: an image is refused where a sprite is wanted.
  EXPECT_FALSE(engine.registry().setFieldFromData(image, "sprite", Value(Ref<Object>(image))));
}

TEST_F(ControlsTest, AVerticalLayoutStacksActiveChildrenFromTheTop) {
  SceneObject& list = element(canvas("Canvas"), "list", {0, 0}, {200, 300});
  VerticalLayoutGroup& layout = list.addComponent<VerticalLayoutGroup>();
  layout.spacing = 10;
  layout.padding = 5;
  SceneObject& a = element(list, "a", {0, 0}, {100, 50});
  SceneObject& hidden = element(list, "hidden", {0, 0}, {100, 50});
  SceneObject& b = element(list, "b", {0, 0}, {80, 40});
  b.getComponent<RectTransform>()->pivot = {0, 1};
  hidden.setActive(false);
  frames(1);
  // The list's top is at 150 from its centre. Less the padding of 5 and half of a's height, a is
  // centred at 120.
  EXPECT_EQ(a.getComponent<RectTransform>()->anchoredPosition(), Vec2(0, 120));
  // a ends at 95 and the spacing of 10 brings b's top to 85; the hidden child takes no room. With
  // its pivot at the top left, b is placed by that corner, so centring its width of 80 gives x
  // -40.
  EXPECT_EQ(b.getComponent<RectTransform>()->anchoredPosition(), Vec2(-40, 85));
  // Once disabled, the layout must leave a position set by hand alone.
  layout.setEnabled(false);
  a.transform().setLocalPosition({347, 0, 0});
  frames(1);
  EXPECT_EQ(a.transform().localPosition().x, 347);
}

TEST_F(ControlsTest, AFittingLayoutTakesTheHeightOfItsChildren) {
  SceneObject& list = element(canvas("Canvas"), "list", {0, 0}, {200, 30});
  list.getComponent<RectTransform>()->pivot = {0.5f, 1};
  VerticalLayoutGroup& layout = list.addComponent<VerticalLayoutGroup>();
  layout.spacing = 10;
  layout.padding = 5;
  layout.fitHeight = true;
  SceneObject& a = element(list, "a", {0, 0}, {100, 50});
  SceneObject& b = element(list, "b", {0, 0}, {100, 40});
  // A child counts with its scaled height: 40 x 0.5 adds 20 to the list.
  b.transform().setLocalScale({0.5f, 0.5f, 1});
  element(list, "hidden", {0, 0}, {100, 500}).setActive(false);
  frames(1);
  EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size.y, 5 + 50 + 10 + 20 + 5);
  EXPECT_EQ(a.getComponent<RectTransform>()->anchoredPosition(), Vec2(0, -30));  // top stays put
  b.setActive(false);
  frames(1);
  // Without b its spacing goes too, leaving 5 + 50 + 5.
  EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size.y, 60);
  layout.bottomSpace = 200;  // room below the last item; the items stay where they were
  frames(1);
  EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size.y, 260);
  EXPECT_EQ(a.getComponent<RectTransform>()->anchoredPosition(), Vec2(0, -30));
}

}  // namespace
}  // namespace platform::test

/*
 * Checks the values of sliders, scrollbars and scroll views: how they are limited, when a change
 * is announced, and how a finger's position becomes a value. SliderTest listens to one slider and
 * collects what it announces, so a test can tell a silent change from an announced one. The scroll
 * tests join a bar to a view and follow the link both ways, from the bar to the content and from
 * the content back to the bar.
 */
#include "platform/ui/Slider.h"
#include "UiFixture.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform::test {
namespace {

class SliderTest : public UiTest {
 protected:
  Slider& slider = host<Slider>();
  std::vector<float> changes;
  SliderTest() {
    // Collects the announced values in order, whether a new value or a new range caused them.
    slider.onValueChanged.addListener([this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float expected;
  };
  const std::vector<Case> cases = {
      {"inside", 0, 30, false, 13.5f, 13.5f},
      {"below", 0, 30, false, -2, 0},
      {"above", 0, 30, false, 31, 30},
      {"whole rounds", 0, 30, true, 13.6f, 14},
      {"whole clamps first", 0, 30, true, 40, 30},
      {"negative range", -5, -1, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one slider, so each first gets a wide range without rounding and a value of
    // -100, whatever the case before left behind.
    slider.setWholeNumbers(false);
    slider.setMinValue(-100);
    slider.setMaxValue(100);
    slider.setValueWithoutNotify(-100);
    slider.setMinValue(c.min);
    slider.setMaxValue(c.max);
    slider.setWholeNumbers(c.whole);
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
  }
}

TEST_F(SliderTest, ValueChangedIsRaisedOnlyWhenTheValueChanges) {
  slider.setMaxValue(10);
  slider.setValue(4);
  slider.setValue(4);
  slider.setValue(12);  // clamps to 10
  slider.setValue(15);  // still 10: no change
  // NaN is unequal even to itself, so a plain comparison with the old value would take it for a
  // change. It must announce nothing.
  slider.setValue(std::numeric_limits<float>::quiet_NaN());
  slider.setValueWithoutNotify(2);
  EXPECT_EQ(changes, (std::vector<float>{4, 10}));
  EXPECT_FLOAT_EQ(slider.value(), 2);
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndSaysSo) {
  slider.setMaxValue(10);
  slider.setValue(8);
  // The value 8 no longer fits and is moved to 5, which listeners hear of although nobody set the
  // value.
  slider.setMaxValue(5);
  EXPECT_FLOAT_EQ(slider.value(), 5);
  EXPECT_EQ(changes, (std::vector<float>{8, 5}));
}

TEST_F(SliderTest, SceneDataSetsTheValueAndBindsItsChanges) {
  Slider& other = slider.sceneObject().addComponent<Slider>();
  Registry& registry = engine.registry();
  // The range comes before the value, because the default of 0..1 has no room for 12.5.
  ASSERT_TRUE(registry.setFieldFromData(slider, "maxValue", Value(30)));
  // The listener is given as target, method name, argument and flag. `other` ends at 1 and not 0,
  // so it was passed the slider's 12.5, limited to its own range, and not the 0 listed here.
  ASSERT_TRUE(registry.setFieldFromData(
      slider, "onValueChanged",
      Value(Value::List{Value(
          Value::List{Value(Ref<Object>(other)), Value("SetValue"), Value(0.0f), Value(true)})})));
  ASSERT_TRUE(registry.setFieldFromData(slider, "value", Value(12.5f)));
  EXPECT_FLOAT_EQ(slider.value(), 12.5f);
  EXPECT_FLOAT_EQ(other.value(), 1.0f);  // its own range is 0..1
}

TEST_F(SliderTest, DraggingAlongTheSliderSetsTheValue) {
  SceneObject& root = canvas("Canvas");
  SceneObject& o = element(root, "slider", {200, 100}, {200, 20});
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(30);
  // The slider covers 100..300, so 150 is a quarter along and gives 30 × 0.25 = 7.5. The press
  // alone sets the value, before any movement.
  script().pressTouch(0, {150, 100});  // a quarter along
  frames(1);
  EXPECT_FLOAT_EQ(s.value(), 7.5f);
  script().moveTouch(0, {400, 140});  // past the end, off the control
  frames(1);
  EXPECT_FLOAT_EQ(s.value(), 30);
  // Switched off while the finger is still down: the move back to the start would otherwise give
  // 0.
  s.interactable = false;
  script().moveTouch(0, {100, 100});
  frames(1);
  EXPECT_FLOAT_EQ(s.value(), 30);
}

using ScrollTest = UiTest;

TEST_F(ScrollTest, TheBarAndDraggingScrollTheContent) {
  SceneObject& root = canvas("Canvas");
  SceneObject& view = element(root, "view", {200, 200}, {200, 100});
  SceneObject& content = element(view, "content", {0, 0}, {600, 100});
  // Both are centred, so the content moves right by half the difference in width, (600 - 200) / 2
  // = 200, to start at the view's left edge.
  content.transform().setLocalPosition({200, 0, 0});  // left edges lined up
  Scrollbar& bar = lesson().createObject("bar").addComponent<Scrollbar>();
  ScrollView& scroll = view.addComponent<ScrollView>();
  scroll.content = content.getComponent<RectTransform>();
  scroll.horizontalScrollbar = bar;
  scroll.vertical = false;
  frames(1);

  // Half of the 400 spare pixels is 200, which takes the content from 200 to 0.
  bar.setValue(0.5f);  // 400 spare pixels
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.5f);
  EXPECT_FLOAT_EQ(content.transform().localPosition().x, 0);

  script().pressTouch(0, {200, 200});
  frames(1);
  // A move of 100 out of 400 spare pixels adds a quarter, from 0.5 to 0.75, and the bar follows.
  script().moveTouch(0, {100, 200});  // content moves left: further right is shown
  frames(1);
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.75f);
  EXPECT_FLOAT_EQ(bar.value(), 0.75f);
  EXPECT_FLOAT_EQ(content.transform().localPosition().x, -100);

  scroll.setEnabled(false);
  // A disabled view no longer follows its bar, so it stays at 0.75.
  bar.setValue(0);
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.75f);
  scroll.setVerticalNormalizedPosition(3);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

// A list read from the top: bar value 0 shows the first item, and the view keeps showing
// the same end when the list grows.
TEST_F(ScrollTest, ATopToBottomBarStartsAtTheTopAndFollowsAGrowingList) {
  SceneObject& root = canvas("Canvas");
  SceneObject& view = element(root, "view", {200, 200}, {100, 100});
  SceneObject& list = element(view, "list", {0, 0}, {100, 100});
  // With the pivot on the top edge the list grows downwards, and its local y is the height of its
  // top.
  list.getComponent<RectTransform>()->pivot = {0.5f, 1};
  list.transform().setLocalPosition({0, 50, 0});  // top edges lined up
  VerticalLayoutGroup& layout = list.addComponent<VerticalLayoutGroup>();
  layout.fitHeight = true;
  for (const char* name : {"a", "b", "c"}) element(list, name, {0, 0}, {100, 100});
  Scrollbar& bar = lesson().createObject("bar").addComponent<Scrollbar>();
  bar.direction = ScrollbarDirection::TopToBottom;
  ScrollView& scroll = view.addComponent<ScrollView>();
  scroll.content = list.getComponent<RectTransform>();
  scroll.verticalScrollbar = bar;
  scroll.horizontal = false;
  // The layout has to size the list to its three items before the view can work out how much there
  // is to scroll.
  frames(2);

  EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size.y, 300);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);  // the top
  EXPECT_FLOAT_EQ(list.transform().localPosition().y, 50);

  // The list is 200 higher than the view, so showing its end moves it from 50 to 250. The bar runs
  // from the top, so its 1 is the view's 0.
  bar.setValue(1);  // the last item
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
  EXPECT_FLOAT_EQ(list.transform().localPosition().y, 250);

  // A fourth item makes the spare height 300. Staying at the end therefore means moving on to 50 +
  // 300 = 350, where keeping the old position would have left the new item out of sight.
  element(list, "d", {0, 0}, {100, 100});
  frames(2);
  EXPECT_FLOAT_EQ(list.getComponent<RectTransform>()->size.y, 400);
  EXPECT_FLOAT_EQ(list.transform().localPosition().y, 350);  // still at the bottom end

  scroll.setVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(bar.value(), 0.75f);
}

}  // namespace
}  // namespace platform::test

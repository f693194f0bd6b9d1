/*
 * Checks that ShowLegend flips the active state of the objects a legend component refers to, one
 * for legend_text and a list for legend_text_multiple. The tests build objects in the fixture's
 * scene, put references to them into the Legend field and invoke the method by name through call.
 * No test here steps the engine, so the states compared come from the calls alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lessons/labels/legend_text.h"
#include "app/lessons/labels/legend_text_multiple.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

class LegendTest : public GuideTest {};

TEST_F(LegendTest, TypesCarryTheirFieldsAndOperationForSceneData) {
  EXPECT_EQ(fieldsOf("legend_text"), (std::vector<std::string>{"Legend"}));
  EXPECT_EQ(fieldsOf("legend_text_multiple"), (std::vector<std::string>{"Legend"}));
  for (const char* type : {"legend_text", "legend_text_multiple"}) {
    const platform::TypeInfo* info = engine.registry().find(type);
    ASSERT_NE(info, nullptr) << type;
    EXPECT_NE(info->operation("ShowLegend"), nullptr) << type;
  }
}

TEST_F(LegendTest, ShowLegendInvertsTheLegendAndTwoCallsRestoreIt) {
  for (const bool shownAtFirst : {true, false}) {
    SCOPED_TRACE(shownAtFirst);
    platform::SceneObject& legend = object("Legend");
    legend.setActive(shownAtFirst);
    auto& toggle = object("Button").addComponent<legend_text>();
    toggle.Legend = platform::Ref<platform::SceneObject>(&legend);
    call(toggle, "ShowLegend");
    EXPECT_EQ(legend.activeSelf(), !shownAtFirst);
    call(toggle, "ShowLegend");
    EXPECT_EQ(legend.activeSelf(), shownAtFirst);
  }
}

TEST_F(LegendTest, AMissingLegendIsIgnored) {
  auto& toggle = object("Button").addComponent<legend_text>();
  // Legend is still unassigned at this call; the second call below covers a reference whose object
  // has since been destroyed.
  call(toggle, "ShowLegend");
  platform::SceneObject& gone = object("Gone");
  toggle.Legend = platform::Ref<platform::SceneObject>(&gone);
  scene->destroyImmediate(gone);
  call(toggle, "ShowLegend");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LegendTest, EachLegendOfAListIsInvertedOnItsOwn) {
  platform::SceneObject& shown = object("Shown");
  platform::SceneObject& hidden = object("Hidden");
  platform::SceneObject& gone = object("Gone");
  hidden.setActive(false);
  auto& toggle = object("Button").addComponent<legend_text_multiple>();
  toggle.Legend = {
      platform::Ref<platform::SceneObject>(&shown), platform::Ref<platform::SceneObject>(),
      platform::Ref<platform::SceneObject>(&gone), platform::Ref<platform::SceneObject>(&hidden)};
  // Destroying the third entry after the list is filled leaves a dead reference beside the default
  // one in second place. Hidden comes last, so its flips show that the walk carries on past both.
  scene->destroyImmediate(gone);

  // They swap on each call rather than being brought into line.
  const std::vector<std::pair<bool, bool>> expected{{false, true}, {true, false}, {false, true}};
  for (const auto& [shownActive, hiddenActive] : expected) {
    call(toggle, "ShowLegend");
    EXPECT_EQ(shown.activeSelf(), shownActive);
    EXPECT_EQ(hidden.activeSelf(), hiddenActive);
  }
}

}  // namespace
}  // namespace app::test

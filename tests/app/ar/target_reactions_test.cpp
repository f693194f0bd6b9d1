/*
 * Checks two components that react to the tracker in their own way. TablePeriodiqueTrackable
 * raises scene events on found and lost in place of the default showing and hiding, which a plain
 * TrackingHandler in the same scene demonstrates for comparison. Scripted finds and losses are
 * queued first and take effect on the next engine step. The last test covers multimarkertest,
 * which adds a data set to the object tracker when it starts.
 */
#include <gtest/gtest.h>

#include "app/ar/TablePeriodiqueTrackable.h"
#include "app/ar/multimarkertest.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/app/ar/ArFixture.h"

namespace app::test {
namespace {

class TargetReactionsTest : public ArTest {
 protected:
  TargetReactionsTest() {
    // Default handling switches the listed component types, so the enabled state of a MeshRenderer
    // shows whether it ran.
    engine.service<platform::Tracker>()->setContentTypes({"MeshRenderer"});
    // The periodic table: its model starts hidden; the scene events show and hide the
    // table's panel, and a plain target beside it shows what the default handling does.
    source.add("table", [](platform::Scene& s) {
      platform::SceneObject& page = s.createObject("TablePage");
      page.addComponent<platform::ImageTarget>().setTargetName("Table");
      page.addComponent<TablePeriodiqueTrackable>();
      platform::SceneObject& model = s.createObject("Model", &page.transform());
      model.addComponent<platform::MeshRenderer>().setEnabled(false);
      // Starts inactive, so it can become active only if a listener acts.
      s.createObject("Panel", &page.transform()).setActive(false);

      platform::SceneObject& plain = s.createObject("PlainPage");
      plain.addComponent<platform::ImageTarget>().setTargetName("Plain");
      plain.addComponent<platform::TrackingHandler>();
      s.createObject("Model", &plain.transform())
          .addComponent<platform::MeshRenderer>()
          .setEnabled(false);
    });
  }

  platform::Scene& table() { return open("table", platform::LoadSceneMode::Additive); }
  // Looks the model up by path, since both pages have a child named Model.
  static platform::MeshRenderer& model(platform::Scene& s, const char* page) {
    return *s.find(std::string(page) + "/Model")->getComponent<platform::MeshRenderer>();
  }
};

TEST_F(TargetReactionsTest, PeriodicTableRaisesItsEventsInsteadOfShowingAndHiding) {
  platform::Scene& s = table();
  auto& handler = *s.find("TablePage")->getComponent<TablePeriodiqueTrackable>();
  platform::SceneObject& panel = *s.find("TablePage/Panel");
  int found = 0;
  int lost = 0;
  handler.onTargetFound.addListener([&] {
    ++found;
    panel.setActive(true);
  });
  // Only counts, so nothing in the test hides the panel again when the target is lost.
  handler.onTargetLost.addListener([&] { ++lost; });

  script().find("Table");
  script().find("Plain");
  engine.step();
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(model(s, "TablePage").enabled());  // no default showing
  EXPECT_TRUE(model(s, "PlainPage").enabled());   // beside a target that has it

  script().lose("Table");
  script().lose("Plain");
  engine.step();
  EXPECT_EQ(lost, 1);
  // Content stays as the events left it: the panel stays shown, nothing is hidden.
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(model(s, "PlainPage").enabled());
  // Enabled by hand because a hidden model could not reveal an unwanted hide. The find and lose
  // that follow share one step, and both must still be delivered, taking each count from 1 to 2.
  model(s, "TablePage").setEnabled(true);
  script().find("Table");
  script().lose("Table");
  engine.step();
  EXPECT_TRUE(model(s, "TablePage").enabled());
  EXPECT_EQ(found, 2);
  EXPECT_EQ(lost, 2);
}

// With no listeners added, found and lost must pass without a fault and leave the model and panel
// hidden.
TEST_F(TargetReactionsTest, PeriodicTableWithoutListenersDoesNothing) {
  platform::Scene& s = table();
  script().find("Table");
  engine.step();
  script().lose("Table");
  engine.step();
  EXPECT_FALSE(model(s, "TablePage").enabled());
  EXPECT_FALSE(s.find("TablePage/Panel")->activeSelf());
  EXPECT_FALSE(flags().loaded);  // it is no level loader
  EXPECT_FALSE(levelOpen("Table"));
}

TEST_F(TargetReactionsTest, MultimarkerTestCreatesOneEmptyInactiveDataSetWhenItStarts) {
  platform::ObjectTracker& objects = engine.service<platform::Tracker>()->objectTracker();
  // Counted relative to what the tracker already holds, so the test does not rely on it being
  // empty.
  const std::size_t before = objects.dataSetCount();
  host<multimarkertest>();
  EXPECT_EQ(objects.dataSetCount(), before);  // not before it starts
  engine.step();
  ASSERT_EQ(objects.dataSetCount(), before + 1);
  // The new set is taken from the back of the list, which relies on sets being appended in order
  // of creation.
  const platform::Ref<platform::DataSet> made = objects.dataSets().back();
  EXPECT_FALSE(made->isActive());
  EXPECT_TRUE(made->targetNames().empty());
  frames(3);
  EXPECT_EQ(objects.dataSetCount(), before + 1);  // once only
}

}  // namespace
}  // namespace app::test

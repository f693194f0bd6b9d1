/*
 * Checks how a demo manager swaps between three pages by fading the shown one out and the next one
 * in. The fixture builds the pages with only page 0 active and gives them to the component; tests
 * then ask for a page, directly or by name through the registry, and step the engine until the
 * change ends. Active pages are counted along the way, so a frame showing none or two fails where
 * it happens. Later tests put requests, or a deactivation, into the middle of a fade to pin down
 * what waits, what is dropped and what is restored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/DemoManager.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/app/widgets/WidgetsFixture.h"

namespace app::test {
namespace {

class DemoManagerTest : public WidgetsTest {
 protected:
  DemoManagerTest() {
    for (int i = 0; i < 3; ++i) {
      platform::SceneObject& page = object("Page" + std::to_string(i));
      groups.push_back(&page.addComponent<platform::CanvasGroup>());
      page.setActive(i == 0);
      pages.push_back(&page);
    }
    demo = &object("Demo").addComponent<DemoManager>();
    for (platform::SceneObject* page : pages) {
      demo->panels.emplace_back(page);
    }
    // Only the reference is set here. The index is left at its default, which the tests expect to
    // be 0, so page 0 has to stay the one that starts active.
    demo->currentPanel = platform::Ref<platform::SceneObject>(pages[0]);
    engine.step();
  }

  int activePages() const {
    int n = 0;
    for (const platform::SceneObject* page : pages) n += page->activeSelf() ? 1 : 0;
    return n;
  }

  // Steps until the change has ended, checking that one page is shown on every frame.
  int settle(int limit = 120) {
    int n = 0;
    // The limit turns a change that never ends into a failure of the check below instead of an
    // endless loop. The slowest case in this suite is allowed 33 frames.
    while (demo->changing() && n < limit) {
      engine.step();
      ++n;
      EXPECT_EQ(activePages(), 1) << "frame " << n;
    }
    EXPECT_FALSE(demo->changing());
    return n;
  }

  void expectShown(int index) {
    EXPECT_EQ(demo->currentPanelIndex, index);
    EXPECT_EQ(demo->currentPanel.get(), pages[static_cast<std::size_t>(index)]);
    EXPECT_TRUE(pages[static_cast<std::size_t>(index)]->activeSelf());
    EXPECT_EQ(activePages(), 1);
    EXPECT_FLOAT_EQ(groups[static_cast<std::size_t>(index)]->alpha(), 1.0f);
    EXPECT_FALSE(demo->fadeOut);
    EXPECT_FALSE(demo->fadeIn);
  }

  std::vector<platform::SceneObject*> pages;
  std::vector<platform::CanvasGroup*> groups;
  DemoManager* demo = nullptr;
};

TEST_F(DemoManagerTest, ChangePageIsARoutineThatChangePanelStartsByName) {
  const platform::TypeInfo* type = engine.registry().typeOf(*demo);
  ASSERT_NE(type, nullptr);
  const platform::OperationInfo* change = type->operation("ChangePage");
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->startsRoutine);
  EXPECT_EQ(change->argument, platform::ValueType::Int);
  // No engine step follows, so the routine has to reach its fade-out within the call itself.
  call(*demo, "ChangePanel", platform::Value(1));
  EXPECT_TRUE(demo->changing());
  EXPECT_TRUE(demo->fadeOut);
}

TEST_F(DemoManagerTest, FadesTheShownPageOutAndTheNewOneIn) {
  demo->ChangePanel(2);
  // The request picks the outgoing page's group at once, but its alpha stays at 1 until the first
  // frame.
  EXPECT_EQ(demo->canvasGroup.get(), groups[0]);
  EXPECT_FLOAT_EQ(groups[0]->alpha(), 1.0f);

  // fadeFactor 8 per second at 60 frames per second.
  for (int i = 0; i < 3; ++i) engine.step();
  // Each frame takes off 8/60, about 0.133, so three frames leave 0.6.
  EXPECT_NEAR(groups[0]->alpha(), 1.0f - 3.0f * 8.0f / 60.0f, 1e-5f);
  EXPECT_TRUE(pages[0]->activeSelf());

  // Ends on the frame that hides page 0. By then the fade must already have turned round and point
  // at the group of page 2.
  for (int n = 0; pages[0]->activeSelf() && n < 60; ++n) {
    engine.step();
    EXPECT_EQ(activePages(), 1);
  }
  EXPECT_TRUE(demo->fadeIn);
  EXPECT_EQ(demo->canvasGroup.get(), groups[2]);
  EXPECT_LT(groups[2]->alpha(), 1.0f);

  settle();
  expectShown(2);
}

TEST_F(DemoManagerTest, EachHalfOfTheChangeFollowsTheFadeFactor) {
  struct Case {
    float fadeFactor;
    int framesAtLeast;
    int framesAtMost;
  };
  // Two halves of ceil(60 / fadeFactor) frames, the swap and the closing frame.
  const std::vector<Case> cases{{8.0f, 16, 19}, {4.0f, 30, 33}, {60.0f, 2, 5}};
  int page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fadeFactor);
    demo->fadeFactor = c.fadeFactor;
    // Gives 1, 2, 0, so no case asks for the page already shown, which would be ignored.
    page = (page + 1) % 3;
    demo->ChangePanel(page);
    const int frames = settle();
    // At 8 each half takes 8 frames, and 16 plus 2 makes 18. At 4 it is 15 a half and 32 in all,
    // at 60 it is 1 and 4. The bounds leave some room for float rounding.
    EXPECT_GE(frames, c.framesAtLeast);
    EXPECT_LE(frames, c.framesAtMost);
    expectShown(page);
  }
}

TEST_F(DemoManagerTest, RequestsThatChangeNothingAreIgnored) {
  // 0 is already shown; -1 and 3 lie just outside the valid 0 to 2.
  for (const int index : {0, -1, 3}) {
    SCOPED_TRACE(index);
    demo->ChangePanel(index);
    EXPECT_FALSE(demo->changing());
    EXPECT_FALSE(demo->fadeOut);
    engine.step();
    expectShown(0);
  }
}

TEST_F(DemoManagerTest, ARequestDuringAChangeRunsAfterItAndTheLatestWins) {
  struct Case {
    const char* name;
    std::vector<int> duringChange;  // requests made a few frames into the change to 1
    int shownAtEnd;
    bool secondChange;
  };
  // A request for page 0, still shown at that moment, is dropped without cancelling a waiting one,
  // so {2, 0} ends on 2. A request for the target 1 does replace the waiting 2, so {2, 1} ends on
  // 1.
  const std::vector<Case> cases{
      {"another page", {2}, 2, true},
      {"back to the page still shown", {0}, 1, false},
      {"another page, then the page still shown", {2, 0}, 2, true},
      {"the latest of several", {2, 0, 2}, 2, true},
      {"the page being changed to", {1}, 1, false},
      {"changed mind back to the target", {2, 1}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    demo->ChangePanel(1);
    for (int i = 0; i < 3; ++i) engine.step();
    for (const int request : c.duringChange) demo->ChangePanel(request);
    // The first change finishes on its own page before anything else happens.
    for (int n = 0; demo->currentPanelIndex != 1 && n < 60; ++n) {
      engine.step();
      EXPECT_EQ(activePages(), 1);
    }
    // changing() has to stay true while a waiting request takes over, otherwise this would return
    // with page 1 still shown.
    settle();
    expectShown(c.shownAtEnd);
    EXPECT_EQ(c.shownAtEnd != 1, c.secondChange);
    // Back to page 0 for the next case.
    demo->ChangePanel(0);
    settle();
  }
}

TEST_F(DemoManagerTest, TheRoutineStartedByNameDuringAChangeWaitsToo) {
  demo->ChangePanel(1);
  for (int i = 0; i < 3; ++i) engine.step();
  call(*demo, "ChangePage", platform::Value(2));
  // Besides being ignored, the bad index must not displace the waiting 2.
  call(*demo, "ChangePage", platform::Value(7));  // no such page: ignored
  for (int n = 0; demo->currentPanelIndex != 1 && n < 60; ++n) {
    engine.step();
    EXPECT_EQ(activePages(), 1);
  }
  settle();
  expectShown(2);

  call(*demo, "ChangePage", platform::Value(-1));
  EXPECT_FALSE(demo->changing());
  engine.step();
  expectShown(2);
}

TEST_F(DemoManagerTest, DeactivatedMidChangeLeavesOnePageFullyShown) {
  demo->ChangePanel(1);
  for (int i = 0; i < 3; ++i) engine.step();
  // This switches off the manager's own object, not a page. Page 0 is partly faded by now and must
  // be back at full alpha, and switching the manager on again must not resume the old change.
  demo->sceneObject().setActive(false);
  engine.step();
  EXPECT_FALSE(demo->changing());
  EXPECT_FLOAT_EQ(groups[0]->alpha(), 1.0f);
  demo->sceneObject().setActive(true);
  engine.step();
  expectShown(0);

  demo->ChangePanel(1);
  settle();
  expectShown(1);
}

}  // namespace
}  // namespace app::test

/*
 * Exercises the topic menu whose entries are books in a carousel, from showing a catalogue to
 * opening a lesson and coming back. ShowMyData fills the carousel; clicking an entry plays the
 * book's opening, whose end triggers the load behind a progress bar; a later scene unload restores
 * the menu. The tests share the hub's component references and the engine's clock, and step frames
 * to look inside transitions. The catalogue shown last is kept in engine state, so it outlives a
 * reload of the hub and affects tests that open the hub twice.
 */
#include "NavigationFixture.h"
#include "app/navigation/ShownCatalogue.h"

namespace app::test {
namespace {

using NewMenuManagerTest = NavigationTest;

TEST_F(NewMenuManagerTest, TheHubStartsAt60FramesAndWatchesSceneLoads) {
  Hub& h = openHub();
  EXPECT_EQ(engine.clock().targetFrameRate(), 60);
  // The load handler is subscribed from the start here, not click by click.
  EXPECT_EQ(engine.scenes().sceneLoaded.count(*h.menu, "SceneHdri"), 1u);
  EXPECT_FALSE(h.carousel.view->enabled());  // off until a catalogue is shown
  EXPECT_TRUE(h.menu->TopicList.empty());
}

TEST_F(NewMenuManagerTest, ACatalogueBecomesOneEntryPerTopic) {
  Hub& h = openHub();
  TopicMenuData& data = catalogue("Sciences", 3);
  // Without a scene name the topic still gets its entry and picture but no click listener, which
  // the loop checks for index 1.
  data.Topics[1].Scene.m_SceneName.clear();  // shown, but cannot be opened
  h.menu->ShowMyData(&data);
  SceneObject& container = h.carousel.menu->sceneObject();
  ASSERT_EQ(container.childCount(), 3u);
  ASSERT_EQ(h.menu->TopicList.size(), 3u);
  EXPECT_EQ(h.title->text, "Sciences");
  EXPECT_TRUE(h.carousel.view->enabled());
  EXPECT_EQ(h.carousel.menu->pos.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.menu->TopicList[i].get(), &container.child(i));
    EXPECT_EQ(h.carousel.picture(i).sprite.get(), data.Topics[i].TopicImage.get());
    EXPECT_EQ(h.carousel.button(i).onClick.listenerCount(), i == 1 ? 0u : 1u);
  }
  EXPECT_EQ(h.menu->thumbnail.get(), &h.carousel.picture(2));

  TopicMenuData& empty = catalogue("Vide", 0);
  h.menu->ShowMyData(&empty);
  EXPECT_EQ(container.childCount(), 0u);
  EXPECT_EQ(h.title->text, "Vide");
  // The entries are gone from the container at once, while the carousel's positions are checked
  // only after it has had a frame.
  frames(1);
  EXPECT_TRUE(h.carousel.menu->pos.empty());
}

TEST_F(NewMenuManagerTest, ASecondCatalogueReplacesTheFirstInTheSameFrame) {
  Hub& h = openHub();
  h.menu->ShowMyData(&catalogue("A", 3));
  frames(1);
  // A copy of the references, because TopicList itself is refilled by the next call. The copies
  // turn null once the old entries are destroyed.
  std::vector<Ref<SceneObject>> old = h.menu->TopicList;
  // Set by hand, so the false expected below must come from the replacement.
  h.menu->CanClick = true;
  h.menu->ShowMyData(&catalogue("B", 2));
  // The old entries leave the container within the call. Otherwise the carousel would lay out five
  // entries, three of them about to vanish.
  EXPECT_EQ(h.carousel.menu->sceneObject().childCount(), 2u);
  EXPECT_EQ(h.carousel.menu->pos.size(), 2u);
  EXPECT_FLOAT_EQ(h.carousel.menu->distance, 1.0f);
  EXPECT_EQ(h.menu->TopicList.size(), 2u);
  EXPECT_FLOAT_EQ(h.menu->delay, 0.3f);
  EXPECT_FALSE(h.menu->CanClick);
  frames(1);
  for (const auto& entry : old) EXPECT_FALSE(entry);
}

TEST_F(NewMenuManagerTest, EntriesSlideInStaggeredThenScrollingReturns) {
  struct Case {
    const char* name;
    bool replaceFirst;  // a catalogue shown before, so the stagger starts from 0.3 s
    std::vector<float> durations;
    float allowAfter;
  };
  // Each entry takes 0.1 s longer than the one before. From 0.7 the fifth takes 0.7 + 4 x 0.1 =
  // 1.1 s and scrolling returns at 1.2 s; from 0.3 the same steps give 0.7 s and 0.8 s.
  const std::vector<Case> cases = {
      {"fresh", false, {0.7f, 0.8f, 0.9f, 1.0f, 1.1f}, 1.2f},
      {"replaced", true, {0.3f, 0.4f, 0.5f, 0.6f, 0.7f}, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hub& h = openHub();
    if (c.replaceFirst) h.menu->ShowMyData(&catalogue("first", 2));
    h.menu->ShowMyData(&catalogue("Topics", 5));
    // Layout and scrolling are turned off by hand, so finding them on at the end shows that
    // ShowTopics gave them back.
    h.layout->setEnabled(false);
    h.carousel.view->setEnabled(false);
    for (const auto& entry : h.menu->TopicList) entry->transform().setLocalPosition({540, 0, 0});
    h.menu->ShowTopics();
    EXPECT_FALSE(h.menu->CanClick);
    // -1 marks an entry that has not arrived; the first arrival is recorded and later frames leave
    // it alone.
    std::vector<float> arrived(5, -1.0f);
    for (int frame = 1; frame <= 90; ++frame) {
      frames(1);
      const float t = static_cast<float>(frame) * kFrame;
      for (std::size_t i = 0; i < 5; ++i) {
        // The exact comparison works because a finished slide sits on its target value; positions
        // on the way do not match.
        if (arrived[i] < 0 && h.menu->TopicList[i]->transform().localPosition().x == 347.1f) {
          arrived[i] = t;
        }
      }
      // Stops checking one frame early, so rounding at the moment of release cannot fail the test.
      if (t < c.allowAfter - kFrame) {
        EXPECT_FALSE(h.menu->CanClick) << t;
      }
    }
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(arrived[i], c.durations[i], 1.5f * kFrame);
    EXPECT_TRUE(h.menu->CanClick);
    EXPECT_TRUE(h.carousel.view->enabled());
    EXPECT_TRUE(h.layout->enabled());
    // Both cases end at 0.7: the short 0.3 s start holds for a single stagger.
    EXPECT_FLOAT_EQ(h.menu->delay, 0.7f);
  }
}

TEST_F(NewMenuManagerTest, EntriesShrinkToTheirStartPointAndScrollingFollowsTheMenu) {
  for (const bool menuEnabled : {true, false}) {
    SCOPED_TRACE(menuEnabled);
    Hub& h = openHub();
    h.menu->ShowMyData(&catalogue("Topics", 3));
    h.carousel.menu->setEnabled(false);  // its own per-frame scaling would blur the transitions
    for (const auto& entry : h.menu->TopicList) {
      entry->transform().setLocalPosition({347.1f, 0, 0});
      entry->transform().setLocalScale({0.9182875f, 1.0f, 1.0f});
    }
    // Both are set to the opposite of what is expected, so the checks cannot pass on leftover
    // state; the menu's own enabled flag has to decide.
    h.layout->setEnabled(!menuEnabled);
    h.carousel.view->setEnabled(!menuEnabled);
    h.menu->setEnabled(menuEnabled);
    h.menu->AdjustTopicToStartPoint();
    EXPECT_EQ(h.carousel.view->enabled(), menuEnabled);
    EXPECT_EQ(h.layout->enabled(), menuEnabled);
    // The shrinking is over within 0.1 s while the slide to 540 needs up to 0.2 s, so the entries
    // are already invisible for the rest of the way.
    seconds(0.1f);
    for (const auto& entry : h.menu->TopicList) {
      EXPECT_FLOAT_EQ(entry->transform().localScale().x, 0.0f);
      EXPECT_FLOAT_EQ(entry->transform().localScale().y, 0.0f);
      EXPECT_LT(entry->transform().localPosition().x, 540.0f);  // still on its way
    }
    seconds(0.1f);
    for (const auto& entry : h.menu->TopicList) {
      EXPECT_FLOAT_EQ(entry->transform().localPosition().x, 540.0f);
    }
  }
}

TEST_F(NewMenuManagerTest, ComingBackScalesTitleButtonAndEntriesIn) {
  Hub& h = openHub();
  h.menu->ShowMyData(&catalogue("Topics", 3));
  h.carousel.menu->setEnabled(false);
  h.menu->ResetDelay();
  h.title->sceneObject().transform().setLocalScale({0.0f, 0.0f, 1.0f});
  h.retour->transform().setLocalScale({0.0f, 0.0f, 1.0f});
  for (const auto& entry : h.menu->TopicList) entry->transform().setLocalScale({0, 0, 1});
  // Called by its registered name, which also checks that the registry knows the operation.
  ASSERT_TRUE(engine.registry().call(*h.menu, "ReturnFromARScene"));
  EXPECT_FLOAT_EQ(h.menu->delay, 0.7f);  // reset at once, the stagger is already laid out

  const std::vector<float> durations{0.7f, 0.8f, 0.9f};
  std::vector<float> arrived(3, -1.0f);
  for (int frame = 1; frame <= 70; ++frame) {
    frames(1);
    const float t = static_cast<float>(frame) * kFrame;
    if (frame == 25) {  // 0.3 s and a little: the back ease has settled
      EXPECT_FLOAT_EQ(h.title->sceneObject().transform().localScale().x, 1.0f);
      EXPECT_FLOAT_EQ(h.retour->transform().localScale().y, 1.0f);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      const Vec3 s = h.menu->TopicList[i]->transform().localScale();
      if (arrived[i] < 0 && s.x == 0.9182875f && s.y == 1.0f) arrived[i] = t;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(arrived[i], durations[i], 1.5f * kFrame) << i;
}

TEST_F(NewMenuManagerTest, ClickingABookOpensItThenLoadsTheLessonBehindTheProgressBar) {
  // The last argument stretches the load over many frames, so the bar can be sampled several
  // times.
  source.add(
      "lesson", [](Scene& s) { s.createObject("LessonRoot"); }, 20);
  Hub& h = openHub();
  h.menu->ShowMyData(&catalogue("Sciences", 2));
  h.music->play();
  frames(2);
  Button& entry = h.carousel.button(0);
  ASSERT_TRUE(entry.acceptsClick());
  entry.click();
  EXPECT_FALSE(entry.acceptsClick());  // the opening takes the carousel's input away
  // The load hangs on this listener: it runs when the book has finished opening, not at the click.
  EXPECT_EQ(h.carousel.menu->BookOpened.listenerCount(), 1u);
  EXPECT_TRUE(h.click->isPlaying());
  EXPECT_FALSE(h.retour->activeSelf());

  std::vector<float> fills;
  bool loaded = false;
  // The cap of 400 frames keeps a load that never comes from hanging the test. Fills are sampled
  // only while the panel is up, and it is already hidden in the frame where the lesson appears.
  // The final 1.0 is therefore not among the samples, which is why the last one stays below 0.9
  // while the bar itself reads full.
  for (int frame = 0; frame < 400 && !loaded; ++frame) {
    frames(1);
    if (h.loading->activeSelf()) fills.push_back(h.progress->fillAmount());
    loaded = engine.scenes().findByName("lesson") != nullptr;
  }
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(h.music->isPlaying());
  ASSERT_GE(fills.size(), 3u);
  // Sorted samples mean that the bar never ran backwards.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_LT(fills.back(), 0.9f);
  EXPECT_FLOAT_EQ(h.progress->fillAmount(), 1.0f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "lesson");
  EXPECT_FALSE(h.menuCanvas->enabled());
  EXPECT_FALSE(h.topicCanvas->activeSelf());
  EXPECT_FALSE(h.loading->activeSelf());
  EXPECT_EQ(engine.scenes().sceneUnloaded.count(*h.menu, "OnSceneUnloaded"), 1u);
}

TEST_F(NewMenuManagerTest, AnyUnloadAfterAClickBringsTheMenuBack) {
  Hub& h = openHub();
  h.menu->ShowMyData(&catalogue("Sciences", 2));
  frames(2);
  // The book is opened directly, without a click on its entry, and the topic is then requested by
  // hand. The carousel is thus in its opened state when the lesson loads, which gives the return
  // something to restore.
  h.carousel.menu->ClickBook();
  seconds(3.0f);
  h.menu->ClickTopic(h.menu->topics[0].Scene);
  seconds(0.5f);
  ASSERT_NE(engine.scenes().findByName("lesson"), nullptr);
  open("intro", LoadSceneMode::Additive);  // not the lesson: any unload counts
  // A listener and a silent player are set up on purpose, so the later checks show that the return
  // clears the listeners and starts the music itself.
  h.carousel.menu->BookOpened.addListener([] {});
  h.music->stop();
  (void)engine.scenes().unloadSceneAsync(std::string_view("intro"));
  frames(1);
  // The handler unsubscribes at the first unload, so returns do not pile up over several lessons.
  EXPECT_EQ(engine.scenes().sceneUnloaded.count(*h.menu, "OnSceneUnloaded"), 0u);
  // The loading panel goes up first and the menu stays hidden behind it; the two swap within the
  // next 0.2 s.
  EXPECT_TRUE(h.loading->activeSelf());
  EXPECT_FALSE(h.menuCanvas->enabled());
  seconds(0.2f);
  EXPECT_TRUE(h.menuCanvas->enabled());
  EXPECT_TRUE(h.topicCanvas->activeSelf());
  EXPECT_FALSE(h.loading->activeSelf());
  EXPECT_TRUE(h.retour->activeSelf());
  EXPECT_TRUE(h.music->isPlaying());
  EXPECT_EQ(h.carousel.menu->BookOpened.listenerCount(), 0u);
  EXPECT_TRUE(h.carousel.menu->interactable->sceneObject().activeSelf());
  EXPECT_TRUE(h.carousel.group->acceptsInput);
}

TEST_F(NewMenuManagerTest, ACatalogueShownWhileABookOpensGivesTheOpeningUp) {
  source.add("old", [](Scene& s) { s.createObject("OldRoot"); });
  source.add("lesson", [](Scene& s) { s.createObject("LessonRoot"); });
  // While the book lifts, and while it fades.
  for (const float into : {1.0f, 2.5f}) {
    SCOPED_TRACE(into);
    // Without the reset, the second round would show the first round's catalogue B in place of A,
    // and the book clicked would not lead to "old".
    engine.state<ShownCatalogue>().last.reset();  // each round starts as a new run's hub
    Hub& h = openHub();
    h.menu->ShowMyData(&catalogue("A", 2, "old"));
    frames(2);
    h.carousel.button(0).click();
    seconds(into);
    ASSERT_TRUE(h.carousel.menu->opening());
    ASSERT_FALSE(h.carousel.group->acceptsInput);

    h.menu->ShowMyData(&catalogue("B", 2));
    EXPECT_FALSE(h.carousel.menu->opening());
    EXPECT_TRUE(h.carousel.group->acceptsInput);
    EXPECT_TRUE(h.carousel.view->enabled());
    EXPECT_TRUE(h.retour->activeSelf());
    // Dropping the listener is what keeps the abandoned book from loading its lesson later.
    EXPECT_EQ(h.carousel.menu->BookOpened.listenerCount(), 0u);
    // Long enough for an opening to finish and its lesson to load, as the same wait below shows,
    // so "old" still missing means the opening was really given up.
    seconds(3.5f);
    EXPECT_EQ(engine.scenes().findByName("old"), nullptr);

    // The new catalogue's books open as ever, and only their own topic.
    ASSERT_TRUE(h.carousel.button(0).acceptsClick());
    h.carousel.button(0).click();
    seconds(3.5f);
    EXPECT_NE(engine.scenes().findByName("lesson"), nullptr);
    EXPECT_EQ(engine.scenes().findByName("old"), nullptr);
  }
}

TEST_F(NewMenuManagerTest, AHubLoadedAgainShowsTheCatalogueShownLastFirst) {
  Hub& first = openHub();
  TopicMenuData& a = catalogue("A", 3);
  TopicMenuData& b = catalogue("B", 2);
  first.menu->ShowMyData(&a);
  first.menu->ShowMyData(&b);
  EXPECT_EQ(first.title->text, "B");

  // Only the scene is new; the engine and its state carry over, so the memory of B is still there.
  // Asking for A then shows B.
  Hub& again = openHub();  // the hub loaded anew in place of a level
  again.menu->ShowMyData(&a);
  EXPECT_EQ(again.title->text, "B");
  EXPECT_EQ(again.menu->TopicList.size(), 2u);
  EXPECT_EQ(again.carousel.picture(0).sprite.get(), b.Topics[0].TopicImage.get());
  // Only the first: the subjects chosen later are shown as asked.
  again.menu->ShowMyData(&a);
  EXPECT_EQ(again.title->text, "A");
  EXPECT_EQ(again.menu->TopicList.size(), 3u);
  // The memory follows what was shown as asked, so the next hub would begin with A.
  EXPECT_EQ(engine.state<ShownCatalogue>().last.get(), &a);
}

TEST_F(NewMenuManagerTest, ALoadThatFailsLeavesTheLoadingPanelUp) {
  Hub& h = openHub();
  h.music->play();
  h.menu->ClickTopic(SceneField{{}, "no such scene"});
  frames(5);
  EXPECT_TRUE(h.loading->activeSelf());
  EXPECT_FALSE(h.music->isPlaying());
  // The menu is hidden by the handler for a loaded scene, which does not run when the load fails.
  EXPECT_TRUE(h.menuCanvas->enabled());
}

TEST_F(NewMenuManagerTest, SceneDataCallsTheMenuByName) {
  Hub& h = openHub();
  Registry& registry = engine.registry();
  TopicMenuData& data = catalogue("Sciences", 2);
  ASSERT_TRUE(registry.call(*h.menu, "ShowMyData", Value(Ref<Object>(data))));
  EXPECT_EQ(h.menu->TopicList.size(), 2u);
  // A plain string is accepted where the C++ call takes a SceneField, which is how scene data can
  // name a lesson.
  ASSERT_TRUE(registry.call(*h.menu, "ClickTopic", Value("lesson")));
  seconds(0.2f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "lesson");
  ASSERT_TRUE(registry.call(*h.menu, "ExitApp"));
  // Checked without stepping a frame: the call raises the request at once.
  EXPECT_TRUE(engine.application().quitRequested());
}

}  // namespace
}  // namespace app::test

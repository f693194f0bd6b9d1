// The legacy topic menu: building the list, the slide-away before a lesson loads, the pulse
// of the loading panel, and the return, whose unload subscriptions pile up click by click.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/app/navigation/LegacyFixture.h"

namespace app::test {
namespace {

using platform::Ref;
using platform::Scene;
using platform::SceneObject;

// Stretches the lesson's load over several frames, so that the loading panel and its pulse can be
// observed before the scene arrives.
constexpr int kLessonPreparationFrames = 12;

// Builds a hub around a MenuManager and opens it before each test. Entries are made by ShowMyData,
// clicks go through their buttons, and time moves only when a test steps the engine, so states in
// the middle of a transition can be checked.
class MenuManagerTest : public LegacyTest {
 protected:
  // The scenes are registered before the hub is opened, because loading looks them up by name.
  MenuManagerTest() {
    source.add("hub", [this](Scene& s) { buildHub(s); });
    source.add(
        "lesson", [](Scene& s) { s.createObject("LessonRoot"); }, kLessonPreparationFrames);
    open("hub");
    frames(1);  // the hub's components start
  }

  // Runs whenever the hub is loaded and refills the fixture's references. The manager comes last
  // because its fields take the objects made above. The loading panel is a root object beside the
  // menu, so hiding the topic canvas does not hide the panel with it.
  void buildHub(Scene& s) {
    SceneObject& menuRoot = s.createObject("Menu");
    menu = &menuRoot.addComponent<platform::Canvas>();
    topicCanvas = &s.createObject("TopicCanvas", &menuRoot.transform());
    SceneObject& titleObject = s.createObject("Title", &topicCanvas->transform());
    title = &titleObject.addComponent<platform::Text>();
    retour = &s.createObject("Retour", &topicCanvas->transform());
    list = &s.createObject("List", &topicCanvas->transform());
    layout = &list->addComponent<platform::VerticalLayoutGroup>();
    scroll =
        &s.createObject("Scroll", &topicCanvas->transform()).addComponent<platform::ScrollView>();
    loading = &s.createObject("Loading");
    // Starts hidden, so finding it active later means that a load or a return has put it up.
    loading->setActive(false);
    item = &s.createObject("TopicItem");
    item->addComponent<platform::Image>();
    item->addComponent<platform::Button>();

    mm = &s.createObject("Manager").addComponent<MenuManager>();
    mm->TopicItem = item;
    mm->TopicTitle = title;
    mm->retourBtn = retour;
    mm->LoadingText = loading;
    mm->VerticalLayout = &list->transform();
    mm->scroll = scroll;
    mm->Menu = menu;
    mm->TopicCanvas = topicCanvas;
  }

  // Builds a catalogue with one topic per scene name: two names give "topic 0" and "topic 1" with
  // sprites "page0" and "page1". The data and the sprites are held through unique_ptr, so the
  // references handed out stay valid when the vectors grow.
  TopicMenuData& catalogue(const std::string& heading, std::vector<std::string> sceneNames) {
    auto& data = *catalogues.emplace_back(std::make_unique<TopicMenuData>());
    data.TopicTitle = heading;
    for (std::size_t i = 0; i < sceneNames.size(); ++i) {
      auto& sprite = *sprites.emplace_back(std::make_unique<platform::Sprite>(
          "page" + std::to_string(i), platform::kColorWhite, platform::Vec2{64.0f}));
      data.Topics.push_back(
          Topic{&sprite, "topic " + std::to_string(i), SceneField{{}, sceneNames[i]}});
    }
    return data;
  }

  // Shows a catalogue and lets the scale-in settle.
  void show(std::vector<std::string> sceneNames) {
    mm->ShowMyData(&catalogue("Sciences", std::move(sceneNames)));
    seconds(1.5f);
  }

  SceneObject& entry(std::size_t i) { return *mm->TopicList.at(i); }
  void clickEntry(std::size_t i) { entry(i).getComponent<platform::Button>()->click(); }
  float x(const SceneObject& o) { return o.transform().localPosition().x; }
  platform::Vec3 scale(const SceneObject& o) { return o.transform().localScale(); }

  // Steps frame by frame until `done` holds; the game time it took, or -1.
  template <class F>
  float timeUntil(F done, float limit = 5.0f) {
    // The step comes before the test, so success takes at least one frame and returns a value
    // above zero, even if the condition held at the start. That is why callers can tell success
    // from the -1 of a timeout with a plain greater-than-zero check.
    const float start = now();
    while (now() - start < limit) {
      engine.step();
      if (done()) return now() - start;
    }
    return -1.0f;
  }

  // Runs one full round: click, load, unload, return. The load makes the lesson active, so
  // unloading the active scene closes the lesson. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  void openAndCloseLesson(std::size_t entryIndex) {
    clickEntry(entryIndex);
    ASSERT_GT(timeUntil([&] { return scenes().findByName("lesson") != nullptr; }), 0.0f);
    seconds(0.5f);
    scenes().unloadSceneAsync(scenes().activeSceneHandle());
    seconds(2.2f);  // 1.1 s of return, then the entries' scale-in
  }

  // Counts how many times the manager's OnSceneUnloaded handler is subscribed. Clicks that open a
  // lesson raise the count, and the return does not lower it.
  std::size_t unloadSubscriptions() { return scenes().sceneUnloaded.count(*mm, "OnSceneUnloaded"); }

  std::vector<std::unique_ptr<TopicMenuData>> catalogues;
  std::vector<std::unique_ptr<platform::Sprite>> sprites;
  Ref<MenuManager> mm;
  Ref<platform::Canvas> menu;
  Ref<SceneObject> topicCanvas, retour, list, loading, item;
  Ref<platform::Text> title;
  Ref<platform::VerticalLayoutGroup> layout;
  Ref<platform::ScrollView> scroll;
};

TEST_F(MenuManagerTest, StartsWithScrollingOffAndSixtyFramesPerSecond) {
  EXPECT_FALSE(scroll->enabled());
  EXPECT_TRUE(mm->TopicList.empty());
  EXPECT_EQ(engine.clock().targetFrameRate(), 60);
  // The load handler is not subscribed at start; it is added for a load and dropped once the
  // lesson is there.
  EXPECT_EQ(scenes().sceneLoaded.count(*mm, "SceneHdri"), 0u);
  EXPECT_EQ(unloadSubscriptions(), 0u);
}

TEST_F(MenuManagerTest, ShowMyDataClonesOneEntryPerTopicAndScalesTheMenuIn) {
  TopicMenuData& data = catalogue("Sciences", {"lesson", "lesson", ""});
  // The title starts at zero scale, so reaching 1.0 further down can only come from the scale-in.
  title->sceneObject().transform().setLocalScale(platform::Vec3{0.0f});
  mm->ShowMyData(&data);

  ASSERT_EQ(mm->TopicList.size(), 3u);
  EXPECT_EQ(list->childCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&entry(i).transform(), &list->transform().child(i));
    EXPECT_EQ(entry(i).getComponent<platform::Image>()->sprite.get(),
              data.Topics[i].TopicImage.get());
  }
  // The thumbnail field is left on the picture of the entry made last, here index 2.
  EXPECT_EQ(mm->thumbnail.get(), entry(2).getComponent<platform::Image>());
  EXPECT_EQ(title->text, "Sciences");
  EXPECT_TRUE(scroll->enabled());
  // Already back at its starting value although the transitions are still running: their durations
  // were fixed when they were started.
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);

  seconds(1.5f);
  EXPECT_FLOAT_EQ(scale(title->sceneObject()).x, 1.0f);
  EXPECT_FLOAT_EQ(scale(*retour).y, 1.0f);
  EXPECT_FLOAT_EQ(scale(entry(2)).x, 0.9182875f);
  EXPECT_FLOAT_EQ(scale(entry(2)).y, 1.0f);

  // A topic without a scene shows but does nothing when clicked.
  clickEntry(2);
  // Longer than a slide of three entries takes, so one started by mistake would have moved entry 0
  // away from 0.
  seconds(2.0f);
  EXPECT_EQ(unloadSubscriptions(), 0u);
  EXPECT_FLOAT_EQ(x(entry(0)), 0.0f);
}

TEST_F(MenuManagerTest, ASecondCatalogueReplacesTheEntriesAndStaggersFromPointThree) {
  show({"lesson", "lesson", "lesson"});
  // Held across the replacement to watch the old entry die. The list has a single child at once,
  // but the reference is checked for null only after the next frame.
  const Ref<SceneObject> first = &entry(0);
  mm->ShowMyData(&catalogue("Physique", {"lesson"}));
  EXPECT_EQ(mm->TopicList.size(), 1u);
  EXPECT_EQ(list->childCount(), 1u);
  EXPECT_FALSE(mm->CanClick);
  // The scale-in that ShowMyData starts reads 0.3 and sets 0.7 again.
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);
  frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(title->text, "Physique");
}

TEST_F(MenuManagerTest, AClickSlidesEveryEntryAwayAndLoadsWhenTheLastSlideEnds) {
  show({"lesson", "lesson", "lesson", "lesson"});
  const float clickedAt = now();
  // The entry clicked is not the first, yet every entry slides in list order: the stagger follows
  // the index, not the click.
  clickEntry(1);

  EXPECT_FALSE(scroll->enabled());
  EXPECT_FALSE(layout->enabled());
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);
  // Subscribed at the click itself, well before the lesson is loaded.
  EXPECT_EQ(unloadSubscriptions(), 1u);

  // One frame past 0.7 s, the first entry's slide is complete, while the fourth, with a longer
  // slide, is still short of 1038.
  seconds(0.7f + kFrame);
  EXPECT_FLOAT_EQ(x(entry(0)), 1038.0f);
  EXPECT_LT(x(entry(3)), 1038.0f);
  EXPECT_FLOAT_EQ(scale(title->sceneObject()).x, 0.0f);
  EXPECT_FLOAT_EQ(scale(*retour).x, 0.0f);
  EXPECT_FALSE(loading->activeSelf());

  // Four entries: the last slide lasts 0.7 + 4 x 0.1 s, and the load waits for it.
  ASSERT_GT(timeUntil([&] { return loading->activeSelf(); }), 0.0f);
  // The condition is seen only at whole frames, so the measured time can be off by about a frame;
  // the tolerance allows one and a half.
  EXPECT_NEAR(now() - clickedAt, 1.1f, 1.5f * kFrame);
  EXPECT_FLOAT_EQ(x(entry(3)), 1038.0f);
}

TEST_F(MenuManagerTest, ThePulseStopsAtTheHoldAndTheLoadedLessonReplacesTheMenu) {
  show({"lesson", "lesson"});
  clickEntry(0);
  ASSERT_GT(timeUntil([&] { return loading->activeSelf(); }), 0.0f);
  frames(2);
  EXPECT_TRUE(tweens().isTweening(*loading));
  // A scale above 1 shows that the pulse is already moving the panel and not merely registered.
  EXPECT_GT(scale(*loading).x, 1.0f);
  EXPECT_EQ(scenes().sceneLoaded.count(*mm, "SceneHdri"), 1u);

  // Frame by frame: once the pulse has stopped it never comes back, and it has stopped by
  // the time the lesson is there.
  bool stopped = false;
  while (scenes().findByName("lesson") == nullptr) {
    engine.step();
    if (!tweens().isTweening(*loading)) stopped = true;
    // In the step that sets stopped, the panel is not tweening, so this holds. It fails only if a
    // later step finds the pulse running again.
    EXPECT_FALSE(stopped && tweens().isTweening(*loading));
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(tweens().isTweening(*loading));

  Scene* lesson = scenes().findByName("lesson");
  EXPECT_EQ(scenes().activeScene(), lesson);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FALSE(menu->enabled());
  EXPECT_FALSE(topicCanvas->activeSelf());
  // The handler has unsubscribed itself after the load, so a later scene load does not run it
  // again.
  EXPECT_EQ(scenes().sceneLoaded.count(*mm, "SceneHdri"), 0u);

  // The entries go back to their start point, shrunk to nothing.
  seconds(0.5f);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(x(entry(i)), 540.0f);
    EXPECT_FLOAT_EQ(scale(entry(i)).x, 0.0f);
    EXPECT_FLOAT_EQ(scale(entry(i)).y, 0.0f);
  }
  EXPECT_TRUE(scroll->enabled());
  EXPECT_TRUE(layout->enabled());
}

TEST_F(MenuManagerTest, AClickDuringTheStaggerShrinksTheTitleButLoadsNothing) {
  show({"lesson", "lesson", "lesson", "lesson", "lesson"});
  mm->ShowTopics();
  // Each of the five entries adds 0.1 s, giving 0.7 + 0.5 = 1.2. The grown value stays until the
  // stagger is over, unlike after ShowMyData, which resets it at once.
  EXPECT_FLOAT_EQ(mm->delay, 0.7f + 5 * 0.1f);
  clickEntry(0);
  EXPECT_FALSE(scroll->enabled());
  // No subscription means the click was not taken as opening a lesson, although it did shrink the
  // title and turn scrolling off.
  EXPECT_EQ(unloadSubscriptions(), 0u);

  seconds(0.3f);
  EXPECT_FLOAT_EQ(scale(title->sceneObject()).x, 0.0f);
  EXPECT_FLOAT_EQ(scale(*retour).x, 0.0f);
  EXPECT_LT(x(entry(0)), 1038.0f);  // still sliding in, towards 347.1

  // Well past the 1.2 s of stagger: the entries have finished sliding in, the delay is back at 0.7
  // and clicks are allowed again.
  seconds(3.0f);
  EXPECT_EQ(scenes().findByName("lesson"), nullptr);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FLOAT_EQ(x(entry(0)), 347.1f);
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);
  EXPECT_TRUE(mm->CanClick);
  EXPECT_TRUE(scroll->enabled());
}

TEST_F(MenuManagerTest, EveryLessonOpenedAddsAnUnloadSubscriptionAndTheReturnStaysTheSame) {
  show({"lesson", "lesson", "lesson"});
  for (std::size_t lesson = 0; lesson < 3; ++lesson) {
    SCOPED_TRACE(lesson);
    // Turned to landscape as a lesson might leave it, so the portrait found afterwards has to come
    // from the return.
    engine.application().setOrientation(platform::ScreenOrientation::LandscapeLeft);
    openAndCloseLesson(lesson);
    // The subscriptions are kept after each return: 1, then 2, then 3. The checks below must hold
    // all the same, so several returns running together have to end in the same state as one.
    EXPECT_EQ(unloadSubscriptions(), lesson + 1);
    EXPECT_EQ(engine.application().orientation(), platform::ScreenOrientation::Portrait);
    EXPECT_TRUE(menu->enabled());
    EXPECT_TRUE(topicCanvas->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FLOAT_EQ(mm->delay, 0.7f);
    EXPECT_FLOAT_EQ(scale(title->sceneObject()).x, 1.0f);
    EXPECT_FLOAT_EQ(scale(entry(2)).x, 0.9182875f);
    EXPECT_EQ(scenes().findByName("lesson"), nullptr);
  }
}

TEST_F(MenuManagerTest, AnyUnloadAfterAClickRunsTheReturnOncePerSubscription) {
  source.add("extra", [](Scene& s) { s.createObject("ExtraRoot"); });
  show({"lesson", "lesson"});
  openAndCloseLesson(0);
  openAndCloseLesson(1);
  ASSERT_EQ(unloadSubscriptions(), 2u);

  open("extra", platform::LoadSceneMode::Additive);
  // Counted after the extra scene is open, so the difference below comes from its unload alone.
  const std::size_t before = engine.routines().runningCount();
  scenes().unloadSceneAsync(std::string_view("extra"));
  frames(1);
  // Each subscription starts one return.
  EXPECT_EQ(engine.routines().runningCount(), before + 2);
  EXPECT_TRUE(loading->activeSelf());
  // Just past the 1.1 s a return lasts; the two ran side by side, so they end together instead of
  // taking twice as long.
  seconds(1.2f);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);
}

TEST_F(MenuManagerTest, RetourSlidesTheEntriesAwayInShorterStepsWithoutLoading) {
  show({"lesson", "lesson", "lesson"});
  mm->retour();
  EXPECT_FLOAT_EQ(mm->delay, 0.7f);
  EXPECT_FALSE(scroll->enabled());
  EXPECT_FALSE(layout->enabled());
  // Here the durations grow by 0.05 s per entry: 0.7, 0.75 and 0.8 s. At 0.75 s the second has
  // arrived and the third has not.
  seconds(0.75f);
  EXPECT_FLOAT_EQ(x(entry(1)), 1038.0f);  // 0.75 s
  EXPECT_LT(x(entry(2)), 1038.0f);        // 0.8 s
  seconds(2.0f);
  EXPECT_FLOAT_EQ(x(entry(2)), 1038.0f);
  EXPECT_EQ(scenes().findByName("lesson"), nullptr);
  EXPECT_EQ(unloadSubscriptions(), 0u);
}

}  // namespace
}  // namespace app::test

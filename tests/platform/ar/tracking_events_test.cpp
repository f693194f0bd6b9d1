#include "TrackingFixture.h"

namespace platform::test {
namespace {

using TrackingEventsTest = TrackingTest;

TEST_F(TrackingEventsTest, FoundAndLostReachEveryHandlerOfTheNamedTargetsInSceneOrder) {
  // A handler elsewhere that refers to the target, made before the target's own object.
  SceneObject& remote = lesson().createObject("remote");
  ImageTarget& a = target("Page A");
  ImageTarget& b = target("Page B");
  handler(a);
  handler(b);
  handler(remote, &a);
  // A second target of the same name: its handler hears the same events.
  ImageTarget& copy = target("Page A copy");
  copy.setTargetName("Page A");
  handler(copy);
  frames(1);

  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"remote found", "Page A found", "Page A copy found"}));
  EXPECT_TRUE(a.isTracked());
  EXPECT_TRUE(copy.isTracked());
  EXPECT_FALSE(b.isTracked());

  script().lose("Page A");
  script().find("Page B");
  EXPECT_EQ(frame(), (Journal{"remote lost", "Page A lost", "Page A copy lost", "Page B found"}));
  EXPECT_FALSE(a.isTracked());
  EXPECT_TRUE(b.isTracked());
}

TEST_F(TrackingEventsTest, EventsWaitForTheNextInputPhaseAndComeBeforeThatFramesUpdates) {
  struct Watcher : Component {
    Ref<ImageTarget> watched;
    Journal* journal = nullptr;
    void update() override { journal->push_back(watched->isTracked() ? "tracked" : "not"); }
  };
  ImageTarget& a = target("Page A");
  handler(a);
  auto& w = lesson().createObject("watcher").addComponent<Watcher>();
  w.watched = &a;
  w.journal = &journal;
  frames(1);

  script().find("Page A");
  script().lose("Page A");
  script().find("Page A");
  EXPECT_FALSE(a.isTracked());
  EXPECT_EQ(script().pendingCount(), 3u);
  EXPECT_EQ(frame(), (Journal{"Page A found", "Page A lost", "Page A found", "tracked"}));
  EXPECT_EQ(script().pendingCount(), 0u);
}

TEST_F(TrackingEventsTest, OnlyChangesOfTheTrackedStateAreHeard) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "find" or "lose", one a frame
    Journal heard;
  };
  const std::vector<Case> cases = {
      {"found twice", {"find", "find"}, {"Page A found"}},
      {"lost while not tracked", {"lose"}, {}},
      {"lost twice", {"find", "lose", "lose"}, {"Page A found", "Page A lost"}},
      {"again after a loss",
       {"find", "lose", "find", "find", "lose"},
       {"Page A found", "Page A lost", "Page A found", "Page A lost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& scene = open("lesson");  // a fresh scene each time
    ImageTarget& a = target("Page A", &scene);
    handler(a);
    frames(1);
    Journal heard;
    for (const std::string& step : c.steps) {
      step == "find" ? script().find("Page A") : script().lose("Page A");
      for (const std::string& line : frame()) heard.push_back(line);
    }
    EXPECT_EQ(heard, c.heard);
    script().lose("Page A");
    frames(1);
  }
}

TEST_F(TrackingEventsTest, TargetsOfScenesLoadedLaterAreReachedAndFoundWhileInView) {
  source.add("level", [this](Scene& s) {
    SceneObject& page = s.createObject("Page A");
    page.addComponent<ImageTarget>();
    handler(page);
  });
  script().find("Page A");  // no target of that name yet
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(tracker().inView("Page A"));

  // The page is still in view when its scene arrives: the new target is found at once.
  engine.scenes().loadScene("level", LoadSceneMode::Additive);
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(frame(), (Journal{"Page A found"}));
  script().lose("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A lost"}));

  // Out of view when a second copy arrives: nothing until the next found.
  engine.scenes().loadScene("level", LoadSceneMode::Additive);
  frames(2);
  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A found", "Page A found"}));
}

TEST_F(TrackingEventsTest, DestroyedHandlersHearNothing) {
  ImageTarget& a = target("Page A");
  JournalHandler& first = handler(a);
  handler(a);
  SceneObject& other = lesson().createObject("other");
  JournalHandler& remote = handler(other, &a);
  frames(1);

  lesson().destroy(first);
  frames(1);
  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A found", "other found"}));

  // Destroyed by an earlier handler of the same event: pending, so not heard either.
  Ref<JournalHandler> doomed(remote);
  auto& killer = a.sceneObject().addComponent<TrackingHandler>();
  killer.onTargetLost.addListener([&] { lesson().destroy(other); });
  script().lose("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A lost"}));
  EXPECT_FALSE(doomed);
}

TEST_F(TrackingEventsTest, InactiveObjectsHearNothingAndRejoinWhileInView) {
  ImageTarget& a = target("Page A");
  SceneObject& remote = lesson().createObject("remote");
  handler(a);
  handler(remote, &a);
  frames(1);

  remote.setActive(false);
  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A found"}));

  // A target that stops running stops being tracked without a loss being heard.
  remote.setActive(true);
  a.sceneObject().setActive(false);
  EXPECT_FALSE(a.isTracked());
  EXPECT_TRUE(frame().empty());
  a.sceneObject().setActive(true);
  EXPECT_EQ(frame(), (Journal{"Page A found", "remote found"}));

  a.setEnabled(false);
  script().lose("Page A");
  EXPECT_TRUE(frame().empty());
  a.setEnabled(true);
  EXPECT_TRUE(frame().empty());
  EXPECT_FALSE(a.isTracked());
}

TEST_F(TrackingEventsTest, TheNameDefaultsToTheObjectsAndFollowsRenames) {
  ImageTarget& a = target("Page A");
  handler(a);
  frames(1);
  EXPECT_EQ(a.targetName(), "Page A");
  script().find("Page A");
  script().find("Page B");
  EXPECT_EQ(frame(), (Journal{"Page A found"}));

  a.setTargetName("Page B");  // still in view under its new name
  EXPECT_TRUE(frame().empty());
  a.sceneObject().setName("Page C");
  a.setTargetName("");  // back to the object's name, which is not in view
  EXPECT_EQ(frame(), (Journal{"Page C lost"}));
}

TEST_F(TrackingEventsTest, InstallingLateReachesTargetsAlreadyRunning) {
  int found = 0;
  Engine late{configFor(source, {"lesson"})};
  late.scenes().loadScene("lesson");
  late.step();
  Scene& scene = *late.scenes().activeScene();
  ImageTarget& a = scene.createObject("Page A").addComponent<ImageTarget>();
  TrackingHandler& h = scene.createObject("h").addComponent<TrackingHandler>();
  h.target = &a;
  h.onTargetFound.addListener([&] { ++found; });
  late.step();

  installTracking(late);
  Tracker* tracker = late.service<Tracker>();
  installTracking(late);
  EXPECT_EQ(late.service<Tracker>(), tracker);
  EXPECT_NE(late.registry().find("TrackingHandler"), nullptr);
  tracker->scripted().find("Page A");
  late.step();
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(a.isTracked());
}

}  // namespace
}  // namespace platform::test

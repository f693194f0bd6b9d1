/*
 * Places colliders in one scene, advances the physics world a step at a time and compares the
 * journal with the exact trigger messages expected. Listeners on both objects write to one shared
 * journal, so a comparison checks the order of the messages as well as who heard them. steps()
 * clears that journal before it runs, while direct destroys and engine frames do not, so tests
 * built on those clear it by hand first. Some tests change the scene from inside a trigger hook,
 * while the step is still delivering.
 */
#include "PhysicsFixture.h"

namespace platform::test {
namespace {

using ContactTest = PhysicsTest;

// The radii add up to 1.0, so the spheres are apart at distance 5, overlap at 0.8 and are apart
// again at 1.2. Moving a transform sends nothing by itself; the next step finds the change.
TEST_F(ContactTest, EnterStayExitFollowTheOverlapStepByStep) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  SphereCollider& solid = sphere("S", {5, 0, 0});
  listen(trigger);
  listen(solid);

  EXPECT_EQ(steps(1), Journal{});
  solid.transform().setPosition({0.8f, 0, 0});
  EXPECT_EQ(steps(1), (Journal{"T enter S", "S enter T"}));
  EXPECT_EQ(steps(2), (Journal{"T stay S", "S stay T", "T stay S", "S stay T"}));
  EXPECT_EQ(world->contactCount(), 1u);
  solid.transform().setPosition({1.2f, 0, 0});
  EXPECT_EQ(steps(1), (Journal{"T exit S", "S exit T"}));
  EXPECT_EQ(steps(2), Journal{});
  EXPECT_EQ(world->contactCount(), 0u);
}

// A contact needs two different objects and at least one trigger. The shapes overlap in every row,
// so only the flags and the shared object decide the outcome.
TEST_F(ContactTest, WhichPairsMakeContacts) {
  struct Case {
    const char* name;
    bool firstTrigger;
    bool secondTrigger;
    bool sameObject;
    bool contact;
  };
  const std::vector<Case> cases = {
      {"trigger and solid", true, false, false, true},
      {"solid and trigger", false, true, false, true},
      {"two triggers", true, true, false, true},
      {"two solids: no messages", false, false, false, false},
      {"one object never touches itself", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereCollider& a = sphere("A", kVec3Zero, 0.5f, c.firstTrigger);
    SceneObject& second = c.sameObject ? a.sceneObject() : object("B", {0.5f, 0, 0});
    auto& b = second.addComponent<BoxCollider>();
    b.setTrigger(c.secondTrigger);
    listen(a);
    // With a shared object the first listener already stands for both colliders; a second one
    // would write each message twice.
    if (!c.sameObject) listen(b);
    const Journal heard = steps(1);
    EXPECT_EQ(!heard.empty(), c.contact);
    EXPECT_EQ(world->contactCount(), c.contact ? 1u : 0u);
    scene->destroyImmediate(a.sceneObject());
    // In the shared case second is the object just destroyed above, so it must not be destroyed
    // again.
    if (!c.sameObject) scene->destroyImmediate(second);
    steps(1);
  }
}

// The hook reads tag and layer through the collider it receives, so both must come from that
// collider's object. Stove and Ice keep layer 0 and Table keeps the tag Untagged, which shows the
// defaults too.
TEST_F(ContactTest, TheOtherColliderCarriesItsObjectsTagAndLayer) {
  SphereCollider& probe = sphere("Thermometer", kVec3Zero, 0.5f, true);
  sphere("Stove", {0.6f, 0, 0}).sceneObject().setTag("hot");
  sphere("Ice", {-0.6f, 0, 0}).sceneObject().setTag("cold");
  SceneObject& table = box("Table", {0, -0.6f, 0}).sceneObject();
  table.setLayer(4);
  std::vector<std::string> seen;
  listen(probe).reaction = [&](const char* phase, Collider& other) {
    seen.push_back(std::string(phase) + " " + other.tag() + "/" + std::to_string(other.layer()));
  };
  steps(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter hot/0", "enter cold/0", "enter Untagged/4",
                                            "stay hot/0", "stay cold/0", "stay Untagged/4"}));
}

TEST_F(ContactTest, AStepDeliversExitsThenEntersThenStaysInPairOrder) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 1.0f, true);
  SphereCollider& staying = sphere("A", {0.5f, 0, 0});
  SphereCollider& leaving = sphere("B", {-0.5f, 0, 0});
  SphereCollider& coming = sphere("C", {0, 5, 0});
  SphereCollider& alsoStaying = sphere("D", {0, 0.5f, 0});
  for (Collider* c :
       std::initializer_list<Collider*>{&trigger, &staying, &leaving, &coming, &alsoStaying}) {
    listen(*c);
  }
  steps(1);
  // T touches A, B and D after the first step, while C is 5 away, beyond the reach of 1.0 + 0.5.
  // These two moves give the next step one exit, one enter and two stays. A is the oldest partner,
  // yet its stay comes after B's exit and C's enter, so the phase outranks the age of the pair.
  leaving.transform().setPosition({-5, 0, 0});
  coming.transform().setPosition({0, -0.5f, 0});
  EXPECT_EQ(steps(1), (Journal{
                          "T exit B",
                          "B exit T",  // exits first
                          "T enter C",
                          "C enter T",  // then enters
                          "T stay A",
                          "A stay T",  // then stays, older pairs first
                          "T stay D",
                          "D stay T",
                      }));
}

TEST_F(ContactTest, EveryEnabledComponentOfBothObjectsHearsIt) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  SphereCollider& solid = sphere("S", {0.5f, 0, 0});
  listen(trigger).label = "T1";
  listen(trigger).label = "T2";
  // The listeners of an object are called in the order they were added. This one is disabled, so
  // it is left out without holding up the message to S.
  Listener& off = listen(trigger);
  off.label = "T3";
  off.setEnabled(false);
  listen(solid);
  EXPECT_EQ(steps(1), (Journal{"T1 enter S", "T2 enter S", "S enter T"}));
}

// Each row takes S's collider out of the world without destroying it. The next step tells T alone,
// although S still has its listener. On return the pair counts as new, so both sides hear enter,
// not stay.
TEST_F(ContactTest, ASideLeavingTheWorldEndsItsContactsForTheOtherSideOnly) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& leaving)> leave;
    std::function<void(SceneObject& leaving)> comeBack;
  };
  const std::vector<Case> cases = {
      {"collider disabled", [](SceneObject& o) { o.getComponent<Collider>()->setEnabled(false); },
       [](SceneObject& o) { o.getComponent<Collider>()->setEnabled(true); }},
      {"object deactivated", [](SceneObject& o) { o.setActive(false); },
       [](SceneObject& o) { o.setActive(true); }},
      {"parent deactivated", [](SceneObject& o) { o.parent()->setActive(false); },
       [](SceneObject& o) { o.parent()->setActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
    SceneObject& parent = object("P");
    SphereCollider& solid = sphere("S", {0.5f, 0, 0});
    // The parent sits at the origin with no turn or scale, so S stays at 0.5 and still overlaps T.
    solid.transform().setParent(&parent.transform());
    listen(trigger);
    listen(solid);
    steps(1);

    c.leave(solid.sceneObject());
    EXPECT_EQ(world->contactCount(), 1u) << "ends at the next step, not at once";
    EXPECT_EQ(steps(1), (Journal{"T exit S"}));
    EXPECT_EQ(steps(1), Journal{});
    c.comeBack(solid.sceneObject());
    EXPECT_EQ(steps(1), (Journal{"T enter S", "S enter T"}));

    scene->destroyImmediate(trigger.sceneObject());
    // S goes with its parent, so no leftover S can touch the T of the next row.
    scene->destroyImmediate(parent);
    steps(1);
  }
}

TEST_F(ContactTest, ADestroyedSideEndsItsContactsAsItGoes) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  SphereCollider& solid = sphere("S", {0.5f, 0, 0});
  SphereCollider& other = sphere("O", {-0.5f, 0, 0});
  listen(trigger);
  listen(solid);
  listen(other);
  steps(1);
  journal.clear();

  // Deferred: the survivor hears the exit when the frame's destroys run.
  scene->destroy(solid.sceneObject());
  EXPECT_EQ(journal, Journal{});
  engine.step(0.001f);  // a frame too short for a physics step
  EXPECT_EQ(journal, (Journal{"T exit S"}));

  // Only the collider goes, at once; the survivor hears once and never again.
  journal.clear();
  // This call removes the collider alone. O and its listener stay in the scene, yet only T is
  // told, because O's side of the contact is the one that went.
  scene->destroyImmediate(*other.sceneObject().getComponent<SphereCollider>());
  EXPECT_EQ(journal, (Journal{"T exit O"}));
  EXPECT_EQ(steps(2), (Journal{}));
  EXPECT_EQ(world->contactCount(), 0u);
}

TEST_F(ContactTest, BothSidesGoingTogetherTellNoOne) {
  SceneObject& root = object("Root");
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  SphereCollider& solid = sphere("S", {0.5f, 0, 0});
  trigger.transform().setParent(&root.transform());
  solid.transform().setParent(&root.transform());
  listen(trigger);
  listen(solid);
  steps(1);
  journal.clear();
  // T and S go in one call, so neither counts as a survivor and neither hears an exit, though they
  // were in contact and both were listening.
  scene->destroyImmediate(root);
  EXPECT_EQ(journal, Journal{});
  EXPECT_EQ(steps(1), Journal{});
}

TEST_F(ContactTest, DeliveriesSurviveHooksThatDestroyWhatComesNext) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 1.0f, true);
  SphereCollider& first = sphere("A", {0.5f, 0, 0});
  SphereCollider& second = sphere("B", {-0.5f, 0, 0});
  listen(trigger);
  Listener& a = listen(first);
  listen(second);
  // A's hook removes B before B's pair is delivered, and a later listener on A itself.
  Listener& later = listen(first);
  later.label = "A2";
  // T's pair with B comes after its pair with A, so nobody has heard of B when this hook runs.
  // Removing B drops the enter on both sides, and T gets no exit for a contact it never heard
  // begin. A2 is next in line on A and is skipped as well.
  a.reaction = [&](const char*, Collider&) {
    scene->destroyImmediate(second.sceneObject());
    scene->destroyImmediate(later);
  };
  EXPECT_EQ(steps(1), (Journal{"T enter A", "A enter T"}));
  // The hook refers to B's collider and to A2, both destroyed by now, so it has to be dropped
  // before another step calls it.
  a.reaction = nullptr;
  EXPECT_EQ(steps(1), (Journal{"T stay A", "A stay T"}));
}

TEST_F(ContactTest, AnExitHookThatDestroysAnotherLeaverStillTellsTheSurvivor) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 1.0f, true);
  SphereCollider& first = sphere("A", {0.5f, 0, 0});
  SphereCollider& second = sphere("B", {-0.5f, 0, 0});
  Listener& t = listen(trigger);
  listen(first);
  listen(second);
  steps(1);
  first.transform().setPosition({5, 0, 0});
  second.transform().setPosition({-5, 0, 0});
  t.reaction = [&](const char* phase, Collider& other) {
    // Destroying B calls this hook again with B as the other side; the test for A keeps that
    // nested call from destroying B a second time.
    if (std::string(phase) == "exit" && &other == &first) {
      scene->destroyImmediate(second.sceneObject());
    }
  };
  // T hears about B from inside the destroy, which puts that line ahead of A's own exit. The step
  // does not repeat it when B's turn comes, and B, being gone, hears nothing.
  EXPECT_EQ(steps(1), (Journal{"T exit A", "T exit B", "A exit T"}));
  EXPECT_EQ(steps(1), Journal{});
}

TEST_F(ContactTest, AHookThatDestroysItsOwnObjectStopsTheRestOfThatObject) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  SphereCollider& solid = sphere("S", {0.5f, 0, 0});
  Listener& first = listen(trigger);
  listen(trigger).label = "T2";
  listen(solid);
  first.reaction = [&](const char*, Collider&) { scene->destroyImmediate(trigger.sceneObject()); };
  // T2 sits on the destroyed object and is skipped. S hears neither enter nor exit, since its
  // enter had not been delivered when T went.
  EXPECT_EQ(steps(1), (Journal{"T enter S"}));
  EXPECT_EQ(steps(1), Journal{});
}

TEST_F(ContactTest, CollidersAndBodiesAddedAtRunTimeJoinTheNextStep) {
  SphereCollider& trigger = sphere("Slot", kVec3Zero, 0.5f, true);
  listen(trigger);
  steps(1);
  SceneObject& piece = object("Piece", {0.5f, 0, 0});
  piece.addComponent<BoxCollider>();
  EXPECT_EQ(steps(1), (Journal{"Slot enter Piece"}));

  // A body added later falls out of the slot.
  auto& body = piece.addComponent<Rigidbody>();
  // At 0.02 s a step the box drops about 0.4 each time. Its top starts at 0.5 and is near 0.1,
  // -0.3 and -0.7 after one, two and three steps; the last is beyond the slot's radius of 0.5.
  body.setVelocity({0, -20, 0});
  EXPECT_EQ(steps(1), (Journal{"Slot stay Piece"}));
  // The exit falls in the third step after the push and the fourth finds nothing. That count holds
  // because a step moves the bodies before it looks for contacts.
  EXPECT_EQ(steps(3), (Journal{"Slot stay Piece", "Slot exit Piece"}));
}

TEST_F(ContactTest, TurningATriggerSolidEndsItsContactsWithSolids) {
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  listen(trigger);
  sphere("S", {0.5f, 0, 0});
  steps(1);
  // Two solids make no contact, so the overlap stops counting although neither collider moves or
  // leaves the world.
  trigger.setTrigger(false);
  EXPECT_EQ(steps(1), (Journal{"T exit S"}));
}

TEST_F(ContactTest, ContactsArriveInThePhysicsPhaseBeforeTheFramesWork) {
  struct Updater : Component {
    Journal* journal = nullptr;
    void update() override { journal->push_back("update"); }
  };
  SphereCollider& trigger = sphere("T", kVec3Zero, 0.5f, true);
  listen(trigger);
  sphere("S", {0.5f, 0, 0});
  // The updater shares the listener's journal, so the order of the lines shows which phase of the
  // frame ran first.
  trigger.sceneObject().addComponent<Updater>().journal = &journal;
  engine.step(0.02f);
  journal.clear();
  engine.step(0.02f);
  EXPECT_EQ(journal, (Journal{"T stay S", "update"}));
}

TEST_F(ContactTest, UnloadingASceneTellsOnlyTheScenesThatStay) {
  source.add("extra", {});
  engine.scenes().loadScene("extra", LoadSceneMode::Additive);
  engine.step(0.001f);
  Scene* extra = engine.scenes().findByName("extra");
  ASSERT_NE(extra, nullptr);

  SphereCollider& stays = sphere("Hub trigger", kVec3Zero, 0.5f, true);
  listen(stays);
  SceneObject& visitor = extra->createObject("Visitor");
  visitor.addComponent<SphereCollider>().setTrigger(true);
  listen(visitor);
  SceneObject& neighbour = extra->createObject("Neighbour");
  neighbour.transform().setPosition({0.3f, 0, 0});
  neighbour.addComponent<BoxCollider>();
  listen(neighbour);
  steps(1);
  // Hub trigger with Visitor, Hub trigger with Neighbour, and Visitor with Neighbour; contacts
  // form across scenes as well as within one.
  EXPECT_EQ(world->contactCount(), 3u);

  journal.clear();
  engine.scenes().unloadSceneAsync("extra");
  engine.step(0.001f);
  ASSERT_EQ(engine.scenes().findByName("extra"), nullptr);
  // The contact between Visitor and Neighbour ends without a word, although both listen, because
  // both leave with their scene. The hub stays and hears of each, the later-created one first.
  EXPECT_EQ(journal, (Journal{"Hub trigger exit Neighbour", "Hub trigger exit Visitor"}));
  EXPECT_EQ(steps(1), Journal{});
}

}  // namespace
}  // namespace platform::test

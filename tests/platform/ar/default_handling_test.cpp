/*
 * Tests what a TrackingHandler does to the components of its target's objects when the target is
 * found or lost, and when its events are raised. The fixture builds a small tree of switched-off
 * components, the script reports a target as found or lost, a frame is run, and the enabled flags
 * and the journal are compared. Further tests replace the default handling by overriding it, bind
 * the events from scene data, and take away the list of content types.
 */
#include "TrackingFixture.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

// A target with content on itself, on an inactive child and on a grandchild, a component
// under it that is not content, and content on an object outside it.
class DefaultHandlingTest : public TrackingTest {
 protected:
  // These members are references set up in the order of their declaration, and later ones use
  // earlier ones: child needs page, grandchild needs child. Keep that order when adding to them.
  ImageTarget& page = target("Page A");
  SceneObject& child = lesson().createObject("child", &page.transform());
  SceneObject& grandchild = lesson().createObject("grandchild", &child.transform());
  Shape& own = page.sceneObject().addComponent<Shape>();
  Hitbox& childBox = child.addComponent<Hitbox>();
  Shape& deep = grandchild.addComponent<Shape>();
  Gadget& gadget = grandchild.addComponent<Gadget>();
  Shape& outside = lesson().createObject("outside").addComponent<Shape>();

  DefaultHandlingTest() {
    // The child is inactive and so are all components disabled, so whatever is enabled later was
    // switched on by a handler or by the test itself.
    child.setActive(false);
    for (Component* c :
         std::initializer_list<Component*>{&own, &childBox, &deep, &gadget, &outside})
      c->setEnabled(false);
    gadget.journal = &journal;
  }

  // The expected lists below follow this order: own, childBox, deep, gadget, outside.
  std::vector<bool> enabled() const {
    return {own.enabled(), childBox.enabled(), deep.enabled(), gadget.enabled(), outside.enabled()};
  }
};

TEST_F(DefaultHandlingTest, ShowsAndHidesExactlyTheContentUnderTheTarget) {
  TrackingHandler& h = page.sceneObject().addComponent<TrackingHandler>();
  Journal events;
  h.onTargetFound.addListener([&] { events.push_back("found"); });
  h.onTargetLost.addListener([&] { events.push_back("lost"); });
  frames(1);

  script().find("Page A");
  frames(1);
  // Content on and below the inactive child is enabled too. The gadget stays off because its type
  // is not content, and outside because it is not under the target.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(events, (Journal{"found"}));

  // Both are switched on first; otherwise a handler that wrongly disabled them on lost would go
  // unnoticed.
  gadget.setEnabled(true);
  outside.setEnabled(true);
  script().lose("Page A");
  frames(1);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(events, (Journal{"found", "lost"}));
}

TEST_F(DefaultHandlingTest, AHandlerElsewhereShowsTheContentOfItsTarget) {
  SceneObject& remote = lesson().createObject("remote");
  remote.addComponent<Shape>().setEnabled(false);
  handler(remote, &page);
  frames(1);
  script().find("Page A");
  frames(1);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
  // The handler's own object is not under its target, so its Shape is left alone.
  EXPECT_FALSE(remote.getComponent<Shape>()->enabled());
}

// Shows on found around its own journal lines; keeps the content shown on lost.
class OwnHandler : public TrackingHandler {
 public:
  static void describe(TypeBuilder<OwnHandler>& t) {
    t.name("OwnHandler");
    // The base fields come before those added here; the order is checked below.
    t.inherits<TrackingHandler>();
    t.field("note", &OwnHandler::note);
  }
  std::string note;
  // Not owned, and used without a null check, so it must be set before the first found or lost.
  Journal* journal = nullptr;

  void onTrackingFound() override {
    journal->push_back("before " + targetName());
    // Enables the content and raises onTargetFound at this point, which is why "event" stands
    // between the two journal lines.
    defaultFoundHandling();
    journal->push_back("after");
  }
  // Without the default handling the content stays enabled and onTargetLost is not raised.
  void onTrackingLost() override { journal->push_back("kept"); }
};

TEST_F(DefaultHandlingTest, AnOverridingHandlerRunsTheDefaultHandlingWhereItCallsIt) {
  auto& h = page.sceneObject().addComponent<OwnHandler>();
  h.journal = &journal;
  h.onTargetFound.addListener([&] { journal.push_back("event"); });
  h.onTargetLost.addListener([&] { journal.push_back("lost event"); });
  frames(1);

  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"before Page A", "event", "after"}));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
  script().lose("Page A");
  EXPECT_EQ(frame(), (Journal{"kept"}));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(DefaultHandlingTest, SceneDataBindsTheEventsAndDerivedTypesKeepTheBaseFields) {
  const TypeInfo* derived = engine.registry().add<OwnHandler>();
  ASSERT_NE(derived, nullptr);
  std::vector<std::string> fields;
  for (const FieldInfo& f : derived->fields) fields.push_back(f.name);
  EXPECT_EQ(fields, (std::vector<std::string>{"target", "onTargetFound", "onTargetLost", "note"}));

  TrackingHandler& h = page.sceneObject().addComponent<TrackingHandler>();
  // The data is a list of calls, here a single one made of object, method name and argument. With
  // "found" it calls Ping on the gadget, which writes "ping found".
  const auto call = [&](const char* word) {
    return Value(Value::List{Value(Value::List{Value(Ref<Gadget>(gadget)), "Ping", word})});
  };
  ASSERT_TRUE(engine.registry().setFieldFromData(h, "onTargetFound", call("found")));
  ASSERT_TRUE(engine.registry().setFieldFromData(h, "onTargetLost", call("lost")));
  frames(1);
  // Found and lost within one frame are both delivered, in the order they were scripted.
  script().find("Page A");
  script().lose("Page A");
  EXPECT_EQ(frame(), (Journal{"ping found", "ping lost"}));
}

TEST_F(DefaultHandlingTest, WithoutContentTypesOnlyTheEventsAreRaised) {
  // With no content types there is nothing to enable, yet the event must still come.
  tracker().setContentTypes({});
  TrackingHandler& h = page.sceneObject().addComponent<TrackingHandler>();
  int found = 0;
  h.onTargetFound.addListener([&] { ++found; });
  frames(1);
  script().find("Page A");
  frames(1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false}));
}

}  // namespace
}  // namespace platform::test

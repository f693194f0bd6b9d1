/*
 * Tests how an ObjectTracker creates, activates and destroys its data sets, and how a replaceable
 * source feeds the tracker. A source is polled with the object tracker, reads the target names of
 * the active sets from it, and hands back events, which reach the handlers in that frame.
 */
#include "TrackingFixture.h"

namespace platform::test {
namespace {

using ObjectTrackerTest = TrackingTest;

TEST_F(ObjectTrackerTest, CreatesNewEmptyInactiveDataSets) {
  ObjectTracker& objects = tracker().objectTracker();
  Ref<DataSet> first = objects.createDataSet();
  Ref<DataSet> second = objects.createDataSet("pages");
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(first->targetNames().empty());
  EXPECT_FALSE(first->isActive());
  EXPECT_EQ(second->name(), "pages");
  // The list keeps the order of creation.
  EXPECT_EQ(objects.dataSets(), (std::vector<Ref<DataSet>>{first, second}));

  EXPECT_TRUE(second->addTarget("Lungs"));
  // A name can be in a set once; adding it again is refused and changes nothing in the other set.
  EXPECT_FALSE(second->addTarget("Lungs"));
  EXPECT_TRUE(second->hasTarget("Lungs"));
  EXPECT_TRUE(first->targetNames().empty());
}

TEST_F(ObjectTrackerTest, ActivatesDeactivatesAndDestroysOnlyItsOwnDataSets) {
  ObjectTracker& objects = tracker().objectTracker();
  Ref<DataSet> set = objects.createDataSet();
  Ref<DataSet> other = objects.createDataSet();
  EXPECT_TRUE(objects.activateDataSet(set));
  EXPECT_TRUE(set->isActive());
  EXPECT_EQ(objects.activeDataSets(), (std::vector<Ref<DataSet>>{set}));
  EXPECT_TRUE(objects.deactivateDataSet(set));
  EXPECT_FALSE(set->isActive());

  // A set made by another tracker is refused, as is an empty reference.
  ObjectTracker stranger;
  Ref<DataSet> foreign = stranger.createDataSet();
  EXPECT_FALSE(objects.activateDataSet(foreign));
  EXPECT_FALSE(objects.destroyDataSet(foreign));
  EXPECT_FALSE(objects.activateDataSet(Ref<DataSet>()));

  EXPECT_TRUE(objects.destroyDataSet(set));
  // The test has not reset set itself: a Ref turns false once the object it refers to is
  // destroyed.
  EXPECT_FALSE(set);
  EXPECT_FALSE(objects.destroyDataSet(set));
  EXPECT_EQ(objects.dataSets(), (std::vector<Ref<DataSet>>{other}));
}

// A source of its own: what a recognising source will look like to the tracker.
class PageSource : public TrackerSource {
 public:
  // The names seen in the latest poll; it is emptied at the start of each one.
  std::vector<std::string> looksFor;
  // Events the test wants delivered by the next poll.
  std::vector<TrackingEvent> next;
  void poll(double, const ObjectTracker& tracker, std::vector<TrackingEvent>& out) override {
    looksFor.clear();
    for (const Ref<DataSet>& set : tracker.activeDataSets()) {
      for (const std::string& name : set->targetNames()) looksFor.push_back(name);
    }
    for (TrackingEvent& e : next) out.push_back(std::move(e));
    // The events have been moved from, and without this they would be sent again in the following
    // poll.
    next.clear();
  }
};

TEST_F(ObjectTrackerTest, AnotherSourceSeesTheActiveDataSetsAndFeedsTheTracker) {
  ImageTarget& a = target("Lungs");
  handler(a);
  Ref<DataSet> set = tracker().objectTracker().createDataSet();
  set->addTarget("Lungs");
  tracker().objectTracker().createDataSet()->addTarget("Heart");  // inactive
  tracker().objectTracker().activateDataSet(set);

  PageSource camera;
  tracker().setSource(&camera);
  script().find("Lungs");  // the scripted source is not polled now
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(camera.looksFor, (std::vector<std::string>{"Lungs"}));

  camera.next.push_back({TrackingEvent::Kind::Found, "Lungs", {}});
  EXPECT_EQ(frame(), (Journal{"Lungs found"}));
  // camera is a local variable, so the tracker must let go of it before the test ends. Null brings
  // the scripted source back.
  tracker().setSource(nullptr);
  EXPECT_EQ(&tracker().source(), &script());
}

}  // namespace
}  // namespace platform::test

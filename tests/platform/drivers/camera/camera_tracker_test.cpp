/*
 * Polls a CameraTracker over frames held in memory, in which a square stands at a known place, and
 * checks the events that come out. framesOf draws frames from a string of letters, makeTracker
 * joins them to the recogniser and page sizes, and pollOnce and summary turn a poll into short
 * text to compare. In lockstep one poll takes one frame, so counting polls tells which frame is
 * heard. The threaded newest-result test cannot count so: it holds the source's gate and waits for
 * the worker to ask for another frame before it polls.
 */
#include "platform/drivers/camera/CameraTracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ar/DataSet.h"
#include "platform/ar/ScriptedTracker.h"
#include "tests/platform/drivers/camera/CameraFixture.h"

namespace platform::test {
namespace {

using Mode = CameraTrackerOptions::Mode;

std::vector<PageSize> squareSizes() {
  return {PageSize{"square", kReferenceSide, kReferenceSide, kPrintedWidth}};
}

// A frame for each letter: 'S' the square in the middle, '-' none.
std::vector<GreyImage> framesOf(const std::string& pattern) {
  std::vector<GreyImage> frames;
  // The square's middle is at 270 + 50 = 320 and 190 + 50 = 240, the middle of a 640 x 480 frame,
  // so the pose test can expect x and y of 0.
  for (char c : pattern) frames.push_back(frameWith(c == 'S' ? Square{270, 190, 100} : Square{}));
  return frames;
}

std::unique_ptr<CameraTracker> makeTracker(std::unique_ptr<FrameSource> frames,
                                           CameraTrackerOptions options = {}) {
  return std::make_unique<CameraTracker>(std::move(frames), std::make_unique<SquareRecogniser>(),
                                         squareSizes(), std::move(options));
}

std::string summary(const std::vector<TrackingEvent>& events) {
  std::string s;
  for (const TrackingEvent& e : events) {
    if (!s.empty()) s += ' ';
    s += (e.kind == TrackingEvent::Kind::Found ? "found " : "lost ") + e.target;
  }
  return s;
}

// poll() adds to the vector it is handed, so a fresh one here holds the events of this poll alone.
// Tests that want a whole run pass the same vector again and again.
std::vector<TrackingEvent> pollOnce(CameraTracker& tracker, const ObjectTracker& objects) {
  std::vector<TrackingEvent> out;
  tracker.poll(0.0, objects, out);
  return out;
}

TEST(CameraTrackerTest, PagesAreFoundAtOnceAndLostOnlyAfterEnoughMissedFrames) {
  struct Case {
    int lostAfter;
    std::string frames;
    // What each frame's poll gives: F a found, L a lost, . nothing.
    std::string heard;
  } cases[] = {
      {3, "SS--S---S", "FF..F..LF"},
      {1, "SS-S", "FFLF"},
      {2, "S-S--", "F.F.L"},
      {3, "--S", "..F"},
  };
  // In the first case the sighting in the fifth frame starts the count of misses again: the two
  // misses before it give nothing, and the lost comes with the third miss in a row, in the eighth
  // frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames + " lost after " + std::to_string(c.lostAfter));
    CameraTrackerOptions options;
    options.lostAfterFrames = c.lostAfter;
    auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf(c.frames)), options);
    ObjectTracker objects;
    std::string heard;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const std::string s = summary(pollOnce(*tracker, objects));
      // Two events in one poll give '?', which no case expects, so the string keeps one letter a
      // frame.
      heard += s == "found square" ? 'F' : s == "lost square" ? 'L' : s.empty() ? '.' : '?';
    }
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(CameraTrackerTest, AFoundCarriesThePagesPoseAndItsCornersInTheTrackersFrame) {
  auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf("S")));
  ObjectTracker objects;
  const std::vector<TrackingEvent> events = pollOnce(*tracker, objects);
  ASSERT_EQ(summary(events), "found square");
  ASSERT_TRUE(events[0].corners.has_value());
  // From the bottom-left, y up: bottom-left, top-left, top-right, bottom-right.
  const ImageCorners expected = {Vec2(270, 190), Vec2(270, 290), Vec2(370, 290), Vec2(370, 190)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((*events[0].corners)[i].x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR((*events[0].corners)[i].y, expected[i].y, 1e-3) << i;
  }
  ASSERT_TRUE(events[0].pose.has_value());
  // 100 pixels of a 0.2 m page, seen by a camera of 60 degrees across 640 pixels.
  const double fx = 320.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
  // fx is about 554.3, so the distance is 554.3 * 0.2 / 100, about 1.109 m.
  const Vec3 at = events[0].pose->position;
  EXPECT_NEAR(at.z, fx * kPrintedWidth / 100.0, 1e-3);
  EXPECT_NEAR(at.x, 0.0, 1e-3);
  EXPECT_NEAR(at.y, 0.0, 1e-3);
  // The printed face looks back at the camera.
  const Vec3 face = events[0].pose->rotation * Vec3(0, 1, 0);
  // The page's own y axis stands out of its printed face and the camera looks along +z, so a page
  // seen straight on turns that axis to about (0, 0, -1).
  EXPECT_LT(face.z, -0.99f);
}

TEST(CameraTrackerTest, ACalibratedCameraIsScaledToTheFramesSize) {
  CameraTrackerOptions options;
  // Twice the frame's size. Scaled, fx is 500 and the page is 1 m away; unscaled it would come out
  // at 2 m, and the 60 degree camera would give about 1.109 m, so the check tells the three apart.
  options.camera = CameraIntrinsics{1280, 960, 1000.0, 1000.0, 640.0, 480.0};
  auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf("S")), options);
  ObjectTracker objects;
  const std::vector<TrackingEvent> events = pollOnce(*tracker, objects);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(events[0].pose.has_value());
  // Half the size: a focal length of 500 pixels.
  EXPECT_NEAR(events[0].pose->position.z, 500.0 * kPrintedWidth / 100.0, 1e-3);
}

TEST(CameraTrackerTest, LockstepRunsGiveTheSameEventsEveryTime) {
  auto run = [] {
    std::vector<GreyImage> frames;
    for (int i = 0; i < 12; ++i) {
      frames.push_back(frameWith(i % 5 == 4 ? Square{} : Square{40 + 13 * i, 60 + 7 * i, 80}));
    }
    auto tracker = makeTracker(std::make_unique<ListFrames>(std::move(frames)));
    ObjectTracker objects;
    std::vector<TrackingEvent> all;
    // Two polls more than there are frames, so what the tracker says at their end is compared too.
    for (int i = 0; i < 14; ++i) tracker->poll(i / 60.0, objects, all);
    return all;
  };
  const std::vector<TrackingEvent> first = run();
  const std::vector<TrackingEvent> second = run();
  // Equal summaries also mean equally many events, which the shared index below relies on.
  ASSERT_EQ(summary(first), summary(second));
  ASSERT_FALSE(first.empty());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].corners.has_value(), second[i].corners.has_value());
    if (first[i].corners) {
      EXPECT_EQ(*first[i].corners, *second[i].corners);
    }
    ASSERT_EQ(first[i].pose.has_value(), second[i].pose.has_value());
    if (first[i].pose) {
      EXPECT_EQ(first[i].pose->position, second[i].pose->position);
    }
  }
}

// Waits, boundedly, for the worker to make the frames' end known.
void pollUntilEnded(CameraTracker& tracker, const ObjectTracker& objects,
                    std::vector<TrackingEvent>& out) {
  // The deadline keeps a worker that never finishes from hanging the test. The loop gives up
  // silently, so the caller has to check ended() itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!tracker.ended() && std::chrono::steady_clock::now() < deadline) {
    tracker.poll(0.0, objects, out);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(CameraTrackerTest, ThreadedPollTakesOnlyTheNewestResultAndNeverWaitsForTheWorker) {
  std::vector<GreyImage> frames;
  // The left edges are 10, 110, 210, 310 and 410, so a corner's x tells which frame a result came
  // from.
  for (int i = 0; i < 5; ++i) frames.push_back(frameWith(Square{100 * i + 10, 100, 50}));
  auto source = std::make_unique<ListFrames>(std::move(frames));
  // Taken before the source is moved: the move hands over the pointer and leaves the object in
  // place, so the reference stays good while the tracker keeps the source.
  ListFrames& gate = *source;
  gate.hold(0);
  // Declared before the tracker, which is therefore destroyed first: the notice callback writes
  // here by reference.
  std::vector<std::string> notices;
  CameraTrackerOptions options;
  options.mode = Mode::Threaded;
  options.notice = [&notices](const std::string& line) { notices.push_back(line); };
  auto tracker = makeTracker(std::move(source), options);
  ObjectTracker objects;

  // The worker waits for its first frame; poll() goes on without it.
  gate.waitAsked(1);
  EXPECT_TRUE(pollOnce(*tracker, objects).empty());

  // Four frames recognised before the next poll: only the last one's result is heard.
  gate.letGo(4);
  // The fifth request shows that the worker is done with the fourth frame. A poll straight after
  // letGo could still meet an earlier result.
  gate.waitAsked(5);
  std::vector<TrackingEvent> events = pollOnce(*tracker, objects);
  ASSERT_EQ(summary(events), "found square");
  ASSERT_TRUE(events[0].corners.has_value());
  EXPECT_FLOAT_EQ((*events[0].corners)[0].x, 310.0f);
  EXPECT_EQ(tracker->resultsDropped(), 3u);
  EXPECT_TRUE(pollOnce(*tracker, objects).empty()) << "a result is heard once";

  gate.letGo(1);
  gate.waitAsked(6);
  events = pollOnce(*tracker, objects);
  ASSERT_EQ(summary(events), "found square");
  EXPECT_FLOAT_EQ((*events[0].corners)[0].x, 410.0f);

  // The page is in view in the last frame, so its lost comes from the frames' end and not from
  // missed frames.
  gate.close();
  std::vector<TrackingEvent> rest;
  pollUntilEnded(*tracker, objects, rest);
  EXPECT_TRUE(tracker->ended());
  EXPECT_EQ(summary(rest), "lost square");
  EXPECT_TRUE(pollOnce(*tracker, objects).empty());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "camera: the frames of list have ended");
  EXPECT_EQ(tracker->framesRecognised(), 5u);
}

TEST(CameraTrackerTest, AThreadedTrackerStopsWhileItsWorkerWaitsForAFrame) {
  auto source = std::make_unique<ListFrames>(framesOf("SSSS"), 0.5);
  ListFrames& gate = *source;
  CameraTrackerOptions options;
  options.mode = Mode::Threaded;
  {
    auto tracker = makeTracker(std::move(source), options);
    // Paced at one frame in two seconds: the worker sleeps for the second frame's time.
    gate.waitAsked(1);
  }
  // Getting here is the check: the tracker's destructor ran at the brace above while the worker
  // was waiting.
  SUCCEED();
}

// The threaded end is in the newest-result test above.
TEST(CameraTrackerTest, FramesThatEndLoseThePagesInViewAndSaySoOnce) {
  std::vector<std::string> notices;
  CameraTrackerOptions options;
  options.notice = [&notices](const std::string& line) { notices.push_back(line); };
  auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf("SS")), options);
  ObjectTracker objects;
  std::vector<TrackingEvent> all;
  // The first two polls find the square; the three after them give one lost and one notice between
  // them.
  for (int i = 0; i < 5; ++i) tracker->poll(0.0, objects, all);
  EXPECT_EQ(summary(all), "found square found square lost square");
  EXPECT_TRUE(tracker->ended());
  EXPECT_EQ(notices, std::vector<std::string>{"camera: the frames of list have ended"});
}

TEST(CameraTrackerTest, NoFramesOrNoRecogniserGiveNoEvents) {
  for (const Mode mode : {Mode::Lockstep, Mode::Threaded}) {
    CameraTrackerOptions options;
    options.mode = mode;
    CameraTracker noFrames(nullptr, std::make_unique<SquareRecogniser>(), squareSizes(), options);
    CameraTracker noRecogniser(std::make_unique<ListFrames>(framesOf("S")), nullptr, squareSizes(),
                               options);
    ObjectTracker objects;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(pollOnce(noFrames, objects).empty());
      EXPECT_TRUE(pollOnce(noRecogniser, objects).empty());
    }
    EXPECT_TRUE(noFrames.ended());
  }
}

TEST(CameraTrackerTest, TheEventsOfTheSourceAlongsideComeFirst) {
  ScriptedTracker scripted;
  CameraTrackerOptions options;
  // The tracker is given a plain pointer to a local, so scripted is declared first and outlives
  // it.
  options.alongside = &scripted;
  auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf("S-")), options);
  ObjectTracker objects;
  scripted.find("poster");
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "found poster found square");
  scripted.lose("poster");
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "lost poster");
  // The frames have ended; the scripted source still speaks.
  pollOnce(*tracker, objects);
  // These polls run past the last frame and swallow the square's own lost event, which leaves the
  // poster alone in the next summary.
  pollOnce(*tracker, objects);
  scripted.find("poster");
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "found poster");
}

TEST(CameraTrackerTest, OnlyTheTargetsOfActiveDataSetsAreReportedWhenAnyIsActive) {
  auto tracker = makeTracker(std::make_unique<ListFrames>(framesOf("SSSSS")));
  ObjectTracker objects;
  Ref<DataSet> set = objects.createDataSet("pages");
  set->addTarget("elsewhere");
  // Inactive: every target is looked for.
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "found square");
  // The square is in all five frames, so each change from here on comes from the data sets.
  // Activating a set without it loses the square at the next poll, with no missed frame.
  objects.activateDataSet(set);
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "lost square");
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "");
  // Adding to a set that is already active is enough; the next poll reports the target.
  set->addTarget("square");
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "found square");
  objects.deactivateDataSet(set);
  EXPECT_EQ(summary(pollOnce(*tracker, objects)), "found square");
}

}  // namespace
}  // namespace platform::test

// The page tracker on generated camera frames whose true page corners are known: detection
// over the range of distances a pupil holds a tablet at, no page where there is none, two pages
// at once, following a moving camera, finding the page again after a hand covered it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/ar/vision/PageTracker.h"
#include "platform/core/Log.h"
#include "tests/support/vision/PageScenes.h"

namespace platform {
namespace {

using test::CameraSequence;
using test::largestCornerError;
using test::makeEmptyScene;
using test::makePageScene;
using test::makeTestPage;
using test::medianOf;
using test::PageScene;
using test::SceneLook;
using test::SequenceLook;

// Two pages of one made-up book: the same layout, different content.
struct TwoPageBook {
  GreyImage first = makeTestPage(0);
  GreyImage second = makeTestPage(1);
  Log log;
  // Members are initialised in the order they are declared, and this initialiser reads first,
  // second and log, so the library has to stay below them.
  std::shared_ptr<const TargetLibrary> library =
      TargetLibrary::fromImages({{"first", first}, {"second", second}}, log);
};

// Scans the report in order and returns the first sighting of that name, or null when there is
// none. The pointer goes into report.seen, so the callers keep the report in a local for as long
// as they use it.
const PageSighting* seenNamed(const FrameReport& report, const std::string& name) {
  for (const PageSighting& s : report.seen) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

TEST(PageTracker, FindsThePageFromFarToNearWithAccurateCorners) {
  TwoPageBook book;
  ASSERT_EQ(book.library->count(), 2u);
  auto tracker = makePageTracker(book.library, PageTrackerOptions{.stills = true});
  struct Case {
    double coverage;
    double occlusion;
  };
  const Case cases[] = {{0.15, 0.0}, {0.25, 0.1}, {0.4, 0.15}, {0.6, 0.1}};
  constexpr int kFramesEach = 10;
  std::vector<double> errors;
  for (const Case& c : cases) {
    int found = 0;
    for (int i = 0; i < kFramesEach; ++i) {
      SceneLook look;
      look.coverage = c.coverage;
      look.occlusion = c.occlusion;
      // The seeds run from 500 to 509 in each case, so the cases differ in their coverage and
      // occlusion and not in their seeds.
      const PageScene scene = makePageScene(book.first, look, 500 + static_cast<std::uint64_t>(i));
      const FrameReport report = tracker->process(scene.frame);
      EXPECT_EQ(seenNamed(report, "second"), nullptr) << "coverage " << c.coverage << " #" << i;
      if (const PageSighting* s = seenNamed(report, "first")) {
        ++found;
        // With stills set, a sighting has to come from a detection and not from following the
        // previous frame.
        EXPECT_FALSE(s->tracked);
        errors.push_back(largestCornerError(scene.corners[0], s->corners));
      }
    }
    // One miss in ten is let through: with kFramesEach 10, found must be at least 9 for each case.
    EXPECT_GE(found, kFramesEach - 1) << "coverage " << c.coverage;
  }
  EXPECT_LE(medianOf(errors), 2.0);
}

// The book's own pages, as the content ships them: each found, far and near, and never taken
// for another (they share one layout).
TEST(PageTracker, FindsEachShippedPageAndNoOther) {
  const std::filesystem::path folder = std::filesystem::path(KITAB_TEST_CONTENT_DIR) / "targets";
  Log log;
  // The capture has to be in place before the load, for the check below that loading logged
  // nothing.
  LogCapture logged(log);
  auto library = TargetLibrary::load(folder, {}, log);
  if (library->count() == 0) GTEST_SKIP() << "no pages in " << folder;
  EXPECT_TRUE(logged.lines().empty());
  auto tracker = makePageTracker(library, PageTrackerOptions{.stills = true});
  constexpr int kFramesEach = 4;
  int shown = 0;
  int found = 0;
  for (std::size_t t = 0; t < library->count(); ++t) {
    const cv::Mat m =
        cv::imread((folder / (library->name(t) + ".png")).string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(m.empty());
    // datastart to dataend is cols * rows bytes because imread returns an unpadded 8-bit
    // single-channel image here; a matrix with padded rows would not fit the GreyImage size.
    const GreyImage page{m.cols, m.rows, std::vector<std::uint8_t>(m.datastart, m.dataend)};
    for (double coverage : {0.15, 0.4}) {
      for (int i = 0; i < kFramesEach; ++i) {
        SceneLook look;
        look.coverage = coverage;
        look.occlusion = 0.1;
        const PageScene scene = makePageScene(page, look, 40 + static_cast<std::uint64_t>(i));
        const FrameReport report = tracker->process(scene.frame);
        ++shown;
        for (const PageSighting& s : report.seen) {
          // The assertion ends the test at the first wrong name, so found counts sightings of the
          // right page only.
          ASSERT_EQ(s.name, library->name(t)) << "coverage " << coverage << " #" << i;
          EXPECT_LE(largestCornerError(scene.corners[0], s.corners), 3.0) << s.name;
          ++found;
        }
      }
    }
  }
  // Integer arithmetic: each page is shown 2 * 4 = 8 times, so one page needs 72 / 10 = 7
  // sightings and two pages need 144 / 10 = 14.
  EXPECT_GE(found, shown * 9 / 10);
}

TEST(PageTracker, ReportsNoPageInFramesWithoutOne) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library, PageTrackerOptions{.stills = true});
  int reports = 0;
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    reports += static_cast<int>(tracker->process(makeEmptyScene(seed)).seen.size());
  }
  EXPECT_EQ(reports, 0);
}

TEST(PageTracker, FindsTwoPagesInOneFrameAndKeepsToMaxTargets) {
  TwoPageBook book;
  auto both = makePageTracker(book.library, PageTrackerOptions{.stills = true});
  // Designated initialisers have to follow the order of the struct's members, so maxTargets comes
  // before stills.
  auto one = makePageTracker(book.library, PageTrackerOptions{.maxTargets = 1, .stills = true});
  SceneLook look;
  look.coverage = 0.2;
  look.maxRotation = 0.2;
  for (std::uint64_t seed = 0; seed < 4; ++seed) {
    const PageScene scene = makePageScene({&book.first, &book.second}, look, 70 + seed);
    const FrameReport report = both->process(scene.frame);
    // Exactly two sightings, together with the two names found below, mean that each page was
    // reported once.
    ASSERT_EQ(report.seen.size(), 2u) << "seed " << seed;
    const PageSighting* first = seenNamed(report, "first");
    const PageSighting* second = seenNamed(report, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // corners[i] belongs to the i-th page handed to makePageScene, so index 0 is checked against
    // first and index 1 against second.
    EXPECT_LE(largestCornerError(scene.corners[0], first->corners), 2.5);
    EXPECT_LE(largestCornerError(scene.corners[1], second->corners), 2.5);
    EXPECT_EQ(one->process(scene.frame).seen.size(), 1u);
  }
}

TEST(PageTracker, ScalesCornersAndHomographyBackToALargerFrame) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library, PageTrackerOptions{.stills = true});
  SceneLook look;
  look.coverage = 0.3;
  const PageScene scene = makePageScene(book.first, look, 11, 1280, 960);
  const FrameReport report = tracker->process(scene.frame);
  const PageSighting* s = seenNamed(report, "first");
  ASSERT_NE(s, nullptr);
  EXPECT_LE(largestCornerError(scene.corners[0], s->corners), 3.0);
  // The homography takes the reference's bottom-right corner to the reported one.
  const auto& h = s->homography;
  const double x = book.first.width;
  const double y = book.first.height;
  // h holds the 3 x 3 matrix row by row, and w is the projective divisor: without dividing by it
  // the result would be right only for a view without perspective.
  const double w = h[6] * x + h[7] * y + h[8];
  // Much tighter than the 3.0 above, because this compares two outputs of one sighting with each
  // other and not with the true corners.
  EXPECT_NEAR((h[0] * x + h[1] * y + h[2]) / w, s->corners[2].x, 0.01);
  EXPECT_NEAR((h[3] * x + h[4] * y + h[5]) / w, s->corners[2].y, 0.01);
}

TEST(PageTracker, FollowsAMovingCameraWithoutLosingThePage) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library);
  const CameraSequence sequence(book.first, SequenceLook{}, 7);
  int missing = 0;
  int detections = 0;
  std::vector<double> errors;
  for (int i = 0; i < sequence.size(); ++i) {
    const PageScene scene = sequence.frame(i);
    const FrameReport report = tracker->process(scene.frame);
    const PageSighting* s = seenNamed(report, "first");
    EXPECT_EQ(seenNamed(report, "second"), nullptr) << "frame " << i;
    if (s == nullptr) {
      ++missing;
      continue;
    }
    // A sighting that is not tracked came from a detection, so this counts how often the page had
    // to be found from scratch.
    if (!s->tracked) ++detections;
    errors.push_back(largestCornerError(scene.corners[0], s->corners));
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(detections, 1);  // found once, then followed
  EXPECT_LE(medianOf(errors), 2.0);
}

TEST(PageTracker, LetsGoOfACoveredPageAndFindsItAgainSoon) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library);
  SequenceLook look;
  look.frames = 60;
  look.hiddenFrom = 25;
  look.hiddenFrames = 8;
  const CameraSequence sequence(book.first, look, 3);
  int reportedWhileHidden = 0;
  int backAt = -1;
  for (int i = 0; i < sequence.size(); ++i) {
    const FrameReport report = tracker->process(sequence.frame(i).frame);
    const bool seen = seenNamed(report, "first") != nullptr;
    if (sequence.hidden(i)) {
      reportedWhileHidden += seen ? 1 : 0;
    } else if (i >= look.hiddenFrom + look.hiddenFrames && seen && backAt < 0) {
      // Frames 25 to 32 are covered, so the first frame that can count as a return is 33;
      // sightings before the cover do not set backAt.
      backAt = i;
    }
  }
  EXPECT_EQ(reportedWhileHidden, 0);
  // The test must stop here on -1: the check below would accept it, as -1 - 33 is less than 3.
  ASSERT_GE(backAt, 0);
  // Allows a return at frame 33, 34 or 35.
  EXPECT_LT(backAt - (look.hiddenFrom + look.hiddenFrames), 3);
}

TEST(PageTracker, StillsDetectsEveryFrameAfresh) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library, PageTrackerOptions{.stills = true});
  SequenceLook look;
  look.frames = 6;
  const CameraSequence sequence(book.first, look, 5);
  for (int i = 0; i < sequence.size(); ++i) {
    const FrameReport report = tracker->process(sequence.frame(i).frame);
    ASSERT_EQ(report.seen.size(), 1u) << "frame " << i;
    EXPECT_FALSE(report.seen[0].tracked);
    // A time above zero shows that the detector ran on this frame too.
    EXPECT_GT(report.detectMs, 0.0);
  }
}

TEST(PageTracker, TakesOddFramesAndEmptyLibrariesCalmly) {
  TwoPageBook book;
  auto tracker = makePageTracker(book.library);
  EXPECT_TRUE(tracker->process(GreyImage{}).seen.empty());
  // The size promises 640 * 480 = 307200 pixels and the buffer holds 100, so the tracker has to
  // compare the two before it reads.
  GreyImage short_{640, 480, std::vector<std::uint8_t>(100, 0)};  // fewer pixels than it says
  EXPECT_TRUE(tracker->process(short_).seen.empty());
  // Here size and buffer agree, 3 * 2 = 6, but the frame is too small to show a page.
  GreyImage tiny{3, 2, std::vector<std::uint8_t>(6, 128)};
  EXPECT_TRUE(tracker->process(tiny).seen.empty());
  Log log;
  auto nothing = makePageTracker(TargetLibrary::fromImages({}, log));
  SceneLook look;
  EXPECT_TRUE(nothing->process(makePageScene(book.first, look, 1).frame).seen.empty());
  EXPECT_TRUE(makePageTracker(nullptr)->process(makeEmptyScene(1)).seen.empty());
}

}  // namespace
}  // namespace platform

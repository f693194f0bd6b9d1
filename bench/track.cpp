// Recognising a printed page in 640 x 480 camera frames, one thread. Frames are generated
// (tests/support/vision): the page at 15, 25, 40 and 60 % of the frame with perspective,
// rotation, blur, noise, uneven light and partial occlusion, among clutter; and frames of
// clutter alone.
//
// The page is the book's first shipped page (content/targets, 800 px wide) when there is one,
// else a generated page.
//
// track_detect: the page tracker in stills mode (every frame detected afresh), one target.
// track_detect_baseline: a plain pipeline on the same frames: ORB with 1,000 features on the
// frame and on the full-size reference, brute-force Hamming matching with a 0.8 ratio test,
// a RANSAC homography (3 px), accepted with 15 inliers and a convex outline.
// track_detect_book: the tracker with every shipped page and four generated ones in its
// library (pages of one layout), the frame showing the first; wrong_page counts reports of
// any other.
// Each reports per-frame time (its median as median_ms), the share of frames in which the page
// was found with every corner within 10 px of the truth, per coverage band (found_15 ...), the
// reports on frames without a page (false_positives, of 50 frames) and the median of the
// largest corner error per found frame (corner_px).
//
// track_follow: the cost per frame of following the page once found (the tracker's trackMs,
// verification frames included) along a smooth 150-frame camera path played back and forth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/ar/vision/PageTracker.h"
#include "platform/core/Log.h"
#include "tests/support/vision/PageScenes.h"

namespace {

using namespace platform;
using namespace platform::test;

constexpr std::array<double, 4> kCoverages = {0.15, 0.25, 0.4, 0.6};
constexpr int kFramesPerBand = 25;
constexpr int kEmptyFrames = 50;
constexpr double kFoundPx = 10.0;
// Every frame twice: the quality figures come from the first pass.
constexpr int kDetectIterations = 2 * (kFramesPerBand * 4 + kEmptyFrames);

GreyImage readGrey(const std::string& file) {
  const cv::Mat m = cv::imread(file, cv::IMREAD_GRAYSCALE);
  if (m.empty()) return {};
  return GreyImage{m.cols, m.rows, std::vector<std::uint8_t>(m.datastart, m.dataend)};
}

// The shipped pages in name order, as the target library lists them.
std::vector<std::pair<std::string, GreyImage>> shippedPages() {
  std::vector<std::pair<std::string, GreyImage>> out;
  const std::filesystem::path folder = std::filesystem::path(KITAB_BENCH_CONTENT_DIR) / "targets";
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.path().extension() == ".png") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    GreyImage g = readGrey(f.string());
    if (!g.empty()) out.emplace_back(f.stem().string(), std::move(g));
  }
  return out;
}

struct Frames {
  std::vector<std::pair<std::string, GreyImage>> shipped = shippedPages();
  GreyImage page = shipped.empty() ? makeTestPage(0) : shipped[0].second;
  std::vector<GreyImage> others;
  std::vector<PageScene> scenes;  // kFramesPerBand per coverage, in kCoverages' order
  std::vector<GreyImage> empty;

  Frames() {
    for (std::size_t i = 1; i < shipped.size(); ++i) others.push_back(shipped[i].second);
    for (int v = 1; v < 5; ++v) others.push_back(makeTestPage(v));
    for (std::size_t band = 0; band < kCoverages.size(); ++band) {
      for (int i = 0; i < kFramesPerBand; ++i) {
        SceneLook look;
        look.coverage = kCoverages[band];
        look.occlusion = 0.15;
        scenes.push_back(
            makePageScene(page, look, 9000 + band * 100 + static_cast<std::uint64_t>(i)));
      }
    }
    for (int i = 0; i < kEmptyFrames; ++i)
      empty.push_back(makeEmptyScene(7000 + static_cast<std::uint64_t>(i)));
  }
};

const Frames& frames() {
  static const Frames f;
  return f;
}

// One detector under measurement: the page's corners in a frame, or nothing.
struct Detector {
  virtual ~Detector() = default;
  virtual bool detect(const GreyImage& frame, PageCorners& corners) = 0;
};

struct TrackerDetector final : Detector {
  explicit TrackerDetector(bool book) {
    Log log;
    std::vector<TargetLibrary::Source> sources = {{"page", frames().page}};
    for (std::size_t i = 0; book && i < frames().others.size(); ++i) {
      sources.push_back({"other" + std::to_string(i), frames().others[i]});
    }
    tracker = makePageTracker(TargetLibrary::fromImages(sources, log),
                              PageTrackerOptions{.stills = true});
  }
  bool detect(const GreyImage& frame, PageCorners& corners) override {
    const FrameReport report = tracker->process(frame);
    bool found = false;
    for (const PageSighting& s : report.seen) {
      if (s.name == "page") {
        corners = s.corners;
        found = true;
      } else {
        ++wrong;
      }
    }
    return found;
  }
  std::unique_ptr<PageRecogniser> tracker;
  int wrong = 0;
};

cv::Mat matOf(const GreyImage& g) {
  return cv::Mat(g.height, g.width, CV_8U, const_cast<std::uint8_t*>(g.pixels.data()));
}

struct BaselineDetector final : Detector {
  BaselineDetector() {
    orb = cv::ORB::create(1000);
    orb->detectAndCompute(matOf(frames().page), cv::noArray(), referenceKeypoints,
                          referenceDescriptors);
    matcher = cv::BFMatcher::create(cv::NORM_HAMMING);
  }
  bool detect(const GreyImage& frame, PageCorners& corners) override {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(matOf(frame), cv::noArray(), keypoints, descriptors);
    if (descriptors.rows < 2) return false;
    std::vector<std::vector<cv::DMatch>> knn;
    matcher->knnMatch(descriptors, referenceDescriptors, knn, 2);
    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> to;
    for (const auto& m : knn) {
      if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) {
        from.push_back(referenceKeypoints[static_cast<std::size_t>(m[0].trainIdx)].pt);
        to.push_back(keypoints[static_cast<std::size_t>(m[0].queryIdx)].pt);
      }
    }
    if (from.size() < 15) return false;
    std::vector<std::uint8_t> mask;
    const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 3.0, mask);
    if (h.empty() || cv::countNonZero(mask) < 15) return false;
    const float w = static_cast<float>(frames().page.width);
    const float hh = static_cast<float>(frames().page.height);
    const std::vector<cv::Point2f> ref = {{0, 0}, {w, 0}, {w, hh}, {0, hh}};
    std::vector<cv::Point2f> quad;
    cv::perspectiveTransform(ref, quad, h);
    if (!cv::isContourConvex(quad)) return false;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = Vec2(quad[i].x, quad[i].y);
    return true;
  }
  cv::Ptr<cv::ORB> orb;
  cv::Ptr<cv::BFMatcher> matcher;
  std::vector<cv::KeyPoint> referenceKeypoints;
  cv::Mat referenceDescriptors;
};

// Times every frame, then reports the quality figures from the same runs.
void measureDetection(benchmark::State& state, Detector& detector) {
  const Frames& f = frames();
  const std::size_t all = f.scenes.size() + f.empty.size();
  std::vector<double> times;
  std::array<int, kCoverages.size()> found{};
  std::vector<double> errors;
  int falsePositives = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    const std::size_t i = next++ % all;
    PageCorners corners{};
    const std::int64_t start = cv::getTickCount();
    const bool seen = i < f.scenes.size() ? detector.detect(f.scenes[i].frame, corners)
                                          : detector.detect(f.empty[i - f.scenes.size()], corners);
    times.push_back(static_cast<double>(cv::getTickCount() - start) * 1000.0 /
                    cv::getTickFrequency());
    if (next > all) continue;  // quality from the first pass only
    if (i >= f.scenes.size()) {
      falsePositives += seen ? 1 : 0;
      continue;
    }
    if (!seen) continue;
    const double error = largestCornerError(f.scenes[i].corners[0], corners);
    if (error <= kFoundPx) {
      ++found[i / kFramesPerBand];
      errors.push_back(error);
    }
  }
  state.counters["median_ms"] = medianOf(times);
  const char* names[] = {"found_15", "found_25", "found_40", "found_60"};
  for (std::size_t b = 0; b < kCoverages.size(); ++b) {
    state.counters[names[b]] = static_cast<double>(found[b]) / kFramesPerBand;
  }
  state.counters["false_positives"] = falsePositives;
  state.counters["corner_px"] = medianOf(errors);
}

void BM_TrackDetect(benchmark::State& state) {
  TrackerDetector detector(false);
  measureDetection(state, detector);
}
BENCHMARK(BM_TrackDetect)
    ->Name("track_detect")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDetectIterations);

void BM_TrackDetectBaseline(benchmark::State& state) {
  BaselineDetector detector;
  measureDetection(state, detector);
}
BENCHMARK(BM_TrackDetectBaseline)
    ->Name("track_detect_baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDetectIterations);

void BM_TrackDetectBook(benchmark::State& state) {
  TrackerDetector detector(true);
  measureDetection(state, detector);
  state.counters["wrong_page"] = detector.wrong;
}
BENCHMARK(BM_TrackDetectBook)
    ->Name("track_detect_book")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kDetectIterations);

void BM_TrackFollow(benchmark::State& state) {
  Log log;
  const GreyImage& page = frames().page;
  auto tracker = makePageTracker(TargetLibrary::fromImages({{"page", page}}, log));
  SequenceLook look;
  look.frames = 150;
  const CameraSequence sequence(page, look, 21);
  std::vector<PageScene> path;
  for (int i = 0; i < sequence.size(); ++i) path.push_back(sequence.frame(i));
  std::vector<double> times;
  std::vector<double> errors;
  int lost = 0;
  (void)tracker->process(path[0].frame);
  std::size_t step = 1;
  for (auto _ : state) {
    // Back and forth along the path, so that the camera never jumps.
    const std::size_t period = 2 * (path.size() - 1);
    const std::size_t at = step % period;
    const std::size_t i = at < path.size() ? at : period - at;
    ++step;
    const FrameReport report = tracker->process(path[i].frame);
    times.push_back(report.trackMs);
    if (report.seen.empty() || !report.seen[0].tracked) {
      ++lost;
    } else {
      errors.push_back(largestCornerError(path[i].corners[0], report.seen[0].corners));
    }
  }
  state.counters["median_ms"] = medianOf(times);
  state.counters["max_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
  state.counters["lost"] = lost;
  state.counters["corner_px"] = medianOf(errors);
}
BENCHMARK(BM_TrackFollow)->Name("track_follow")->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);  // the figures are for one thread
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

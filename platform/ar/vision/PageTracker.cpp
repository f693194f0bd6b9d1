/*
 * Finds known pages in grey frames and holds on to them from one frame to the next. A frame is
 * brought to a working size, pages already held are moved along by optical flow, and when there is
 * room and a search is due, ORB features from the rest of the image are matched against the
 * remaining targets. Both routes give a homography from reference pixels to working pixels, and a
 * detection must also pass refinement against the target's picture. Sightings are converted to
 * frame pixels last. Point pairs and the previous pyramid carry over between calls, so frames must
 * come in order.
 */
#include "platform/ar/vision/PageTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>
#include <utility>
#include <vector>

#include "platform/ar/vision/ButtonCover.h"
#include "platform/ar/vision/FeatureSettings.h"
#include "platform/ar/vision/HammingMatch.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr float kRatio = 0.8f;
constexpr int kMinMatches = 12;
// Decides for up to 60 matches; beyond that kMinInlierShare asks for more, as with 100 matches, of
// which 25 must agree.
constexpr int kMinDetectInliers = 15;
// Pages of one book share their layout (title bar, margins, frames), so a wrong page can gather
// a few consistent matches; the right one has most of its matches consistent and its whole
// picture lines up with the frame, which a wrong one's does not.
constexpr double kMinInlierShare = 0.25;
constexpr double kMinRefinedShare = 0.7;  // of the points the flow kept
// A floor under the share: 80 points kept by the flow need 56 inliers at 0.7, but 20 points need
// these 15 rather than 14.
constexpr int kMinRefinedPoints = 15;
constexpr int kRefinePoints = 80;
constexpr int kPictureCorners = 300;
constexpr int kRefineWindow = 17;
// Measured in working-image pixels, because the homography's destination points are keypoints of
// that image.
constexpr double kRansacPx = 3.0;
constexpr int kDetectMethod = cv::USAC_PROSAC;
constexpr int kDetectIterations = 1000;
constexpr int kFlowWindow = 21;
constexpr int kFlowLevels = 3;
constexpr int kTrackPoints = 120;
constexpr int kMinTrackPoints = 12;
// Well below kTrackPoints, so that a page is topped up in batches and corner detection does not
// run on it in each frame.
constexpr int kReplenishBelow = 60;

// A target's description as the matcher wants it; built once per tracker.
struct TargetModel {
  // Row i describes points[i]. Left empty when the library's byte count does not fit its
  // keypoints, and detect then passes the target over.
  cv::Mat descriptors;  // CV_8U, one row per keypoint
  std::vector<cv::Point2f> points;
  std::vector<cv::Point2f> corners;         // reference pixels, top-left clockwise
  cv::Mat picture;                          // the page at a working size, grey
  cv::Matx33d pictureToReference;           // its pixels to reference pixels
  std::vector<cv::Point2f> pictureCorners;  // the picture's best corners, best first
  int width = 0;
  int height = 0;
};

// A page being held. reference[i] and frame[i] are one pair and the two lists must stay the same
// length; frame holds working-image pixels of the latest processed frame.
struct Followed {
  std::size_t target = 0;
  cv::Matx33d homography;  // reference pixels to working-image pixels
  std::vector<cv::Point2f> reference;
  std::vector<cv::Point2f> frame;
  int sinceVerify = 0;
};

// A detection before refinement; its inlier count ranks it against the others found in the same
// frame.
struct Found {
  std::size_t target = 0;
  cv::Matx33d homography;
  int inliers = 0;
};

// The page's points become the pairs the homography kept.
void keepInliers(Followed& f, const std::vector<cv::Point2f>& reference,
                 const std::vector<cv::Point2f>& frame, const std::vector<std::uint8_t>& kept) {
  // The lists are cleared before the arguments are read, so the arguments must not be the page's
  // own lists.
  f.reference.clear();
  f.frame.clear();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == 0) continue;
    f.reference.push_back(reference[i]);
    f.frame.push_back(frame[i]);
  }
}

std::vector<cv::Point2f> project(const cv::Matx33d& h, const std::vector<cv::Point2f>& in) {
  std::vector<cv::Point2f> out;
  cv::perspectiveTransform(in, out, cv::Mat(h));
  return out;
}

// The z part of the cross product of edges ab and bc. With y pointing down, a clockwise turn on
// screen is positive: (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 = 100.
double cross2(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
  return static_cast<double>(b.x - a.x) * (c.y - b.y) -
         static_cast<double>(b.y - a.y) * (c.x - b.x);
}

double sideLength(cv::Point2f a, cv::Point2f b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Whether four projected corners can be a printed page seen by the camera: convex, turning the
// reference's way (a mirrored page is no page), of a sane size and not too skewed.
bool plausiblePage(const std::vector<cv::Point2f>& q, const cv::Size& work, double aspect) {
  // Corners may lie outside the image, since a page can be partly out of view, but only up to four
  // times its size from the origin: 2560 pixels across for a width of 640. Finiteness is tested
  // first because a NaN would pass the range comparison.
  for (const cv::Point2f& p : q) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (std::abs(p.x) > 4.0 * work.width || std::abs(p.y) > 4.0 * work.height) return false;
  }
  // The reference corners run clockwise, so the four turns must be positive. A mirrored page turns
  // the other way, a folded-over quad has at least one wrong turn, and three corners in a line
  // give zero.
  for (int i = 0; i < 4; ++i) {
    if (cross2(q[static_cast<std::size_t>(i)], q[static_cast<std::size_t>((i + 1) % 4)],
               q[static_cast<std::size_t>((i + 2) % 4)]) <= 0.0) {
      return false;
    }
  }
  const double area = std::abs(cv::contourArea(q));
  const double frameArea = static_cast<double>(work.width) * work.height;
  // In a 640 by 480 image the page must cover between 3072 and 1228800 square pixels; the upper
  // bound exceeds the image because a close page overflows it.
  if (area < 0.01 * frameArea || area > 4.0 * frameArea) return false;
  const double top = sideLength(q[0], q[1]);
  const double right = sideLength(q[1], q[2]);
  const double bottom = sideLength(q[2], q[3]);
  const double left = sideLength(q[3], q[0]);
  // Perspective shortens the far side; below 0.3 of its opposite the view is too steep to accept.
  if (std::min(top, bottom) < 0.3 * std::max(top, bottom)) return false;
  if (std::min(left, right) < 0.3 * std::max(left, right)) return false;
  // Compares width over height as seen with that of the reference. A page of aspect 0.7 seen as a
  // square gives 1 / 0.7 = 1.43 and passes. The limits are near reciprocals, so squashing either
  // way is treated alike, and the tiny floor prevents a division by zero.
  const double seenAspect = (top + bottom) / std::max(1e-9, left + right);
  const double skew = seenAspect / aspect;
  return skew > 0.3 && skew < 3.3;
}

// The helpers work on shared members instead of arguments: work_ and scale_ describe the frame in
// hand, previous_ the one before it. Between calls, the frame points in followed_ must refer to
// the image previous_ was built from, otherwise the next flow starts from the wrong places.
class PageTrackerImpl final : public PageRecogniser {
 public:
  PageTrackerImpl(std::shared_ptr<const TargetLibrary> targets, PageTrackerOptions options)
      : targets_(std::move(targets)), options_(options) {
    // A negative limit becomes zero, which leaves no room and so switches detection off. The
    // intervals are at least one, meaning a check or a search on each frame.
    options_.maxTargets = std::max(0, options_.maxTargets);
    options_.workWidth = std::clamp(options_.workWidth, 64, kMaxTargetSide);
    options_.verifyEvery = std::max(1, options_.verifyEvery);
    options_.searchEvery = std::max(1, options_.searchEvery);
    // The 2 makes each descriptor bit the outcome of comparing two points, which is what counting
    // differing bits assumes; 3 or 4 would pack two-bit values instead.
    orb_ = cv::ORB::create(vision::kFrameFeatures, vision::kScaleFactor, vision::kFrameLevels,
                           vision::kEdgeThreshold, 0, 2, cv::ORB::FAST_SCORE, vision::kPatchSize,
                           vision::kFastThreshold);
    // Without a library models_ stays empty, and process then reports nothing because its search
    // condition needs more models than followed pages.
    if (targets_ == nullptr) return;
    // Model i is target i of the library, so one index serves models_, names and buttons alike.
    for (std::size_t i = 0; i < targets_->count(); ++i) models_.push_back(model(i));
  }

  FrameReport process(const GreyImage& frame) override {
    FrameReport report;
    // The matrix below trusts the stated size, so a buffer with fewer bytes would be read past its
    // end. Such a frame also ends the following.
    if (frame.empty() || frame.pixels.size() < static_cast<std::size_t>(frame.width) *
                                                   static_cast<std::size_t>(frame.height)) {
      reset();
      return report;
    }
    // Followed points and homographies are in working pixels of the old size and mean nothing at
    // another one.
    if (frame.width != frameWidth_ || frame.height != frameHeight_) {
      reset();
      frameWidth_ = frame.width;
      frameHeight_ = frame.height;
    }
    const cv::Mat input(frame.height, frame.width, CV_8U,
                        const_cast<std::uint8_t*>(frame.pixels.data()));
    // Narrower frames are not enlarged. With a working width of 640, a 1280 by 720 frame gives 0.5
    // and is worked on at 640 by 360.
    scale_ = frame.width > options_.workWidth
                 ? static_cast<double>(options_.workWidth) / frame.width
                 : 1.0;
    if (scale_ < 1.0) {
      cv::resize(input, work_,
                 cv::Size(options_.workWidth,
                          std::max(1, static_cast<int>(std::lround(frame.height * scale_)))),
                 0, 0, cv::INTER_AREA);
    } else {
      work_ = input;
    }
    std::vector<std::pair<std::size_t, bool>> shown;  // followed index or found, tracked?

    const Clock::time_point trackStart = Clock::now();
    std::vector<cv::Mat> pyramid;
    if (!options_.stills && !followed_.empty()) {
      cv::buildOpticalFlowPyramid(work_, pyramid, cv::Size(kFlowWindow, kFlowWindow), kFlowLevels);
      std::vector<Followed> kept;
      // Following runs before detection, so a page lost here frees its place and is among the
      // targets of a search made in this same frame.
      for (Followed& f : followed_) {
        if (follow(f, pyramid)) kept.push_back(std::move(f));
      }
      followed_ = std::move(kept);
    }
    report.trackMs = msSince(trackStart);

    const Clock::time_point detectStart = Clock::now();
    const int room = options_.maxTargets - static_cast<int>(followed_.size());
    // The counter advances only while some page is followed, because the first condition cuts the
    // second short. With searchEvery at 5, the fifth frame after a search brings the next one.
    const bool searching = followed_.empty() || ++sinceSearch_ >= options_.searchEvery;
    if (room > 0 && followed_.size() < models_.size() && searching) {
      sinceSearch_ = 0;
      std::vector<Found> found = detect();
      std::sort(found.begin(), found.end(),
                [](const Found& a, const Found& b) { return a.inliers > b.inliers; });
      std::vector<std::vector<cv::Point2f>> claimed;
      for (const Found& f : found) {
        // room already leaves out the followed pages, so only the new ones are counted against it.
        if (static_cast<int>(newlyFound_.size()) >= room) break;
        Followed started;
        started.target = f.target;
        started.homography = f.homography;
        // A candidate that fails here takes up no place, so the next strongest still gets its
        // turn.
        if (!refine(started, kMinRefinedShare)) continue;
        // Where two pages claim one place, the one with more matches has it.
        const std::vector<cv::Point2f> quad =
            project(started.homography, models_[f.target].corners);
        // Only the centre is tested against the quads already taken, so neighbouring pages whose
        // edges overlap a little can both be reported.
        const cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        const bool overlaps = std::any_of(claimed.begin(), claimed.end(), [&](const auto& q) {
          return cv::pointPolygonTest(q, centre, false) >= 0.0;
        });
        if (overlaps) continue;
        claimed.push_back(quad);
        newlyFound_.push_back(std::move(started));
      }
    }
    report.detectMs = msSince(detectStart);

    // Reports must be made before newlyFound_ is moved from below. Followed pages come first, then
    // new ones by falling inlier count.
    for (const Followed& f : followed_) report.seen.push_back(sighting(f, true, frame));
    for (const Followed& f : newlyFound_) report.seen.push_back(sighting(f, false, frame));
    if (options_.stills) {
      newlyFound_.clear();
      return report;
    }
    const Clock::time_point keepStart = Clock::now();
    for (Followed& f : newlyFound_) followed_.push_back(std::move(f));
    newlyFound_.clear();
    if (!followed_.empty()) {
      // No pyramid exists yet if nothing was followed when the frame began. A page first found now
      // needs one, or the next call would have nothing to flow from.
      if (pyramid.empty()) {
        cv::buildOpticalFlowPyramid(work_, pyramid, cv::Size(kFlowWindow, kFlowWindow),
                                    kFlowLevels);
      }
      // Built with borders, every level is its own copy: none refers to the caller's frame.
      previous_ = std::move(pyramid);
    } else {
      previous_.clear();
    }
    report.trackMs += msSince(keepStart);
    return report;
  }

  // A size of zero matches no usable frame, so the next one takes the size-change path. Models and
  // options stay, since they do not depend on frames.
  void reset() override {
    followed_.clear();
    newlyFound_.clear();
    previous_.clear();
    frameWidth_ = 0;
    frameHeight_ = 0;
    sinceSearch_ = 0;
  }

 private:
  TargetModel model(std::size_t index) const {
    const PageTarget& t = targets_->target(index);
    const TargetDescription& d = t.description;
    TargetModel m;
    m.width = d.referenceWidth;
    m.height = d.referenceHeight;
    const int rows = static_cast<int>(d.keypoints.size());
    m.descriptors = cv::Mat(rows, static_cast<int>(kDescriptorBytes), CV_8U);
    // The single copy relies on a newly allocated matrix having no gaps between its rows.
    if (d.descriptors.size() == d.keypoints.size() * kDescriptorBytes && rows > 0) {
      std::copy(d.descriptors.begin(), d.descriptors.end(), m.descriptors.ptr<std::uint8_t>(0));
    } else {
      m.descriptors = cv::Mat();
    }
    for (const TargetKeypoint& k : d.keypoints) m.points.emplace_back(k.x, k.y);
    const float w = static_cast<float>(d.referenceWidth);
    const float h = static_cast<float>(d.referenceHeight);
    // This order, clockwise from the top left, is what the turn test in plausiblePage and the
    // reported corners depend on.
    m.corners = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    // Without a picture refine refuses the page, so such a target can be matched but not reported.
    if (d.thumbnail.size() == static_cast<std::size_t>(d.thumbnailWidth) * d.thumbnailHeight &&
        !d.thumbnail.empty()) {
      // The matrix constructor only wraps the library's bytes; the clone gives the model its own
      // copy.
      m.picture = cv::Mat(d.thumbnailHeight, d.thumbnailWidth, CV_8U,
                          const_cast<std::uint8_t*>(d.thumbnail.data()))
                      .clone();
      const double sx = static_cast<double>(m.width) / d.thumbnailWidth;
      const double sy = static_cast<double>(m.height) / d.thumbnailHeight;
      // Maps pixel centres: x becomes (x + 0.5) * sx - 0.5. At sx = 4, picture pixel 0 lands on
      // 1.5, the middle of reference pixels 0 to 3.
      m.pictureToReference = cv::Matx33d(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
      // Found once here rather than in every warped copy: refining then costs a warp and a flow.
      cv::goodFeaturesToTrack(m.picture, m.pictureCorners, kPictureCorners, 0.01, 8, cv::noArray(),
                              5);
    }
    return m;
  }

  bool isFollowed(std::size_t target) const {
    return std::any_of(followed_.begin(), followed_.end(),
                       [&](const Followed& f) { return f.target == target; });
  }

  double aspect(std::size_t target) const {
    return static_cast<double>(models_[target].width) / std::max(1, models_[target].height);
  }

  // Expects a homography into working pixels, as the limits are taken from the size of work_.
  bool acceptable(const cv::Matx33d& h, std::size_t target) const {
    return plausiblePage(project(h, models_[target].corners), work_.size(), aspect(target));
  }

  // Gives at most one candidate per target not yet followed, in library order; ranking and
  // refining are left to process.
  std::vector<Found> detect() {
    std::vector<Found> found;
    // Pages already followed are left out of the search.
    cv::Mat mask;
    if (!followed_.empty()) {
      mask = cv::Mat(work_.size(), CV_8U, cv::Scalar(255));
      for (const Followed& f : followed_) {
        std::vector<cv::Point> quad;
        for (const cv::Point2f& p : project(f.homography, models_[f.target].corners)) {
          quad.emplace_back(cvRound(p.x), cvRound(p.y));
        }
        cv::fillConvexPoly(mask, quad, cv::Scalar(0));
      }
    }
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb_->detectAndCompute(work_, mask, keypoints, descriptors);
    // Also covers a frame without features, for which the descriptor matrix would have no row to
    // point at.
    if (keypoints.size() < static_cast<std::size_t>(kMinMatches)) return found;
    for (std::size_t t = 0; t < models_.size(); ++t) {
      if (isFollowed(t) || models_[t].descriptors.empty()) continue;
      // nearest_[q] belongs to keypoints[q], and its best index selects a row of the target's
      // descriptors and so the same entry of its points.
      vision::twoNearest(descriptors.ptr<std::uint8_t>(0),
                         static_cast<std::size_t>(descriptors.rows),
                         models_[t].descriptors.ptr<std::uint8_t>(0),
                         static_cast<std::size_t>(models_[t].descriptors.rows), nearest_);
      // Best matches first, so that PROSAC draws its samples from the likeliest ones.
      candidates_.clear();
      for (std::size_t q = 0; q < nearest_.size(); ++q) {
        const vision::TwoNearest& n = nearest_[q];
        if (n.best < 0) continue;
        // The floor of one keeps a second distance of zero from dividing by zero.
        const float ratio = static_cast<float>(n.bestDistance) /
                            std::max(1.0f, static_cast<float>(n.secondDistance));
        if (ratio < kRatio) candidates_.emplace_back(ratio, q);
      }
      std::sort(candidates_.begin(), candidates_.end());
      std::vector<cv::Point2f> from;
      std::vector<cv::Point2f> to;
      for (const auto& [ratio, q] : candidates_) {
        from.push_back(models_[t].points[static_cast<std::size_t>(nearest_[q].best)]);
        to.push_back(keypoints[q].pt);
      }
      if (from.size() < static_cast<std::size_t>(kMinMatches)) continue;
      std::vector<std::uint8_t> inlierMask;
      // Reference points are the source and frame points the destination; swapping them would
      // invert what the rest of the class expects.
      const cv::Mat h = cv::findHomography(from, to, kDetectMethod, kRansacPx, inlierMask,
                                           kDetectIterations, 0.995);
      if (h.empty()) continue;
      const int inliers = cv::countNonZero(inlierMask);
      // Both tests must hold: 40 inliers out of 200 matches clear the count of 15 but miss the
      // share, which asks for 50.
      if (inliers < kMinDetectInliers ||
          inliers < kMinInlierShare * static_cast<double>(from.size())) {
        continue;
      }
      cv::Matx33d homography(h);
      if (!acceptable(homography, t)) continue;
      found.push_back(Found{t, homography, inliers});
    }
    return found;
  }

  // Corrects a homography against the reference itself: the page's picture is drawn where
  // the homography puts it and its corners are followed by optical flow from there into the
  // frame. Used on detection (sharper corners than matched features give) and when checking a
  // followed page (so that the small errors of frame-to-frame flow never add up). On success
  // the points found become the ones followed.
  bool refine(Followed& f, double minShare) const {
    // The page is written to only after the last check, so a failed refinement leaves it as it
    // was.
    const TargetModel& m = models_[f.target];
    if (m.picture.empty()) return false;
    const std::vector<cv::Point2f> quad = project(f.homography, m.corners);
    // Clipped to the working image, so only the part of the page in view is drawn and compared.
    const cv::Rect box = cv::boundingRect(quad) & cv::Rect(0, 0, work_.cols, work_.rows);
    if (box.width < 16 || box.height < 16) return false;
    const cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
    // Read from right to left: picture to reference, reference to working image, then working
    // image to box. With box.x at 100, working column 130 becomes box column 30.
    const cv::Matx33d pictureToBox = shift * f.homography * m.pictureToReference;
    cv::Mat predicted;
    cv::warpPerspective(m.picture, predicted, cv::Mat(pictureToBox), box.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, 0);
    cv::Mat inside(box.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> local;
    const cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
    // Shrinks the quad towards its centre, a corner 100 pixels away moving to 94, so that the
    // surroundings of a slightly misplaced edge stay out of the light levels and the corners.
    for (const cv::Point2f& p : quad) {
      const cv::Point2f inset = centre + (p - centre) * 0.94f;
      local.emplace_back(cvRound(inset.x) - box.x, cvRound(inset.y) - box.y);
    }
    cv::fillConvexPoly(inside, local, cv::Scalar(255));
    const cv::Mat seen = work_(box);
    // The frame's light is not the reference's: match their levels where the page is.
    cv::Scalar predictedMean, predictedDev, seenMean, seenDev;
    cv::meanStdDev(predicted, predictedMean, predictedDev, inside);
    cv::meanStdDev(seen, seenMean, seenDev, inside);
    // A deviation under one grey level is an almost flat area: there is nothing to align, and the
    // gain below would divide by nearly zero.
    if (predictedDev[0] < 1.0 || seenDev[0] < 1.0) return false;
    const double gain = seenDev[0] / predictedDev[0];
    // Maps mean to mean and spread to spread. With 120 and 40 predicted against 90 and 20 seen,
    // the gain is 0.5 and the offset 30, so a level of 160 becomes 110.
    predicted.convertTo(predicted, CV_8U, gain, seenMean[0] - gain * predictedMean[0]);
    // The picture's corners that fall well inside the page's visible part.
    std::vector<cv::Point2f> start;
    std::vector<cv::Point2f> placed;
    cv::perspectiveTransform(m.pictureCorners, placed, cv::Mat(pictureToBox));
    // Half of the 17-pixel window plus one, 9 pixels, so that the window around a starting point
    // stays inside the box.
    const int edge = kRefineWindow / 2 + 1;
    for (const cv::Point2f& p : placed) {
      const int x = cvRound(p.x);
      const int y = cvRound(p.y);
      if (x < edge || y < edge || x >= box.width - edge || y >= box.height - edge) continue;
      if (inside.at<std::uint8_t>(y, x) == 0) continue;
      start.push_back(p);
      // The corners come best first, so stopping here keeps the strongest visible ones.
      if (start.size() >= static_cast<std::size_t>(kRefinePoints)) break;
    }
    if (start.size() < static_cast<std::size_t>(kMinTrackPoints)) return false;
    std::vector<cv::Point2f> found;
    std::vector<std::uint8_t> status;
    std::vector<float> error;
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
    // Both images share the box's coordinates, so an exact homography would show no movement; what
    // the flow measures is its error.
    cv::calcOpticalFlowPyrLK(predicted, seen, start, found, status, error,
                             cv::Size(kRefineWindow, kRefineWindow), 1, stop, 0, 1e-3);
    std::vector<cv::Point2f> reference;
    std::vector<cv::Point2f> frame;
    // The picture was drawn with the old homography, so undoing that same one gives the true
    // reference positions whatever its error. The correction comes from the found positions alone.
    const cv::Matx33d boxToReference = (shift * f.homography).inv();
    const std::vector<cv::Point2f> startReference = project(boxToReference, start);
    const cv::Point2f offset(static_cast<float>(box.x), static_cast<float>(box.y));
    for (std::size_t i = 0; i < start.size(); ++i) {
      // The prediction should already be close, so a jump of more than 12 pixels is taken for a
      // false match.
      if (status[i] == 0 || sideLength(start[i], found[i]) > 12.0) continue;
      reference.push_back(startReference[i]);
      frame.push_back(found[i] + offset);
    }
    if (reference.size() < static_cast<std::size_t>(kMinTrackPoints)) return false;
    std::vector<std::uint8_t> inlierMask;
    const cv::Mat h = cv::findHomography(reference, frame, cv::RANSAC, 1.5, inlierMask, 500, 0.995);
    if (h.empty()) return false;
    const int inliers = cv::countNonZero(inlierMask);
    // Of 50 remaining points, detection's share of 0.7 needs 35 inliers, while the check of a
    // followed page passes 0.6 and needs 30.
    if (inliers < kMinRefinedPoints || inliers < minShare * static_cast<double>(reference.size())) {
      return false;
    }
    const cv::Matx33d refined(h);
    if (!acceptable(refined, f.target)) return false;
    f.homography = refined;
    keepInliers(f, reference, frame, inlierMask);
    return true;
  }

  // Corners to follow inside the page as the working image shows it, with their reference
  // positions through the homography.
  void seedPoints(Followed& f) const {
    // The homography must already belong to the image in work_, because new corners get their
    // reference positions from it.
    const std::vector<cv::Point2f> quad = project(f.homography, models_[f.target].corners);
    cv::Rect box = cv::boundingRect(quad) & cv::Rect(0, 0, work_.cols, work_.rows);
    if (box.width < 8 || box.height < 8) return;
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    std::vector<cv::Point> local;
    const cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
    for (const cv::Point2f& p : quad) {
      // A little inside the edge: points on the page's border slide along it.
      const cv::Point2f inset = centre + (p - centre) * 0.94f;
      local.emplace_back(cvRound(inset.x) - box.x, cvRound(inset.y) - box.y);
    }
    cv::fillConvexPoly(mask, local, cv::Scalar(255));
    // Keep away from the points already followed.
    for (const cv::Point2f& p : f.frame) {
      cv::circle(mask, cv::Point(cvRound(p.x) - box.x, cvRound(p.y) - box.y), 6, cv::Scalar(0), -1);
    }
    // Tops the page up to kTrackPoints: with 45 points held, 75 more are asked for, though fewer
    // may be found.
    const int wanted = kTrackPoints - static_cast<int>(f.frame.size());
    if (wanted <= 0) return;
    std::vector<cv::Point2f> fresh;
    cv::goodFeaturesToTrack(work_(box), fresh, wanted, 0.01, 7, mask, 5);
    if (fresh.empty()) return;
    // Corners were found relative to the box; the pairs are kept in working-image pixels.
    for (cv::Point2f& p : fresh)
      p += cv::Point2f(static_cast<float>(box.x), static_cast<float>(box.y));
    // These positions inherit whatever error the current homography has, until refine replaces the
    // whole list with pairs measured against the picture.
    const std::vector<cv::Point2f> back = project(f.homography.inv(), fresh);
    f.frame.insert(f.frame.end(), fresh.begin(), fresh.end());
    f.reference.insert(f.reference.end(), back.begin(), back.end());
  }

  // Moves a page from the previous image to the current one. False means the caller drops it, so
  // the page may be left half updated in that case.
  bool follow(Followed& f, const std::vector<cv::Mat>& pyramid) {
    if (f.frame.size() < static_cast<std::size_t>(kMinTrackPoints) || previous_.empty()) {
      return false;
    }
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
    const cv::Size window(kFlowWindow, kFlowWindow);
    std::vector<cv::Point2f> next;
    std::vector<std::uint8_t> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(previous_, pyramid, f.frame, next, status, error, window, kFlowLevels,
                             stop, 0, 1e-3);
    // Back again: a point that does not return to where it was slid off its corner.
    std::vector<cv::Point2f> back = f.frame;
    std::vector<std::uint8_t> backStatus;
    // back starts out as the old positions and the flag makes the search begin there, so a good
    // point needs hardly any movement to return.
    cv::calcOpticalFlowPyrLK(pyramid, previous_, next, back, backStatus, error, window, kFlowLevels,
                             stop, cv::OPTFLOW_USE_INITIAL_FLOW, 1e-3);
    std::vector<cv::Point2f> reference;
    std::vector<cv::Point2f> frame;
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (status[i] == 0 || backStatus[i] == 0) continue;
      // A point returning 0.5 across and 0.6 down from its start is 0.78 pixels off and is
      // dropped.
      if (sideLength(back[i], f.frame[i]) > 0.7) continue;
      reference.push_back(f.reference[i]);
      frame.push_back(next[i]);
    }
    if (reference.size() < static_cast<std::size_t>(kMinTrackPoints)) return false;
    std::vector<std::uint8_t> inlierMask;
    const cv::Mat h = cv::findHomography(reference, frame, cv::RANSAC, 2.0, inlierMask, 500, 0.995);
    if (h.empty()) return false;
    const int inliers = cv::countNonZero(inlierMask);
    // The share is taken of the points held before this frame, not of those the flow kept: with
    // 100 held and 70 kept, 48 inliers still lose the page. It must therefore be tested before
    // keepInliers shortens the list.
    if (inliers < kMinTrackPoints || inliers * 2 < static_cast<int>(f.frame.size())) return false;
    const cv::Matx33d homography(h);
    if (!acceptable(homography, f.target)) return false;
    f.homography = homography;
    keepInliers(f, reference, frame, inlierMask);
    // The count begins at zero on detection, so with verifyEvery at 10 the tenth followed frame is
    // the first to be checked.
    if (++f.sinceVerify >= options_.verifyEvery) {
      f.sinceVerify = 0;
      // Drifted, covered or gone: let go, and detection looks for it afresh.
      if (!refine(f, kMinRefinedShare - 0.1)) return false;
    }
    // Comes after the check because refine replaces the points, possibly with fewer than this
    // threshold. The new ones lie in the current image, which becomes the previous one for the
    // next call.
    if (f.frame.size() < static_cast<std::size_t>(kReplenishBelow)) seedPoints(f);
    return true;
  }

  PageSighting sighting(const Followed& f, bool tracked, const GreyImage& frame) const {
    PageSighting s;
    s.name = targets_->name(f.target);
    s.tracked = tracked;
    // Working pixels back to the frame's, pixel centres kept: x_work = (x + 0.5) s - 0.5.
    const double k = 1.0 / scale_;
    // The inverse of that formula. At a scale of 0.5, k is 2 and the offset 0.5, so working pixel
    // 0 lands between frame pixels 0 and 1.
    const cv::Matx33d toFrame(k, 0, 0.5 * k - 0.5, 0, k, 0.5 * k - 0.5, 0, 0, 1);
    cv::Matx33d h = toFrame * f.homography;
    // Scaling a homography does not change where it sends points; a last element of one makes the
    // reported values comparable. Near zero the division is skipped.
    if (std::abs(h(2, 2)) > 1e-12) h *= 1.0 / h(2, 2);
    for (int i = 0; i < 9; ++i) s.homography[static_cast<std::size_t>(i)] = h.val[i];
    const std::vector<cv::Point2f> corners = project(h, models_[f.target].corners);
    for (std::size_t i = 0; i < 4; ++i) s.corners[i] = Vec2(corners[i].x, corners[i].y);
    // Judged in the frame itself: a button is small, and the working size may be smaller.
    const PageTarget& target = targets_->target(f.target);
    // Uses the homography already converted to frame pixels and keeps the order of the target's
    // buttons.
    for (const ButtonPattern& b : target.buttons) {
      s.buttons.push_back(
          judgeButton(b, frame, s.homography, models_[f.target].width, models_[f.target].height));
    }
    return s;
  }

  std::shared_ptr<const TargetLibrary> targets_;
  PageTrackerOptions options_;
  cv::Ptr<cv::ORB> orb_;
  // This and candidates_ are scratch space for detect, kept as members so their storage is reused
  // between targets and frames.
  std::vector<vision::TwoNearest> nearest_;
  std::vector<std::pair<float, std::size_t>> candidates_;
  std::vector<TargetModel> models_;
  std::vector<Followed> followed_;
  std::vector<Followed> newlyFound_;
  // Pyramid of the last processed image; empty when no page is held, and then follow gives up at
  // once.
  std::vector<cv::Mat> previous_;
  cv::Mat work_;
  double scale_ = 1.0;
  // The size as delivered, before scaling, used to notice a change of frame size.
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int sinceSearch_ = 0;
};

}  // namespace

// The tracker shares ownership of the library, so the library lives at least as long. A null one
// is accepted and gives a tracker that reports no pages.
std::unique_ptr<PageRecogniser> makePageTracker(std::shared_ptr<const TargetLibrary> targets,
                                                PageTrackerOptions options) {
  return std::make_unique<PageTrackerImpl>(std::move(targets), options);
}

}  // namespace platform

/*
 * Builds synthetic grey images with OpenCV and returns them as GreyImage, along with the quads the
 * pages were warped to. For a still scene, clutter fills the frame, placeQuad picks four corners,
 * drawPage warps the page onto them, occlude may cover one side, and spoil degrades the finished
 * frame. CameraSequence instead draws one large clean world in its constructor, and frame() warps
 * that world and its corners with the same matrix. The helpers share one cv::RNG by reference, so
 * adding, removing or reordering a draw changes whatever is drawn after it for the same seed.
 */
#include "tests/support/vision/PageScenes.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace platform::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes an 8-bit, single-channel matrix that is not a view into a larger one, since datastart and
// dataend bound the whole underlying buffer. Rows with padding are first cloned into a packed
// matrix, because GreyImage is read elsewhere here as width * height bytes without gaps.
GreyImage toGrey(const cv::Mat& m) {
  GreyImage g;
  g.width = m.cols;
  g.height = m.rows;
  const cv::Mat c = m.isContinuous() ? m : m.clone();
  g.pixels.assign(c.datastart, c.dataend);
  return g;
}

// The clone gives the result its own pixels, so drawing on it cannot reach the const image behind
// the const_cast.
cv::Mat asMat(const GreyImage& g) {
  return cv::Mat(g.height, g.width, CV_8U, const_cast<std::uint8_t*>(g.pixels.data())).clone();
}

std::string randomWord(cv::RNG& rng, int letters) {
  std::string w;
  for (int i = 0; i < letters; ++i) w.push_back(static_cast<char>('a' + rng.uniform(0, 26)));
  return w;
}

// The upper bound of rng.uniform is exclusive for integers, so words have 2 to 8 letters.
std::string randomLine(cv::RNG& rng, int words) {
  std::string line;
  for (int i = 0; i < words; ++i) {
    if (i > 0) line.push_back(' ');
    line += randomWord(rng, rng.uniform(2, 9));
  }
  return line;
}

// Both ends are included: the + 1 makes up for the exclusive upper bound, so grey(rng, 0, 255) can
// return 255.
int grey(cv::RNG& rng, int lo, int hi) {
  return rng.uniform(lo, hi + 1);
}

// The gradient writes every pixel before any shape is drawn, which is why clutter() can pass in a
// matrix with uninitialised contents.
void drawClutter(cv::Mat& m, cv::RNG& rng, int shapes) {
  const int w = m.cols;
  const int h = m.rows;
  // A gradient under everything, as a desk under a lamp.
  const double a = rng.uniform(-0.15, 0.15);
  const double b = rng.uniform(-0.15, 0.15);
  const double base = rng.uniform(80.0, 170.0);
  for (int y = 0; y < h; ++y) {
    auto* row = m.ptr<std::uint8_t>(y);
    for (int x = 0; x < w; ++x) {
      // A slope of 0.15 adds 96 levels across 640 pixels, so a bright base can pass 255; the cast
      // clamps where a plain conversion would wrap.
      row[x] = cv::saturate_cast<std::uint8_t>(base + a * x + b * y);
    }
  }
  for (int i = 0; i < shapes; ++i) {
    // Anchors may fall up to an eighth of the frame outside it, so some shapes are cut by the
    // border.
    const cv::Point p(rng.uniform(-w / 8, w + w / 8), rng.uniform(-h / 8, h + h / 8));
    const cv::Scalar c(grey(rng, 0, 255));
    switch (rng.uniform(0, 5)) {
      case 0:
        cv::rectangle(m, p, p + cv::Point(rng.uniform(10, w / 3), rng.uniform(10, h / 3)), c,
                      rng.uniform(0, 2) == 0 ? -1 : rng.uniform(1, 4));
        break;
      case 1:
        cv::circle(m, p, rng.uniform(5, w / 6), c, rng.uniform(0, 2) == 0 ? -1 : rng.uniform(1, 4),
                   cv::LINE_AA);
        break;
      case 2:
        cv::line(m, p, cv::Point(rng.uniform(0, w), rng.uniform(0, h)), c, rng.uniform(1, 5),
                 cv::LINE_AA);
        break;
      case 3: {
        std::vector<cv::Point> poly;
        // The limit is drawn again at each test of the loop. It is at least 3 and at most 6, so
        // the polygon gets 3 to 6 points, and the number of draws used varies with it.
        for (int k = 0; k < rng.uniform(3, 7); ++k) {
          poly.push_back(p + cv::Point(rng.uniform(-w / 6, w / 6), rng.uniform(-h / 6, h / 6)));
        }
        cv::fillPoly(m, std::vector<std::vector<cv::Point>>{poly}, c, cv::LINE_AA);
        break;
      }
      default:
        // Text-like strokes: the kind of thing that lies beside a school book.
        cv::putText(m, randomLine(rng, rng.uniform(1, 5)), p, rng.uniform(0, 4),
                    rng.uniform(0.3, 1.2), c, rng.uniform(1, 3), cv::LINE_AA);
        break;
    }
  }
}

cv::Mat clutter(cv::RNG& rng, int width, int height) {
  cv::Mat m(height, width, CV_8U);
  // The number of shapes grows with the area, in integer arithmetic: 640 x 480 gives 60 + 20 = 80,
  // and 1280 x 960 gives 240 + 20 = 260.
  drawClutter(m, rng, 60 * width * height / (640 * 480) + 20);
  return m;
}

// Uneven light, blur and sensor noise over a whole frame.
void spoil(cv::Mat& m, const SceneLook& look, cv::RNG& rng) {
  // With lighting at 0 the block is skipped along with its random draws, so the blur and noise
  // that follow also come out differently for the same seed.
  if (look.lighting > 0.0) {
    cv::Mat light(m.size(), CV_32F);
    const double gx = rng.uniform(-1.0, 1.0) * look.lighting / m.cols;
    const double gy = rng.uniform(-1.0, 1.0) * look.lighting / m.rows;
    const cv::Point2d spot(rng.uniform(0, m.cols), rng.uniform(0, m.rows));
    const double spread = 0.5 * m.cols;
    for (int y = 0; y < m.rows; ++y) {
      auto* row = light.ptr<float>(y);
      for (int x = 0; x < m.cols; ++x) {
        const double d2 = (x - spot.x) * (x - spot.x) + (y - spot.y) * (y - spot.y);
        // A brightness factor for the pixel. With lighting 0.3 it starts from 0.85, gains up to
        // 0.3 near the spot, and the slopes add or take at most 0.15 at the edges in each
        // direction.
        row[x] = static_cast<float>(1.0 - 0.5 * look.lighting + gx * (x - m.cols / 2.0) +
                                    gy * (y - m.rows / 2.0) +
                                    look.lighting * std::exp(-d2 / (2 * spread * spread)));
      }
    }
    cv::Mat f;
    m.convertTo(f, CV_32F);
    f = f.mul(light);
    f.convertTo(m, CV_8U);
  }
  // The blur is drawn between 0 and look.blur, so some frames stay sharp. The floor of 1e-3 keeps
  // the range non-empty when blur is 0, and a sigma of 0.3 or less is not applied.
  const double sigma = rng.uniform(0.0, std::max(1e-3, look.blur));
  if (sigma > 0.3) cv::GaussianBlur(m, m, cv::Size(0, 0), sigma);
  if (look.noise > 0.0) {
    // Noise is added after the blur, so it stays sharp from pixel to pixel. Signed 16-bit values
    // hold negative noise and sums outside the grey range: 2 plus -5 is -3, which the last
    // conversion clamps to 0.
    cv::Mat n(m.size(), CV_16S);
    rng.fill(n, cv::RNG::NORMAL, 0.0, look.noise);
    cv::Mat s;
    m.convertTo(s, CV_16S);
    s += n;
    s.convertTo(m, CV_8U);
  }
}

// Points must follow the outline in order, in either direction, since the sign is dropped. A 4 x 3
// rectangle from the origin sums to 0 + 12 + 12 + 0 = 24, giving 12.
template <class P>
double shoelaceArea(const std::vector<P>& q) {
  double twice = 0.0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const P& a = q[i];
    const P& b = q[(i + 1) % q.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(twice) / 2.0;
}

// Needs at least one point. The result is not clipped to the frame.
cv::Rect2f boundsOf(const std::vector<cv::Point2f>& q) {
  float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (const cv::Point2f& p : q) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return cv::Rect2f(minX, minY, maxX - minX, maxY - minY);
}

// The order matches PageCorners, so index i means the same corner in both. The corners lie on the
// outer edge (w, h), not on the last pixel (w - 1, h - 1).
std::vector<cv::Point2f> pageCorners(int w, int h) {
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  return {{0.0f, 0.0f}, {fw, 0.0f}, {fw, fh}, {0.0f, fh}};
}

// Where a page of `aspect` lands: perspective, rotation and the area asked for, wholly inside
// a frame of `size` with a margin.
std::vector<cv::Point2f> placeQuad(double aspect, const SceneLook& look, cv::RNG& rng,
                                   cv::Size size, const std::vector<cv::Rect2f>& avoid) {
  // Placement is by trial: 200 random poses at one coverage, then 5% less area and again. After 42
  // rounds, with the area down to about 12% of what was asked, it gives up and returns an empty
  // vector, which callers must check for.
  double coverage = look.coverage;
  for (int round = 0;; ++round) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const double area = coverage * size.width * size.height;
      // Solves w * h = area with w / h = aspect. A 420 x 594 page at coverage 0.3 of 640 x 480 has
      // area 92160, hence about 255 x 361.
      const double w = std::sqrt(area * aspect);
      const double h = area / w;
      std::vector<cv::Point2d> q = {
          {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
      // A true perspective: p / (1 + k.p), |k.p| up to the tilt.
      const double phi = rng.uniform(0.0, 2 * kPi);
      // Dividing by reach, the distance from centre to corner, bounds |k.p| by t at the corners.
      // The divisor below thus stays positive as long as tilt is under 1.
      const double t = rng.uniform(0.0, look.tilt);
      const double reach = std::hypot(w, h) / 2;
      const cv::Point2d k(std::cos(phi) * t / reach, std::sin(phi) * t / reach);
      for (cv::Point2d& p : q) p /= 1.0 + k.dot(p);
      const double seen = shoelaceArea(q);
      // The perspective division changes the area, so the quad is scaled back to the requested
      // one; the square root turns an area ratio into a length ratio.
      const double grow = std::sqrt(area / seen);
      double theta = rng.uniform(-look.maxRotation, look.maxRotation);
      // From the 21st attempt on, about half the poses get an extra quarter turn, which lets a
      // tall page fit a wide frame when it does not fit upright.
      if (attempt >= 20 && rng.uniform(0, 2) == 0) theta += kPi / 2;
      const double c = std::cos(theta);
      const double s = std::sin(theta);
      cv::Point2d centroid(0, 0);
      for (cv::Point2d& p : q) {
        p *= grow;
        p = cv::Point2d(c * p.x - s * p.y, s * p.x + c * p.y);
        centroid += p * 0.25;
      }
      double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
      for (const cv::Point2d& p : q) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      const double margin = 4.0;
      // A pose too large for the frame is dropped here, before the offsets are drawn, because
      // their ranges would otherwise be reversed.
      if (maxX - minX > size.width - 2 * margin || maxY - minY > size.height - 2 * margin) {
        continue;
      }
      const double ox = rng.uniform(margin - minX, size.width - margin - maxX);
      const double oy = rng.uniform(margin - minY, size.height - margin - maxY);
      std::vector<cv::Point2f> out;
      for (const cv::Point2d& p : q) {
        out.emplace_back(static_cast<float>(p.x + ox), static_cast<float>(p.y + oy));
      }
      const cv::Rect2f box = boundsOf(out);
      // Compares bounding boxes, not the quads themselves, so two tilted pages that would only
      // nearly touch are also kept apart.
      const bool clear = std::none_of(avoid.begin(), avoid.end(),
                                      [&](const cv::Rect2f& r) { return (r & box).area() > 0.0f; });
      if (clear) return out;
    }
    coverage *= 0.95;
    if (round > 40) return {};
  }
}

// Draws `page` into `frame` where `quad` says, first shrinking it so that it does not alias.
void drawPage(cv::Mat& frame, const cv::Mat& page, const std::vector<cv::Point2f>& quad) {
  // Both sizes are sides of squares of equal area, so one ratio describes the shrinking whatever
  // the page's shape or pose.
  const double shown = std::sqrt(shoelaceArea(quad));
  const double own = std::sqrt(static_cast<double>(page.cols) * page.rows);
  cv::Mat source = page;
  if (shown < 0.8 * own) {
    // Keeps a quarter more detail than is shown, leaving the final step to the warp. A 420 x 594
    // page (side about 499) shown at area 92160 (side about 304) is resized by about 0.76.
    const double f = std::min(1.0, 1.25 * shown / own);
    cv::resize(page, source, cv::Size(), f, f, cv::INTER_AREA);
  }
  // Corners of the page's outer edge, whatever size it was drawn at.
  const cv::Matx33d toScene = cv::getPerspectiveTransform(pageCorners(page.cols, page.rows), quad);
  const double sx = static_cast<double>(page.cols) / source.cols;
  const double sy = static_cast<double>(page.rows) / source.rows;
  // Maps pixel centres of the shrunken page to the full-size one. With sx = 2, source pixel 0
  // covers page pixels 0 and 1, whose middle is 0.5 * 2 - 0.5 = 0.5. Without the half-pixel terms
  // the drawn page would shift against its reported corners. With no resize this is the identity.
  const cv::Matx33d sourceToPage(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
  // The transparent border leaves pixels outside the quad as they were, so the clutter and earlier
  // pages survive.
  cv::warpPerspective(source, frame, cv::Mat(toScene * sourceToPage), frame.size(),
                      cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
}

// Lays a parallelogram along one random side. Its depth is the wanted area over the side's length:
// a tenth of a 255 x 361 page is about 9200, so 36 pixels deep on the short side. It also reaches
// 0.3 of that depth beyond the edge, hiding the page's border there. The floors of 1 prevent
// division by zero.
void occlude(cv::Mat& frame, const std::vector<cv::Point2f>& quad, double share, cv::RNG& rng) {
  // A blob over one side of the page: a hand, a pencil case.
  const double area = shoelaceArea(quad) * share;
  const int side = rng.uniform(0, 4);
  const cv::Point2f a = quad[static_cast<std::size_t>(side)];
  const cv::Point2f b = quad[static_cast<std::size_t>((side + 1) % 4)];
  const cv::Point2f centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
  const float length = static_cast<float>(std::hypot(b.x - a.x, b.y - a.y));
  const float depth = static_cast<float>(area / std::max(1.0f, length));
  const cv::Point2f inward =
      (centre - (a + b) * 0.5f) *
      (depth / std::max(1.0f, static_cast<float>(cv::norm(centre - (a + b) * 0.5f))));
  const cv::Point2f outward = -inward * 0.3f;
  std::vector<cv::Point> poly = {cv::Point(a + outward), cv::Point(b + outward),
                                 cv::Point(b + inward), cv::Point(a + inward)};
  cv::fillConvexPoly(frame, poly, cv::Scalar(grey(rng, 40, 200)), cv::LINE_AA);
}

}  // namespace

// The generator is seeded from the variant alone, so the same variant and size give the same page.
// Vertical positions scale with the width as well, so a height well below 594/420 of the width
// cuts off the lower parts.
GreyImage makeTestPage(int variant, int width, int height) {
  cv::RNG rng(0x9a6e5eedull + static_cast<std::uint64_t>(variant) * 7919u);
  cv::Mat m(height, width, CV_8U, cv::Scalar(grey(rng, 225, 245)));
  const double u = width / 420.0;  // drawing unit: the layout scales with the page
  auto px = [&](double v) { return static_cast<int>(std::lround(v * u)); };
  // A title block.
  cv::rectangle(m, cv::Point(px(20), px(20)), cv::Point(width - px(20), px(80)),
                cv::Scalar(grey(rng, 40, 110)), -1);
  cv::putText(m, randomWord(rng, 5) + " " + std::to_string(variant + 1), cv::Point(px(34), px(66)),
              cv::FONT_HERSHEY_DUPLEX, 1.3 * u, cv::Scalar(245), std::max(1, px(2)), cv::LINE_AA);
  // Paragraphs.
  int y = px(110);
  for (int line = 0; line < 9; ++line, y += px(20)) {
    cv::putText(m, randomLine(rng, rng.uniform(3, 7)), cv::Point(px(24), y),
                cv::FONT_HERSHEY_SIMPLEX, 0.5 * u, cv::Scalar(grey(rng, 10, 50)),
                std::max(1, px(1)), cv::LINE_AA);
  }
  // A drawing: shapes of the lesson's kind in a framed box.
  const cv::Rect box(px(24), px(300), width - px(160), px(200));
  cv::rectangle(m, box, cv::Scalar(30), std::max(1, px(2)));
  for (int i = 0; i < 9; ++i) {
    // Shape centres keep 10 pixels from the frame's sides, though the shapes may reach past it.
    // The floor of 11 keeps the range non-empty for a very small box.
    const cv::Point p(box.x + rng.uniform(10, std::max(11, box.width - 10)),
                      box.y + rng.uniform(10, std::max(11, box.height - 10)));
    const cv::Scalar c(grey(rng, 0, 160));
    switch (rng.uniform(0, 3)) {
      case 0:
        cv::circle(m, p, rng.uniform(px(8), px(40)), c, rng.uniform(0, 2) == 0 ? -1 : px(3),
                   cv::LINE_AA);
        break;
      case 1:
        cv::line(m, p,
                 cv::Point(box.x + rng.uniform(0, box.width), box.y + rng.uniform(0, box.height)),
                 c, std::max(1, px(3)), cv::LINE_AA);
        break;
      default: {
        std::vector<cv::Point> tri;
        for (int k = 0; k < 3; ++k)
          tri.push_back(p + cv::Point(rng.uniform(-px(40), px(40)), rng.uniform(-px(40), px(40))));
        cv::fillConvexPoly(m, tri, c, cv::LINE_AA);
        break;
      }
    }
  }
  // A big page number beside it, and a footer.
  cv::putText(m, std::to_string(12 + variant * 7), cv::Point(width - px(125), px(450)),
              cv::FONT_HERSHEY_TRIPLEX, 2.4 * u, cv::Scalar(20), std::max(1, px(5)), cv::LINE_AA);
  y = px(530);
  for (int line = 0; line < 2; ++line, y += px(20)) {
    cv::putText(m, randomLine(rng, 5), cv::Point(px(24), y), cv::FONT_HERSHEY_SIMPLEX, 0.5 * u,
                cv::Scalar(30), std::max(1, px(1)), cv::LINE_AA);
  }
  // Drawn last so that the page's edge stays visible over anything that reached it.
  cv::rectangle(m, cv::Point(0, 0), cv::Point(width - 1, height - 1), cv::Scalar(200), px(3));
  return toGrey(m);
}

PageScene makePageScene(const std::vector<const GreyImage*>& pages, const SceneLook& look,
                        std::uint64_t seed, int width, int height) {
  cv::RNG rng(seed * 2654435761ull + 17);
  cv::Mat frame = clutter(rng, width, height);
  PageScene scene;
  std::vector<cv::Rect2f> taken;
  // Earlier pages have first choice of room; later ones must avoid their bounding boxes and may
  // end up smaller or unplaced.
  for (const GreyImage* page : pages) {
    const cv::Mat source = asMat(*page);
    const std::vector<cv::Point2f> quad =
        placeQuad(static_cast<double>(page->width) / page->height, look, rng, frame.size(), taken);
    PageCorners corners{};
    // A page that found no room is not drawn, but its default corners are still pushed below, so
    // corners[i] keeps belonging to pages[i]. Corners under an occluder are reported where they
    // truly are.
    if (quad.size() == 4) {
      drawPage(frame, source, quad);
      if (look.occlusion > 0.0) occlude(frame, quad, rng.uniform(0.3, 1.0) * look.occlusion, rng);
      taken.push_back(boundsOf(quad));
      for (std::size_t i = 0; i < 4; ++i) corners[i] = Vec2(quad[i].x, quad[i].y);
    }
    scene.corners.push_back(corners);
  }
  // Runs once after all pages are in, so page and desk share the same light, blur and noise.
  spoil(frame, look, rng);
  scene.frame = toGrey(frame);
  return scene;
}

PageScene makePageScene(const GreyImage& page, const SceneLook& look, std::uint64_t seed, int width,
                        int height) {
  return makePageScene(std::vector<const GreyImage*>{&page}, look, seed, width, height);
}

GreyImage makeEmptyScene(std::uint64_t seed, int width, int height) {
  cv::RNG rng(seed * 2654435761ull + 99);
  cv::Mat frame = clutter(rng, width, height);
  spoil(frame, SceneLook{}, rng);
  return toGrey(frame);
}

// The page lies upright and flat, centred on the world point (width, height). Coverage is measured
// against the frame, not the four times larger world, so it holds for a camera at zoom 1. The
// world is stored without spoiling, since frame() spoils its own output.
CameraSequence::CameraSequence(const GreyImage& page, const SequenceLook& look, std::uint64_t seed,
                               int width, int height)
    : look_(look), seed_(seed), width_(width), height_(height) {
  // The world: a desk twice the frame's size with the page lying near its middle.
  cv::RNG rng(seed * 2654435761ull + 5);
  cv::Mat world = clutter(rng, width * 2, height * 2);
  const double aspect = static_cast<double>(page.width) / page.height;
  const double area = look.coverage * width * height;
  const double w = std::sqrt(area * aspect);
  const double h = area / w;
  const float cx = static_cast<float>(width);
  const float cy = static_cast<float>(height);
  const float hw = static_cast<float>(w / 2);
  const float hh = static_cast<float>(h / 2);
  std::vector<cv::Point2f> quad = {
      {cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
  drawPage(world, asMat(page), quad);
  for (std::size_t i = 0; i < 4; ++i) worldCorners_[i] = Vec2(quad[i].x, quad[i].y);
  world_ = toGrey(world);
}

// Depends only on the index and on members set by the constructor, so frames can be asked for in
// any order and repeat exactly.
PageScene CameraSequence::frame(int index) const {
  // The camera: a slow wander over the page, turning and leaning a little.
  const double t = static_cast<double>(index) / std::max(1, look_.frames);
  const double phase = static_cast<double>(seed_ % 97);
  const double s = look_.speed;
  // The sines bound the motion and keep it smooth. At speed 1 over 300 frames, dx swings 70 pixels
  // either way in two cycles, at most 70 * 4 * pi / 300, or about 2.9 pixels a frame.
  const double dx = 70.0 * s * std::sin(2 * kPi * (2.0 * t) + phase);
  const double dy = 50.0 * s * std::sin(2 * kPi * (1.5 * t) + 0.7 * phase);
  const double angle = 0.2 * s * std::sin(2 * kPi * t + phase);
  const double zoom = 1.0 + 0.15 * s * std::sin(2 * kPi * (1.3 * t) + 1.3 * phase);
  const double lean = 0.00025 * s * std::sin(2 * kPi * (1.7 * t) + phase);
  // Frame = centre + zoom * R * (world - world centre - shift), then a slight perspective.
  const double c = std::cos(angle) * zoom;
  const double sn = std::sin(angle) * zoom;
  // This world point lands on the frame's centre; the translations in the matrix below are solved
  // for that.
  const double wx = width_ + dx;
  const double wy = height_ + dy;
  const cv::Matx33d similarity(c, -sn, width_ / 2.0 - (c * wx - sn * wy), sn, c,
                               height_ / 2.0 - (sn * wx + c * wy), 0, 0, 1);
  // The divisor is 1 + lean * (x - width / 2) + 0.5 * lean * (y - height / 2), which is 1 at the
  // centre, so leaning leaves the centre in place. The similarity must be applied first, hence its
  // place on the right of the product.
  const cv::Matx33d leaning(1, 0, 0, 0, 1, 0, lean, 0.5 * lean,
                            1 - lean * width_ / 2.0 - 0.25 * lean * height_);
  const cv::Matx33d camera = leaning * similarity;
  // Wraps the stored pixels without copying; the warp only reads them.
  const cv::Mat world(world_.height, world_.width, CV_8U,
                      const_cast<std::uint8_t*>(world_.pixels.data()));
  cv::Mat out;
  cv::warpPerspective(world, out, cv::Mat(camera), cv::Size(width_, height_), cv::INTER_LINEAR,
                      cv::BORDER_REPLICATE);
  std::vector<cv::Point2f> from;
  for (const Vec2& p : worldCorners_) from.emplace_back(p.x, p.y);
  std::vector<cv::Point2f> to;
  // The corners go through the very matrix that warped the pixels, so truth and picture agree.
  // They are not clipped and can lie outside the frame.
  cv::perspectiveTransform(from, to, cv::Mat(camera));
  // Seeded per index, so a frame's noise does not depend on which frames were made before it.
  cv::RNG rng(seed_ * 31 + static_cast<std::uint64_t>(index) * 1000003ull + 1);
  if (hidden(index)) {
    // A hand over the whole page and round it.
    cv::Rect2f box = boundsOf(to);
    // The cover extends past the page by 15% of its longer side: 54 pixels around a 255 x 361 box.
    // The corners are still reported for such a frame, so callers tell it apart with
    // hidden(index).
    const float grow = 0.15f * std::max(box.width, box.height);
    box.x -= grow;
    box.y -= grow;
    box.width += 2 * grow;
    box.height += 2 * grow;
    cv::rectangle(out, box, cv::Scalar(150), -1);
    cv::circle(out, cv::Point(cvRound(box.x + box.width / 2), cvRound(box.y + box.height / 2)),
               static_cast<int>(box.width / 5), cv::Scalar(120), -1, cv::LINE_AA);
  }
  SceneLook look;
  look.lighting = 0.0;  // the desk's light does not change with the camera
  look.blur = 0.8;
  spoil(out, look, rng);
  PageScene scene;
  scene.frame = toGrey(out);
  PageCorners corners{};
  for (std::size_t i = 0; i < 4; ++i) corners[i] = Vec2(to[i].x, to[i].y);
  scene.corners.push_back(corners);
  return scene;
}

// Compares corner i with corner i, so the right outline listed from another starting corner counts
// as a large error. Offsets of 3 and 4 pixels give 5.
double largestCornerError(const PageCorners& truth, const PageCorners& seen) {
  double worst = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    worst = std::max(
        worst, static_cast<double>(std::hypot(truth[i].x - seen[i].x, truth[i].y - seen[i].y)));
  }
  return worst;
}

// Sorts its own copy. An even count gives the upper of the two middle values, not their mean: {1,
// 2, 3, 4} yields 3. An empty list yields 0, the same as a perfect score, so callers should check
// that they measured something.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace platform::test

/*
 * Reduces a button's region to 16 x 16 grey samples of zero mean and unit length, once from the
 * reference picture and again from a camera frame, and takes their dot product as the likeness.
 * Both go through the same sampling and differ only in the `place` function that maps page
 * fractions to pixels, so a given sample covers the same part of the page in each. Views that
 * cannot be judged are ruled out first and return a sighting with only its name filled in.
 */
#include "platform/ar/vision/ButtonCover.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

constexpr int kMaxButtonSupersample = 4;

struct PlacePoint {
  double x = 0.0;
  double y = 0.0;
};

// Bilinear, the point kept within the picture.
double buttonGreyAt(const GreyImage& g, double x, double y) {
  // The picture must have at least one pixel, or the upper bound falls below the lower; both
  // callers return early on an empty one.
  x = std::clamp(x, 0.0, static_cast<double>(g.width - 1));
  y = std::clamp(y, 0.0, static_cast<double>(g.height - 1));
  const int x0 = static_cast<int>(x);
  const int y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, g.width - 1);
  const int y1 = std::min(y0 + 1, g.height - 1);
  const double fx = x - x0;
  const double fy = y - y0;
  const double top = g.at(x0, y0) + (g.at(x1, y0) - g.at(x0, y0)) * fx;
  const double bottom = g.at(x0, y1) + (g.at(x1, y1) - g.at(x0, y1)) * fx;
  return top + (bottom - top) * fy;
}

// Samples the button's region on the pattern's grid, each sample the mean of `k` x `k` points
// spread over its cell so that a region seen large is not aliased; `place` takes a point of the
// page, as fractions of its width and height, to the picture's pixels. Then zero mean and unit
// length; false when the samples vary less than `minDeviation`.
template <class Place>
bool sampleButtonRegion(const GreyImage& g, const std::array<double, 4>& rect, int k, Place place,
                        double minDeviation, float* out) {
  constexpr int n = kButtonPatternSide;
  std::fill(out, out + static_cast<std::size_t>(n) * n, 0.0f);
  const int fine = n * k;
  double sum = 0.0;
  for (int row = 0; row < fine; ++row) {
    const double v = rect[1] + rect[3] * (row + 0.5) / fine;
    for (int col = 0; col < fine; ++col) {
      const double u = rect[0] + rect[2] * (col + 0.5) / fine;
      const PlacePoint p = place(u, v);
      const double grey = buttonGreyAt(g, p.x, p.y);
      out[static_cast<std::size_t>((row / k) * n + col / k)] += static_cast<float>(grey);
      sum += grey;
    }
  }
  const double count = static_cast<double>(fine) * fine;
  const double mean = sum / count;
  const double perSample = static_cast<double>(k) * k;
  double squares = 0.0;
  for (int i = 0; i < n * n; ++i) {
    // Each cell holds k x k points, so the mean over all points is also the mean of the cells, and
    // the samples sum to zero up to rounding.
    out[i] = static_cast<float>(out[i] / perSample - mean);
    squares += static_cast<double>(out[i]) * out[i];
  }
  const double deviation = std::sqrt(squares / (static_cast<double>(n) * n));
  // The negated test also rejects NaN, and with the positive limits passed in, a flat region
  // leaves before the division by its zero length.
  if (!(deviation >= minDeviation)) return false;
  const float scale = static_cast<float>(1.0 / std::sqrt(squares));
  for (int i = 0; i < n * n; ++i) out[i] *= scale;
  return true;
}

// A 48 px span puts the samples 3 px apart and gives k = 2; above 72 px k stays at 4, which bounds
// the work at 64 x 64 points.
int buttonSupersample(double spanPx) {
  const double spacing = spanPx / kButtonPatternSide;
  return std::clamp(static_cast<int>(std::ceil(spacing / 1.5)), 1, kMaxButtonSupersample);
}

double placeDistance(PlacePoint a, PlacePoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

ButtonPattern makeButtonPattern(const PageButton& button, const GreyImage& picture) {
  ButtonPattern pattern;
  pattern.button = button;
  if (picture.empty() ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height) {
    return pattern;
  }
  const double w = picture.width;
  const double h = picture.height;
  const int k = buttonSupersample(std::max(button.rect[2] * w, button.rect[3] * h));
  // Pixel centres lie at whole coordinates, so fraction 0 is -0.5, the picture's outer edge;
  // judgeButton shifts the same way before applying the homography.
  auto place = [&](double u, double v) { return PlacePoint{u * w - 0.5, v * h - 0.5}; };
  pattern.samples.resize(static_cast<std::size_t>(kButtonPatternSide) * kButtonPatternSide);
  if (!sampleButtonRegion(picture, button.rect, k, place, kMinPatternDeviation,
                          pattern.samples.data())) {
    pattern.samples.clear();
  }
  return pattern;
}

ButtonSighting judgeButton(const ButtonPattern& pattern, const GreyImage& frame,
                           const std::array<double, 9>& hm, int referenceWidth,
                           int referenceHeight) {
  ButtonSighting seen;
  seen.name = pattern.button.name;
  constexpr std::size_t kSamples =
      static_cast<std::size_t>(kButtonPatternSide) * kButtonPatternSide;
  if (pattern.samples.size() != kSamples || frame.empty() || referenceWidth <= 0 ||
      referenceHeight <= 0 ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
    return seen;
  }
  const double rw = referenceWidth;
  const double rh = referenceHeight;
  bool behind = false;
  auto place = [&](double u, double v) {
    const double x = u * rw - 0.5;
    const double y = v * rh - 0.5;
    const double d = hm[6] * x + hm[7] * y + hm[8];
    // The flag reports a point not in front of the camera, since the function itself can only
    // return a point.
    if (!(d > 1e-12)) {
      behind = true;
      return PlacePoint{};
    }
    return PlacePoint{(hm[0] * x + hm[1] * y + hm[2]) / d, (hm[3] * x + hm[4] * y + hm[5]) / d};
  };
  const auto& r = pattern.button.rect;
  const PlacePoint quad[4] = {place(r[0], r[1]), place(r[0] + r[2], r[1]),
                              place(r[0] + r[2], r[1] + r[3]), place(r[0], r[1] + r[3])};
  if (behind) return seen;
  // A region whose corners are all in front of the camera and inside the frame lies wholly inside
  // it, so border pixels never stand in for the page.
  for (const PlacePoint& p : quad) {
    if (!(p.x >= 0.0 && p.y >= 0.0 && p.x <= frame.width - 1.0 && p.y <= frame.height - 1.0)) {
      return seen;
    }
  }
  double shortest = placeDistance(quad[3], quad[0]);
  double longest = shortest;
  for (int i = 0; i < 3; ++i) {
    const double side = placeDistance(quad[i], quad[i + 1]);
    shortest = std::min(shortest, side);
    longest = std::max(longest, side);
  }
  if (!(shortest >= kMinButtonSidePx)) return seen;
  // The homography's stretch at the button's centre, its two singular values: how far from
  // facing the camera the page is there.
  const double cu = r[0] + 0.5 * r[2];
  const double cv = r[1] + 0.5 * r[3];
  const PlacePoint c = place(cu, cv);
  const PlacePoint cx = place(cu + 1.0 / rw, cv);
  const PlacePoint cy = place(cu, cv + 1.0 / rh);
  if (behind) return seen;
  const double a = cx.x - c.x, b = cy.x - c.x, e = cx.y - c.y, f = cy.y - c.y;
  // The sum of squares is the sum of the squared singular values and the determinant is their
  // product. Stretches of 2 and 0.5 give 4.25 and 1, so root is 3.75, largest 2 and smallest 0.5;
  // the ratio 0.25 is below 0.35 and the button is not judged.
  const double sumSquares = a * a + b * b + e * e + f * f;
  const double det = std::abs(a * f - b * e);
  const double root = std::sqrt(std::max(0.0, sumSquares * sumSquares - 4.0 * det * det));
  const double largest = std::sqrt(0.5 * (sumSquares + root));
  const double smallest = largest > 0.0 ? det / largest : 0.0;
  if (!(largest > 0.0) || smallest < kMinButtonFacing * largest) return seen;

  std::array<float, kSamples> samples{};
  const int k = buttonSupersample(longest);
  if (!sampleButtonRegion(frame, r, k, place, 2.0, samples.data()) || behind) {
    // Featureless where the picture has detail: something plain covers it.
    seen.state = behind ? ButtonState::Unknown : ButtonState::Covered;
    return seen;
  }
  // Both vectors have unit length, so the score runs from -1 to 1, and a region with inverted
  // contrast scores negative and counts as covered.
  double score = 0.0;
  for (std::size_t i = 0; i < kSamples; ++i)
    score += static_cast<double>(samples[i]) * pattern.samples[i];
  seen.score = score;
  seen.state = score >= kButtonVisibleScore ? ButtonState::Visible : ButtonState::Covered;
  return seen;
}

}  // namespace platform

// Drawing for the AR sequence: the table top and the hand.
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "tests/apps/ar_frames.h"

namespace arframes {

namespace {

// Paints the two things the camera sequence needs beyond the page pictures: a cluttered wooden
// table and a hand. For the table, a list of things with random places and seeds is drawn twice
// through TablePainter, first as silhouettes that become soft shadows and then in colour, and the
// two passes agree because a thing's generator restarts from its stored seed. The hand is built
// from outlines in page centimetres, projected through the page's homography, merged into one
// coverage mask and shaded from that mask, which is also returned. Colours are in OpenCV's blue,
// green, red order.
constexpr double kTau = 6.28318530717958647692;

// Draws either in colour or, for shadows, the silhouette alone into a mask.
struct TablePainter {
  // A cv::Mat copy shares its pixels, so painting changes the picture the painter was made from.
  cv::Mat target;
  bool silhouette = false;
  cv::Point offset{0, 0};

  // Overlapping things both write 255 to the mask, so their shadows merge instead of adding up.
  cv::Scalar ink(const cv::Scalar& colour) const { return silhouette ? cv::Scalar(255) : colour; }
  void poly(const std::vector<cv::Point2d>& points, const cv::Scalar& colour) {
    std::vector<cv::Point> p;
    for (const cv::Point2d& q : points) {
      // Sixteenths of a pixel, matching the 4 fractional bits given to fillPoly; 10.5 becomes 168.
      // The factor and the shift must change together.
      p.emplace_back(cvRound((q.x + offset.x) * 16), cvRound((q.y + offset.y) * 16));
    }
    cv::fillPoly(target, std::vector<std::vector<cv::Point>>{p}, ink(colour), cv::LINE_AA, 4);
  }
  void disc(cv::Point2d c, double r, const cv::Scalar& colour, int thickness = -1) {
    // Centre and radius carry the fractional bits, but the thickness is in whole pixels; -1 fills
    // the disc.
    cv::circle(target, cv::Point(cvRound((c.x + offset.x) * 16), cvRound((c.y + offset.y) * 16)),
               cvRound(r * 16), ink(colour), thickness, cv::LINE_AA, 4);
  }
  void stroke(cv::Point2d a, cv::Point2d b, const cv::Scalar& colour, int thickness) {
    if (silhouette) return;  // thin marks cast no shadow of their own
    cv::line(target, cv::Point(cvRound(a.x * 16), cvRound(a.y * 16)),
             cv::Point(cvRound(b.x * 16), cvRound(b.y * 16)), colour, thickness, cv::LINE_AA, 4);
  }
};

// A rectangle of `size` turned by `angle` about `centre`, with rounded corners of `round`.
std::vector<cv::Point2d> turnedBox(cv::Point2d centre, cv::Size2d size, double angle,
                                   double round = 0.0) {
  std::vector<cv::Point2d> out;
  const double c = std::cos(angle), s = std::sin(angle);
  // The corner circles are centred `round` inside the box, so the outer size stays `size`. `round`
  // must not exceed half the shorter side, or the centres would cross over.
  const double hx = size.width / 2 - round, hy = size.height / 2 - round;
  const double corners[4][2] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
  for (int k = 0; k < 4; ++k) {
    const int steps = round > 0 ? 6 : 1;
    for (int i = 0; i < steps; ++i) {
      // Corner k sweeps the quarter turn starting at k times 90 degrees in 6 points, 24 in all.
      // With no rounding one point per corner is enough, and its angle has no effect because the
      // radius is 0.
      const double a = kTau / 4 * (k + (steps > 1 ? i / double(steps - 1) : 0.5));
      const double x = corners[k][0] + round * std::cos(a);
      const double y = corners[k][1] + round * std::sin(a);
      out.emplace_back(centre.x + c * x - s * y, centre.y + s * x + c * y);
    }
  }
  return out;
}

// A negative distance goes the opposite way, which the callers use to reach the other end of a
// thing.
cv::Point2d along(cv::Point2d centre, double angle, double distance) {
  return centre + distance * cv::Point2d(std::cos(angle), std::sin(angle));
}

// Factors above 1 lighten; the clamp keeps bright colours from passing 255.
cv::Scalar shade(const cv::Scalar& c, double f) {
  return cv::Scalar(std::clamp(c[0] * f, 0.0, 255.0), std::clamp(c[1] * f, 0.0, 255.0),
                    std::clamp(c[2] * f, 0.0, 255.0));
}

const cv::Scalar kBodyColours[] = {{40, 40, 200},  {180, 90, 30},  {40, 160, 40},  {20, 20, 20},
                                   {30, 180, 230}, {160, 60, 150}, {200, 200, 60}, {60, 110, 240}};

cv::Scalar anyColour(cv::RNG& rng) {
  // The upper bound is exclusive and must equal the number of entries in kBodyColours.
  return kBodyColours[rng.uniform(0, 8)];
}

void pen(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  const double length = rng.uniform(240.0, 320.0), thick = rng.uniform(14.0, 20.0);
  const cv::Scalar body = anyColour(rng);
  p.poly(turnedBox(at, {length, thick}, angle, thick * 0.45), body);
  // Cap at one end, point at the other, a highlight along the barrel.
  p.poly(turnedBox(along(at, angle, length * 0.36), {length * 0.28, thick + 3}, angle, 6),
         shade(body, 0.7));
  // The point is at the negative end and the cap at the positive. On a pen of 300 the cap is
  // centred at 108 and 84 long, so it runs from 66 to 150, level with the barrel's end.
  const cv::Point2d tip = along(at, angle, -length / 2);
  const double n = angle + kTau / 4;
  p.poly({along(tip, n, thick * 0.4), along(tip, angle, -thick * 1.2), along(tip, n, -thick * 0.4)},
         cv::Scalar(190, 200, 210));
  p.stroke(along(along(at, n, -thick * 0.22), angle, -length * 0.4),
           along(along(at, n, -thick * 0.22), angle, length * 0.2), shade(body, 1.6), 3);
}

void mug(TablePainter& p, cv::RNG& rng, cv::Point2d at) {
  const double r = rng.uniform(70.0, 90.0);
  const cv::Scalar body = anyColour(rng);
  const double handle = rng.uniform(0.0, kTau);
  // Drawn before the body, whose disc then hides its inner end: the handle runs from 7 inside the
  // rim to 43 outside.
  p.poly(turnedBox(along(at, handle, r + 18), {50, 26}, handle, 12), shade(body, 0.85));
  p.disc(at, r, body);
  // What follows lies within the body's disc and would add nothing to the mask.
  if (p.silhouette) return;
  p.disc(at, r - 2, shade(body, 1.25), 3);
  p.disc(at, r * 0.82, cv::Scalar(30, 50, 80));  // coffee
  p.disc(at + cv::Point2d(-r * 0.25, -r * 0.25), r * 0.18, cv::Scalar(90, 120, 150));
  p.disc(at, r * 0.82, shade(body, 0.6), 4);
}

void sheet(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  // Either a square note or a larger ruled sheet. In table pixels at 20 to the centimetre these
  // are 7.5 by 7.5 cm and 19 by 13.5 cm.
  const bool note = rng.uniform(0, 2) == 0;
  const cv::Size2d size = note ? cv::Size2d(150, 150) : cv::Size2d(380, 270);
  const cv::Scalar paper = note ? cv::Scalar(90, 230, 250)
                                : cv::Scalar(225, 232, 238) - cv::Scalar::all(rng.uniform(0, 20));
  p.poly(turnedBox(at, size, angle), paper);
  const double n = angle + kTau / 4;
  // Ruled lines, and a few scribbled words on a note.
  for (double y = -size.height / 2 + 25; y < size.height / 2 - 10; y += 22) {
    const cv::Point2d mid = along(at, n, y);
    const double from = note ? -size.width / 2 + 15 : -size.width / 2 + 5;
    const double to = note ? rng.uniform(-20.0, size.width / 2 - 15) : size.width / 2 - 5;
    p.stroke(along(mid, angle, from), along(mid, angle, to),
             note ? cv::Scalar(120, 60, 40) : cv::Scalar(210, 170, 150), note ? 2 : 1);
  }
}

void ruler(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  const double length = 520, wide = 50;
  p.poly(turnedBox(at, {length, wide}, angle), cv::Scalar(120, 215, 235));
  const double n = angle + kTau / 4;
  // 41 marks from -250 to 250, which leaves 10 pixels free at both ends; every fifth is longer.
  // They start on one long edge and point inwards.
  for (int i = 0; i <= 40; ++i) {
    const cv::Point2d edge = along(along(at, angle, -length / 2 + 10 + i * 12.5), n, -wide / 2);
    p.stroke(edge, along(edge, n, i % 5 == 0 ? 16 : 8), cv::Scalar(40, 40, 40), 1);
  }
  (void)rng;
}

void eraser(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  p.poly(turnedBox(at, {110, 50}, angle, 8), cv::Scalar(200, 190, 245));
  // The sleeve is 2 pixels wider than the eraser, so that it shows as wrapped round it.
  p.poly(turnedBox(along(at, angle, 28), {50, 52}, angle, 4), cv::Scalar(190, 120, 40));
  (void)rng;
}

void coin(TablePainter& p, cv::RNG& rng, cv::Point2d at) {
  const double r = rng.uniform(20.0, 30.0);
  const cv::Scalar metal = rng.uniform(0, 2) ? cv::Scalar(90, 160, 200) : cv::Scalar(170, 170, 170);
  p.disc(at, r, metal);
  p.disc(at, r * 0.8, shade(metal, 0.8), 2);
}

void phone(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  p.poly(turnedBox(at, {300, 150}, angle, 18), cv::Scalar(30, 30, 35));
  p.poly(turnedBox(at, {270, 128}, angle, 8), cv::Scalar(70, 50, 40));
  p.poly(turnedBox(along(at, angle, -40), {90, 128}, angle, 0), cv::Scalar(95, 75, 60));
  (void)rng;
}

void notebook(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  const cv::Scalar cover = anyColour(rng);
  const cv::Size2d size(300, 400);
  p.poly(turnedBox(at, size, angle, 6), cover);
  p.poly(turnedBox(along(at, angle + kTau / 4, -110), {200, 60}, angle, 4),
         cv::Scalar(235, 240, 240));
  // Its spiral along one side.
  for (int i = 0; i < 16; ++i) {
    // 16 rings from -180 to 180 along the side, 24 apart, so the spiral is centred on the 400
    // pixel edge.
    const cv::Point2d ring = along(along(at, angle, -size.width / 2 + 8), angle + kTau / 4,
                                   -size.height / 2 + 20 + i * 24);
    p.disc(ring, 5, cv::Scalar(190, 190, 190), 2);
  }
}

void pencil(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  const double length = rng.uniform(200.0, 280.0);
  const cv::Scalar body = rng.uniform(0, 2) ? cv::Scalar(40, 200, 240) : anyColour(rng);
  p.poly(turnedBox(at, {length, 12}, angle), body);
  p.stroke(along(at, angle, -length / 2), along(at, angle, length / 2), shade(body, 0.75), 1);
  // `n` is half the pencil's thickness as a vector across it, here used to build the sharpened end
  // from the same corners as the body.
  const cv::Point2d end = along(at, angle, -length / 2), n = along({0, 0}, angle + kTau / 4, 6);
  p.poly({end + n, end - n, along(end, angle, -26)}, cv::Scalar(150, 200, 230));
  // The lead takes the last 8 of the cone's 26 pixels. The cone's half width there is 6 * 8 / 26,
  // about 1.8, which is the 0.3 of `n` used here.
  p.poly(
      {along(end, angle, -18) + n * 0.3, along(end, angle, -18) - n * 0.3, along(end, angle, -26)},
      cv::Scalar(40, 40, 40));
  p.poly(turnedBox(along(at, angle, length / 2 + 8), {16, 12}, angle, 3),
         cv::Scalar(170, 150, 230));
}

void paperClip(TablePainter& p, cv::RNG& rng, cv::Point2d at, double angle) {
  const cv::Scalar metal(175, 175, 180);
  // Two nested wire loops. They are made of strokes only, so the shadow pass leaves nothing for
  // them.
  for (const double s : {1.0, 0.7}) {
    const auto outline = turnedBox(at, {70 * s, 22 * s}, angle, 10 * s);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
      p.stroke(outline[i], outline[i + 1], metal, 2);
  }
  (void)rng;
}

void tapeRoll(TablePainter& p, cv::RNG& rng, cv::Point2d at) {
  const double r = rng.uniform(55.0, 65.0);
  p.disc(at, r, cv::Scalar(170, 190, 200));
  if (p.silhouette) return;
  p.disc(at, r * 0.62, cv::Scalar(100, 150, 190));
  p.disc(at, r * 0.5, cv::Scalar(60, 90, 130), 6);
}

// Wood: grain stretched along x, boards with seams.
cv::Mat woodGround(cv::RNG& rng, int width, int height) {
  // Few samples across and many down: for 1600 by 1200 this is 27 by 152. Stretched to full size,
  // the noise varies slowly along x and quickly along y, which gives the direction of the grain.
  cv::Mat coarse(height / 8 + 2, width / 64 + 2, CV_32F);
  rng.fill(coarse, cv::RNG::NORMAL, 0.0, 1.0);
  cv::Mat warp;
  cv::resize(coarse, warp, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
  cv::Mat fine(height, width / 6, CV_32F);
  rng.fill(fine, cv::RNG::NORMAL, 0.0, 1.0);
  cv::Mat streak;
  cv::resize(fine, streak, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  // Blurred far more along x than along y, to draw the fine noise out into streaks.
  cv::GaussianBlur(streak, streak, cv::Size(0, 0), 6.0, 1.0);
  const cv::Vec3f dark(40, 75, 120), light(95, 150, 200);
  const int board = 260;
  cv::Mat out(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y) {
    const float* w = warp.ptr<float>(y);
    const float* s = streak.ptr<float>(y);
    const int boardIndex = y / board;
    // Boards differ in tone, between 0.82 and 0.98, and the phase added to the rings below differs
    // too, so the grain breaks off at a seam.
    const float boardTone = 0.9f + 0.08f * static_cast<float>(std::sin(boardIndex * 2.3));
    auto* row = out.ptr<cv::Vec3b>(y);
    for (int x = 0; x < width; ++x) {
      // A ring repeats about every 70 rows (2 pi / 0.09); the coarse noise bends it by shifting
      // the phase.
      const double rings = 0.5 + 0.5 * std::sin(y * 0.09 + 3.0 * w[x] + boardIndex * 1.7);
      const double t = std::clamp(0.55 * rings + 0.25 + 0.35 * s[x], 0.0, 1.0);
      cv::Vec3f c = (dark * (1.0f - float(t)) + light * float(t)) * boardTone;
      if (y % board < 3) c *= 0.45f;  // the seam between boards
      row[x] = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]),
                         cv::saturate_cast<uchar>(c[2]));
    }
  }
  return out;
}

}  // namespace

// The same seed and size give the same table again. One generator serves the wood first and the
// things after it, so an additional draw in woodGround moves everything that lies on the table.
cv::Mat makeTableTop(std::uint64_t seed, int width, int height) {
  cv::RNG rng(seed);
  cv::Mat table = woodGround(rng, width, height);
  struct Placed {
    int kind;
    cv::Point2d at;
    double angle;
    std::uint64_t seed;
  };
  std::vector<Placed> things;
  // Pens and pencils most; one ruler.
  static constexpr int kKinds[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 11, 0, 2, 6, 10, 3, 11, 4};
  const int count = 46;
  for (int i = 0; i < count; ++i) {
    // Kind 4, the ruler, stands only at index 18 of the list. It comes up at i = 18 and again at i
    // = 37, where it is replaced by a pencil.
    const int kind = kKinds[i % 19] == 4 && i > 19 ? 11 : kKinds[i % 19];
    things.push_back(
        {kind, cv::Point2d(rng.uniform(0.0, double(width)), rng.uniform(0.0, double(height))),
         rng.uniform(0.0, kTau), static_cast<std::uint64_t>(rng.uniform(1, 1 << 30))});
  }
  // A few where the camera looks most, so the table alone is not bare there.
  for (const int kind : {2, 6, 10, 11, 6, 5}) {
    things.push_back({kind,
                      cv::Point2d(width / 2 + rng.uniform(-260.0, 260.0),
                                  height / 2 + rng.uniform(-220.0, 220.0)),
                      rng.uniform(0.0, kTau), static_cast<std::uint64_t>(rng.uniform(1, 1 << 30))});
  }
  // Sheets first so that the rest lies on them.
  std::stable_sort(things.begin(), things.end(), [](const Placed& a, const Placed& b) {
    // The higher the rank, the earlier it is painted: notebooks at the bottom, then sheets, then
    // the rest. The sort is stable, so things of equal rank keep the order in which they were
    // made.
    const auto flat = [](int k) { return k == 9 ? 2 : k == 2 ? 1 : 0; };
    return flat(a.kind) > flat(b.kind);
  });
  const auto paint = [&](TablePainter& p) {
    for (const Placed& t : things) {
      // A fresh generator from the thing's own seed. A shared one would be further on in the
      // second pass, and shadows would no longer match the sizes of their things.
      cv::RNG own(t.seed);
      switch (t.kind) {
        case 0:
        case 1:
          pen(p, own, t.at, t.angle);
          break;
        case 2:
          sheet(p, own, t.at, t.angle);
          break;
        case 3:
          mug(p, own, t.at);
          break;
        case 4:
          ruler(p, own, t.at, t.angle);
          break;
        case 5:
          eraser(p, own, t.at, t.angle);
          break;
        case 6:
          coin(p, own, t.at);
          break;
        case 7:
          phone(p, own, t.at, t.angle);
          break;
        case 8:
          tapeRoll(p, own, t.at);
          break;
        case 9:
          notebook(p, own, t.at, t.angle);
          break;
        case 10:
          paperClip(p, own, t.at, t.angle);
          break;
        default:
          pencil(p, own, t.at, t.angle);
          break;
      }
    }
  };
  // Soft shadows, lit from the top left, then the things themselves.
  TablePainter shadows{cv::Mat::zeros(height, width, CV_8U), true, {9, 12}};
  paint(shadows);
  // Blurring the finished mask softens the edges of all shadows alike.
  cv::GaussianBlur(shadows.target, shadows.target, cv::Size(0, 0), 7.0);
  for (int y = 0; y < height; ++y) {
    const uchar* s = shadows.target.ptr<uchar>(y);
    auto* row = table.ptr<cv::Vec3b>(y);
    // A full shadow keeps 55 percent of the light. It is applied before the things are painted, so
    // it falls on the wood and not on other things.
    for (int x = 0; x < width; ++x) row[x] *= 1.0 - 0.45 * s[x] / 255.0;
  }
  // Shares its pixels with `table`, so the returned picture holds what is painted here.
  TablePainter colour{table, false, {0, 0}};
  paint(colour);
  return table;
}

namespace {

// A stadium from `a` to `b` of radius `r`, as a closed outline; or, open, the part from the
// side at `b` round the end at `a` and back, which is what shows of a finger.
std::vector<cv::Point2d> capsule(cv::Point2d a, cv::Point2d b, double r, bool open = false) {
  const cv::Point2d d = b - a;
  // The direction from `a` to `b`. Half circles are laid against it: round `a` on the far side
  // from `b`, and round `b` on the far side from `a`, which joins them by two straight sides.
  const double angle = std::atan2(d.y, d.x);
  std::vector<cv::Point2d> out;
  // The open form has 15 points: one beside `b`, 13 round `a`, one back beside `b`. Callers
  // therefore pass the fingertip as `a`.
  if (open) out.push_back(along(b, angle + kTau / 4, r));
  for (int i = 0; i <= 12; ++i) out.push_back(along(a, angle + kTau / 4 + kTau / 2 * i / 12.0, r));
  if (open) {
    out.push_back(along(b, angle - kTau / 4, r));
    return out;
  }
  for (int i = 0; i <= 12; ++i) out.push_back(along(b, angle - kTau / 4 + kTau / 2 * i / 12.0, r));
  return out;
}

std::vector<cv::Point> toFrame(const std::vector<cv::Point2d>& cm, const cv::Matx33d& h,
                               double scale, cv::Point2d shift) {
  std::vector<cv::Point> out;
  for (const cv::Point2d& q : cm) {
    // `shift` is in centimetres like the shape, so it is added before the scale turns both into
    // page pixels.
    const cv::Vec3d v = h * cv::Vec3d((q.x + shift.x) * scale, (q.y + shift.y) * scale, 1.0);
    // Keeps the divisor positive, so a point level with the camera or behind it neither divides by
    // zero nor flips to the other side.
    const double w = std::max(v[2], 1e-3);
    // Edge coordinates to pixel centres, in sixteenths for fillPoly's subpixel shift.
    out.emplace_back(cvRound((v[0] / w - 0.5) * 16), cvRound((v[1] / w - 0.5) * 16));
  }
  return out;
}

}  // namespace

cv::Mat drawHand(cv::Mat& frame, const cv::Matx33d& pageToFrame, const cv::Rect2d& cover,
                 double pxPerCm, double away, double wobble) {
  // Laid out in page centimetres about the region to cover, fingers pointing left, the arm
  // going off down and to the right.
  const cv::Point2d o(cover.x / pxPerCm, cover.y / pxPerCm);
  const double w = cover.width / pxPerCm, h = cover.height / pxPerCm;
  // For a region 3.6 cm high the fingers are 1.9 cm thick; below 3.4 cm the minimum of 1.8 holds.
  const double finger = std::max(1.8, h / 2 + 0.1);  // two fingers side by side cover it
  const double r = finger / 2;
  // The two fingers meet at the middle of the region and overlap by 0.1 cm, so no gap opens
  // between them. Together they span 2 * finger - 0.1, at least 0.1 cm more than the region's
  // height.
  const double indexY = o.y + h / 2 - r + 0.05, middleY = o.y + h / 2 + r - 0.05;
  // The knuckles lie 1.2 cm past the right edge of the region, so the straight part of the fingers
  // reaches across all of it.
  const double knuckle = o.x + w + 1.2;
  const double armAngle = 0.45;
  // The sway plus a slide along the arm of up to 40 cm: `away` of 0.8 is 32 cm, 0.1 is 4 cm. It
  // applies to the whole hand, so the parts keep their places relative to one another.
  const cv::Point2d shift = along({wobble, 0.6 * wobble}, armAngle, away * 40.0);
  const cv::Point2d palmCentre(knuckle + 4.2, middleY + 1.0);
  struct Part {
    std::vector<cv::Point2d> shape;
    std::vector<cv::Point2d> outline;  // what shows of its edge over the rest of the hand
  };
  std::vector<Part> parts;
  const auto fingerPart = [&](double y, double tipX, double rr) {
    const cv::Point2d tip(tipX, y), base(knuckle + 1.0, y);
    // The filled shape runs 1 cm into the palm so that no seam shows; the drawn outline ends at
    // the knuckle and leaves the palm unmarked.
    parts.push_back({capsule(tip, base, rr), capsule(tip, cv::Point2d(knuckle, y), rr, true)});
  };
  parts.push_back(
      {capsule(along(palmCentre, armAngle, 3.0), along(palmCentre, armAngle, 40.0), 3.3),
       {}});  // the forearm
  parts.push_back({turnedBox(palmCentre, {8.6, 7.6}, 0.1, 2.6), {}});
  // The thumb, off the page's top edge beside the fingers.
  const cv::Point2d thumbTip(knuckle - 0.6, o.y - 1.5), thumbBase(knuckle + 3.2, o.y + 0.4);
  parts.push_back(
      {capsule(thumbTip, thumbBase, 1.05),
       capsule(
           thumbTip,
           along(thumbBase, std::atan2(thumbTip.y - thumbBase.y, thumbTip.x - thumbBase.x), 1.6),
           1.05, true)});
  fingerPart(middleY + 2 * r - 0.1, knuckle - 2.2, r * 0.95);  // ring, curled under
  fingerPart(middleY + 4 * r - 0.4, knuckle - 0.8, r * 0.85);  // little
  // The centre of the round tip lies more than a radius left of the region, so the finger has its
  // full width from the region's edge onwards. The nails below repeat these tip positions and must
  // be changed with them.
  fingerPart(indexY, o.x - r - 0.3, r);
  fingerPart(middleY, o.x - r - 0.7, r);

  // All parts go into one mask, so where they overlap the hand stays a single surface and casts
  // one shadow.
  cv::Mat alpha = cv::Mat::zeros(frame.size(), CV_8U);
  for (const Part& p : parts) {
    cv::fillPoly(alpha,
                 std::vector<std::vector<cv::Point>>{toFrame(p.shape, pageToFrame, pxPerCm, shift)},
                 cv::Scalar(255), cv::LINE_AA, 4);
  }
  // With the hand wholly out of the picture the frame is left untouched.
  if (cv::countNonZero(alpha) == 0) return alpha;
  // Its shadow on whatever lies below.
  cv::Mat shadow;
  const cv::Matx23d push(1, 0, 5, 0, 1, 7);
  cv::warpAffine(alpha, shadow, push, alpha.size());
  cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), 4.0);
  // Rounded by the distance from its edge; a little light from the top left.
  cv::Mat inside, distance;
  cv::threshold(alpha, inside, 127, 255, cv::THRESH_BINARY);
  // For a pixel of the hand, its distance to the nearest pixel outside; this stands in for height
  // and makes the flat mask look rounded.
  cv::distanceTransform(inside, distance, cv::DIST_L2, 3);
  const double round = std::max(3.0, 0.35 * r * pxPerCm * 0.35);
  const cv::Vec3d skin(120, 158, 215);
  for (int y = 0; y < frame.rows; ++y) {
    auto* row = frame.ptr<cv::Vec3b>(y);
    const uchar* a = alpha.ptr<uchar>(y);
    const uchar* s = shadow.ptr<uchar>(y);
    const float* d = distance.ptr<float>(y);
    for (int x = 0; x < frame.cols; ++x) {
      cv::Vec3d c(row[x][0], row[x][1], row[x][2]);
      // The shadow is laid under the hand first; where the coverage is full, the skin then
      // replaces it.
      c *= 1.0 - 0.4 * s[x] / 255.0;
      if (a[x] > 0) {
        const double t = std::min(1.0, d[x] / round);
        // Brightness rises from 0.72 near the edge to 1 at the distance `round` and stays there.
        // The second factor falls from 1.03 at the top of the frame to about 0.97 at the bottom.
        const double light = (0.72 + 0.28 * std::sqrt(t)) * (1.03 - 0.06 * y / frame.rows);
        const double k = a[x] / 255.0;
        c = c * (1.0 - k) + skin * (light * k);
      }
      row[x] = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]),
                         cv::saturate_cast<uchar>(c[2]));
    }
  }
  const cv::Scalar line(70, 95, 150);
  for (const Part& p : parts) {
    // The forearm and the palm have no outline of their own; their edges are drawn with the
    // contour at the end.
    if (!p.outline.empty()) {
      cv::polylines(
          frame,
          std::vector<std::vector<cv::Point>>{toFrame(p.outline, pageToFrame, pxPerCm, shift)},
          false, line, 1, cv::LINE_AA, 4);
    }
  }
  // Nails on the two fingers flat on the page, and creases at their joints.
  for (const auto& [y, tipX] :
       {std::pair{indexY, o.x - r - 0.3}, std::pair{middleY, o.x - r - 0.7}}) {
    cv::fillPoly(
        frame,
        std::vector<std::vector<cv::Point>>{
            toFrame(turnedBox({tipX + 0.55, y}, {1.2, 1.25}, 0, 0.5), pageToFrame, pxPerCm, shift)},
        cv::Scalar(170, 185, 232), cv::LINE_AA, 4);
    // Distances in centimetres from the centre of the fingertip. They are projected like the rest,
    // so the creases follow the camera.
    for (const double joint : {2.6, 5.0}) {
      cv::polylines(frame,
                    std::vector<std::vector<cv::Point>>{
                        toFrame({{tipX + joint, y - r * 0.6}, {tipX + joint + 0.15, y + r * 0.6}},
                                pageToFrame, pxPerCm, shift)},
                    false, cv::Scalar(90, 120, 175), 1, cv::LINE_AA, 4);
    }
  }
  std::vector<std::vector<cv::Point>> contours;
  // Only outer contours are taken, so a gap enclosed by the hand gets no line round it.
  cv::findContours(inside, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  cv::drawContours(frame, contours, -1, line, 1, cv::LINE_AA);
  // The mask from before the lines and nails were drawn. writeArFrames tests it to make sure that
  // the button is covered.
  return alpha;
}

}  // namespace arframes

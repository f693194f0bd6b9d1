// The AR camera sequence: where the camera and the pages are in each frame, the frames drawn
// from that, their truth, and the check of a sequence's shape.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <thread>

#include "tests/apps/ar_frames.h"

namespace fs = std::filesystem;

namespace arframes {

namespace {

// Renders a synthetic camera sequence and later checks it. For a frame index `t`, cameraAt gives
// the world-to-frame homography and pageToWorld the page-to-world one; their product places the
// page picture, yields its true corners and is handed to drawHand, after which spoilFrame degrades
// the finished picture. writeArFrames does this on four threads over one shared table and leaves
// the frames, truth.json and summary.json in one directory. checkArFrames and truthCorners read
// that directory back, so they have to run after it. Geometry stays in edge coordinates until a
// pixel operation needs pixel centres.
constexpr double kCircle = 6.28318530717958647692;
constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kWorldW = 1600, kWorldH = 1200;  // the table, at 20 pixels a centimetre
constexpr double kWorldPerCm = 20.0;
constexpr double kPageCm = 21.0;  // printed width of the pages

// Zero-padded to four digits, so 7 gives frame-0007.png and the names sort in frame order. The
// writer and the checker both build names here and compare them as text, so a change no longer
// matches sequences already written.
std::string frameName(int index) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "frame-%04d.png", index);
  return buffer;
}

cv::Matx33d shiftBy(double x, double y) {
  return {1, 0, x, 0, 1, y, 0, 0, 1};
}
cv::Matx33d scaleBy(double sx, double sy) {
  return {sx, 0, 0, 0, sy, 0, 0, 0, 1};
}
cv::Matx33d turnBy(double a) {
  return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
}

// Swings between -1 and 1, once in `period` frames. It depends on the frame number alone, so a
// frame can be made without the ones before it and on any thread.
double wave(int t, double period, double phase) {
  return std::sin(kCircle * t / period + phase);
}

// World (edge coordinates) to frame (edge coordinates): a pinhole camera of 60 degrees across
// (the one the lessons assume without a calibration) drifting over the table, turning a little
// and looking down at a slant, so that the table's near side is the frame's bottom. A true
// camera, not any projective map: the poses measured from its frames must reproduce them.
cv::Matx33d cameraAt(int t) {
  // Two swings with different periods are added so that the drift does not soon repeat. Keep the
  // amplitudes small: checkArFrames reports a steady page corner that moves more than 6 pixels
  // from one frame to the next.
  const double lookX = 800 + 18 * wave(t, 170, 0) + 8 * wave(t, 67, 1);
  const double lookY = 600 + 6 * wave(t, 130, 2) + 3 * wave(t, 53, 0);
  const double turn = 0.05 * wave(t, 150, 0.5) + 0.015 * wave(t, 61, 0);
  const double distance = 0.44 * (1 - 0.015 * wave(t, 110, 1.3));  // metres
  const double elevation = 1.26 + 0.06 * wave(t, 95, 0);           // radians above the table
  const double metres = 0.01 / kWorldPerCm;                        // a world pixel
  // The table's frame: x right, y away from the viewer (world pixels run y down), z up.
  const cv::Vec3d target(lookX * metres, -lookY * metres, 0);
  const cv::Vec3d ahead(std::sin(turn), std::cos(turn), 0);
  // The level direction `ahead` tipped down by the elevation. At 1.26 radians, about 72 degrees,
  // the camera looks mostly downward; the eye is then set back along this line, which puts the
  // target in the middle of the frame.
  const cv::Vec3d view = std::cos(elevation) * ahead - std::sin(elevation) * cv::Vec3d(0, 0, 1);
  const cv::Vec3d eye = target - distance * view;
  // Together with `view` these are the camera's axes: x right, y down, z forward. The cross
  // product would vanish for a view straight down, at 1.57 radians; the elevation stays between
  // 1.20 and 1.32.
  const cv::Vec3d right = cv::normalize(view.cross(cv::Vec3d(0, 0, 1)));
  const cv::Vec3d down = view.cross(right);
  const cv::Matx33d toCamera(right[0], right[1], right[2], down[0], down[1], down[2], view[0],
                             view[1], view[2]);
  // 320 / tan(30 degrees) is about 554 pixels.
  const double focal = 0.5 * kFrameW / std::tan(kCircle / 12.0);  // 30 degrees either side
  const cv::Matx33d lens(focal, 0, kFrameW / 2.0, 0, focal, kFrameH / 2.0, 0, 0, 1);
  // A world pixel (x, y) is the table point (x, -y, 0) in metres.
  const cv::Vec3d xColumn = toCamera * cv::Vec3d(metres, 0, 0);
  const cv::Vec3d yColumn = toCamera * cv::Vec3d(0, -metres, 0);
  const cv::Vec3d origin = toCamera * (-eye);
  // On the table z is 0, so its column drops out and the 3x4 camera matrix becomes this 3x3
  // homography. `lens` leaves the third row alone, so the third component of a mapped point is its
  // depth in metres, about 0.44 at the target.
  const cv::Matx33d placed(xColumn[0], yColumn[0], origin[0], xColumn[1], yColumn[1], origin[1],
                           xColumn[2], yColumn[2], origin[2]);
  return lens * placed;
}

// A page lies still in frames [from, slide), moves in [slide, gone) and is absent otherwise.
// `turn` is in radians about the page's centre.
struct PagePlan {
  std::string name;
  int from, slide, gone;
  cv::Point2d at;  // world position of its centre
  double turn;
  cv::Point2d away;  // where it slides to, world pixels
};

// Keep the order: writeArFrames loads its pages in step with this table and takes index 1 for the
// lungs' page. The names are also the stems of the target pictures and the keys under "pages" in
// truth.json.
const PagePlan kPlans[] = {
    {"ar_coeur", kHeartFrom, kHeartSlide, kHeartGone, {808, 604}, 0.03, {-820, 50}},
    {"ar_poumons", kLungsFrom, kLungsSlide, kLungsGone, {792, 598}, -0.035, {820, 40}},
};

// Page (edge coordinates of its picture) to world at frame `t`, if it lies on the table then.
std::optional<cv::Matx33d> pageToWorld(const PagePlan& plan, cv::Size page, int t) {
  if (t < plan.from || t >= plan.gone) return std::nullopt;
  double u = 0.0;
  if (t >= plan.slide) {
    // The + 1 makes the first sliding frame move already and the last one arrive. For the heart's
    // page frame 100 gives u = 0.1, which the next line eases to 0.028, some 23 of the 820 world
    // pixels; frame 109 gives 1.
    u = std::min(1.0, (t - plan.slide + 1) / double(plan.gone - plan.slide));
    u = u * u * (3 - 2 * u);
  }
  // The page comes out 21 cm, or 420 world pixels, wide whatever the resolution of its picture,
  // and its height follows from the picture's proportions.
  const double scale = kPageCm * kWorldPerCm / page.width;
  // Read from the right: the page's centre goes to the origin, the page is scaled and turned
  // there, then moved to its place. Turning before centring would swing it round its top-left
  // corner instead.
  return shiftBy(plan.at.x + u * plan.away.x, plan.at.y + u * plan.away.y) * turnBy(plan.turn) *
         scaleBy(scale, scale) * shiftBy(-page.width / 2.0, -page.height / 2.0);
}

Quad mapQuad(const cv::Matx33d& h, const Quad& q) {
  Quad out;
  for (int i = 0; i < 4; ++i) {
    const cv::Vec3d v = h * cv::Vec3d(q[i].x, q[i].y, 1);
    out[i] = {v[0] / v[2], v[1] / v[2]};
  }
  return out;
}

// Corners in the order Quad prescribes. mapQuad keeps that order, and edgeLength and the checks
// rely on index 0 being the top-left.
Quad rectQuad(double x, double y, double w, double h) {
  return {cv::Point2d(x, y), {x + w, y}, {x + w, y + h}, {x, y + h}};
}

std::vector<cv::Point2f> asFloat(const Quad& q) {
  return {q.begin(), q.end()};
}

// Shoelace formula; the absolute value makes the result independent of the winding. A 640 by 480
// rectangle sums to 614400 and gives 307200.
double quadArea(const Quad& q) {
  double twice = 0;
  for (int i = 0; i < 4; ++i) twice += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  return std::abs(twice) / 2;
}

bool inFrame(const Quad& q) {
  std::vector<cv::Point2f> common;
  // The last argument makes a quad lying wholly inside the frame count as an intersection. Without
  // it the steady pages would be taken for absent.
  const float area = cv::intersectConvexConvex(
      asFloat(q), asFloat(rectQuad(0, 0, kFrameW, kFrameH)), common, true);
  return area > 0.0f;
}

nlohmann::json quadJson(const Quad& q) {
  nlohmann::json out = nlohmann::json::array();
  for (const cv::Point2d& p : q) {
    out.push_back({std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000});
  }
  return out;
}

// Accepts exactly four pairs of numbers and returns nothing for other shapes, so callers can
// report a malformed truth instead of meeting a JSON exception.
std::optional<Quad> quadFrom(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) return std::nullopt;
  Quad q;
  for (int i = 0; i < 4; ++i) {
    if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_number() || !j[i][1].is_number()) {
      return std::nullopt;
    }
    q[i] = {j[i][0].get<double>(), j[i][1].get<double>()};
  }
  return q;
}

// The button the hand is to cover, as fractions of the page picture.
struct ButtonPlan {
  std::string name = "button";
  cv::Rect2d rect{0.70, 0.027, 0.24, 0.085};
};

// A description without buttons gives the built-in plan; a file that is missing or no JSON object,
// or a first button with a bad rectangle, gives nothing after a message on stderr. Only the first
// button is looked at.
std::optional<ButtonPlan> readButton(const fs::path& file) {
  ButtonPlan plan;
  std::ifstream in(file);
  // With exceptions turned off a failed parse gives a discarded value, and so does a file that
  // could not be opened, since it reads as empty input.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::cerr << "track_frames: " << file.string() << " is no JSON object\n";
    return std::nullopt;
  }
  if (!j.contains("buttons") || !j["buttons"].is_array() || j["buttons"].empty()) return plan;
  const nlohmann::json& b = j["buttons"][0];
  const nlohmann::json rect = b.is_object() ? b.value("rect", nlohmann::json()) : nlohmann::json();
  bool ok = rect.is_array() && rect.size() == 4;
  for (std::size_t i = 0; ok && i < 4; ++i) ok = rect[i].is_number();
  if (ok) {
    plan.rect = {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(),
                 rect[3].get<double>()};
    // Fractions of the page, so the far edges may reach 1 but not pass it. The default passes:
    // 0.70 + 0.24 = 0.94 and 0.027 + 0.085 = 0.112.
    ok = plan.rect.x >= 0 && plan.rect.y >= 0 && plan.rect.width > 0 && plan.rect.height > 0 &&
         plan.rect.x + plan.rect.width <= 1 && plan.rect.y + plan.rect.height <= 1;
  }
  if (!ok) {
    std::cerr << "track_frames: " << file.string()
              << ": buttons[0].rect is no [x, y, w, h] in the page\n";
    return std::nullopt;
  }
  if (b.contains("name") && b["name"].is_string()) plan.name = b["name"].get<std::string>();
  return plan;
}

// How far the hand is from its place at frame `t`: 0 there, up to 1 coming or going.
std::optional<double> handAway(int t) {
  // Change this list together with kHandReach: a larger reach would fill the end with zeros, and 0
  // means the hand is in place.
  static constexpr double kSteps[kHandReach] = {0.8, 0.55, 0.3, 0.1};
  // Coming in, frames 156 to 159 read the list forwards: 0.8, 0.55, 0.3, 0.1.
  if (t >= kHandFrom - kHandReach && t < kHandFrom) return kSteps[t - (kHandFrom - kHandReach)];
  if (t >= kHandFrom && t <= kHandTo) return 0.0;
  // Going, the list is read backwards: frame 190 takes index 3, 0.1, and frame 193 takes index 0,
  // 0.8.
  if (t > kHandTo && t <= kHandTo + kHandReach) return kSteps[kHandReach - (t - kHandTo)];
  return std::nullopt;
}

// Uneven light from a lamp off to one side, a little blur, sensor noise.
void spoilFrame(cv::Mat& frame, int t, cv::RNG& rng) {
  const cv::Point2d spot(180 + 40 * wave(t, 200, 0), 120 + 30 * wave(t, 170, 1));
  cv::Mat f;
  frame.convertTo(f, CV_32FC3);
  for (int y = 0; y < f.rows; ++y) {
    auto* row = f.ptr<cv::Vec3f>(y);
    for (int x = 0; x < f.cols; ++x) {
      const double d2 = (x - spot.x) * (x - spot.x) + (y - spot.y) * (y - spot.y);
      // The middle term darkens the frame towards the right and the last brightens it round the
      // spot. With the spot at (180, 120) the factor is about 1.04 there and 0.85 at the bottom
      // right corner.
      const float light =
          static_cast<float>(0.9 - 0.08 * x / f.cols + 0.16 * std::exp(-d2 / (2 * 320.0 * 320.0)));
      row[x] *= light;
    }
  }
  f.convertTo(frame, CV_8UC3);
  // Sigma runs between 0.5 and 1.0 pixels. The blur comes before the noise, which would otherwise
  // be smoothed away with it.
  cv::GaussianBlur(frame, frame, cv::Size(0, 0), 0.5 + 0.25 * (1 + wave(t, 37, 0)));
  // Noise has negative values, so it is added in signed 16-bit and clamped to 0..255 only on the
  // way back.
  cv::Mat noise(frame.size(), CV_16SC3);
  rng.fill(noise, cv::RNG::NORMAL, 0.0, 2.5);
  cv::Mat s;
  frame.convertTo(s, CV_16SC3);
  s += noise;
  s.convertTo(frame, CV_8UC3);
}

// Edge-coordinate homography to one for cv::warpPerspective between pixel centres, the source
// being `sourceScale` of the picture the homography was made for.
cv::Mat forWarp(const cv::Matx33d& h, double sourceScaleX, double sourceScaleY) {
  // A pixel index plus 0.5 is its centre in edge coordinates. With an identity `h` and a source at
  // half scale, index 0 becomes 0.5, then 1.0, then 0.5: the centre of the two full-size pixels it
  // stands for. Leaving out the shifts would move the picture off its recorded corners.
  return cv::Mat(shiftBy(-0.5, -0.5) * h * scaleBy(1 / sourceScaleX, 1 / sourceScaleY) *
                 shiftBy(0.5, 0.5));
}

struct LoadedPage {
  cv::Size size;  // the picture's own
  cv::Mat small;  // brought down near the size it is seen at, so that warping it does not alias
  cv::Mat cover;  // all 255, for its outline
};

}  // namespace

// Needs ar_coeur.png, ar_poumons.png and ar_poumons.json in `targets`. Unreadable input returns 1
// before anything is written; faults found while drawing still leave the whole output in place for
// inspection, and then return 1.
int writeArFrames(const fs::path& targets, const fs::path& out) {
  std::vector<LoadedPage> pages;
  for (const PagePlan& plan : kPlans) {
    const cv::Mat picture = cv::imread((targets / (plan.name + ".png")).string(), cv::IMREAD_COLOR);
    if (picture.empty()) {
      std::cerr << "track_frames: cannot read " << (targets / (plan.name + ".png")).string()
                << "\n";
      return 1;
    }
    LoadedPage page{picture.size(), {}, {}};
    // A page is seen roughly 265 pixels wide, so 400 keeps enough detail while the bilinear warp
    // has little left to skip. The height is rounded, which is why the two scales are worked out
    // separately further down.
    cv::resize(picture, page.small, cv::Size(400, cvRound(400.0 * picture.rows / picture.cols)), 0,
               0, cv::INTER_AREA);
    // Same size as the reduced picture, so one homography serves both and the mask fits the page's
    // outline.
    page.cover = cv::Mat(page.small.size(), CV_8U, cv::Scalar(255));
    pages.push_back(page);
  }
  const std::optional<ButtonPlan> button = readButton(targets / "ar_poumons.json");
  if (!button) return 1;
  const cv::Size lungs = pages[1].size;
  const cv::Rect2d buttonPx(button->rect.x * lungs.width, button->rect.y * lungs.height,
                            button->rect.width * lungs.width, button->rect.height * lungs.height);
  const double lungsPxPerCm = lungs.width / kPageCm;
  const double margin = 0.35 * lungsPxPerCm;
  // The hand is laid out over the button widened by 0.35 cm on each side, which leaves room for
  // the wobble and for the dilated test region.
  const cv::Rect2d coverPx(buttonPx.x - margin, buttonPx.y - margin, buttonPx.width + 2 * margin,
                           buttonPx.height + 2 * margin);

  // The directory has to exist before the workers start, because cv::imwrite does not create it.
  fs::create_directories(out / "frames");
  const cv::Mat table = makeTableTop(4242, kWorldW, kWorldH);
  // Frames are made on a few threads; each has its own noise so the result does not depend
  // on their order.
  std::vector<nlohmann::json> entries(kFrames);
  std::vector<std::string> faults;
  std::mutex faultsLock;
  // Workers share the fault list, so it is locked here; the messages come in the order the frames
  // happen to reach them.
  const auto fault = [&](int t, const std::string& what) {
    const std::lock_guard<std::mutex> hold(faultsLock);
    faults.push_back("frame " + std::to_string(t) + ": " + what);
  };
  const auto makeFrame = [&](int t) {
    // Seeded from the frame number, not from the thread, so that the same noise comes out
    // whichever worker takes the frame.
    cv::RNG rng(9001 + static_cast<std::uint64_t>(t));
    const cv::Matx33d camera = cameraAt(t);
    cv::Mat frame;
    cv::warpPerspective(table, frame, forWarp(camera, 1, 1), cv::Size(kFrameW, kFrameH),
                        cv::INTER_LINEAR, cv::BORDER_REFLECT);
    nlohmann::json entry{{"frame", frameName(t)}, {"pages", nlohmann::json::object()}};
    bool handOn = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const LoadedPage& page = pages[i];
      const std::optional<cv::Matx33d> placed = pageToWorld(kPlans[i], page.size, t);
      if (!placed) continue;
      const cv::Matx33d pageToFrame = camera * *placed;
      const Quad corners = mapQuad(pageToFrame, rectQuad(0, 0, page.size.width, page.size.height));
      // Towards the end of its slide a page is still placed on the table but outside the picture;
      // it then gets no entry in the truth.
      if (!inFrame(corners)) continue;
      entry["pages"][kPlans[i].name] = quadJson(corners);
      const double sx = double(page.small.cols) / page.size.width;
      const double sy = double(page.small.rows) / page.size.height;
      cv::Mat picture, alpha, shadow;
      // The picture's border is replicated while the mask falls to 0, so the outline comes from
      // the mask alone. A black border here would draw a dark rim round the page.
      cv::warpPerspective(page.small, picture, forWarp(pageToFrame, sx, sy), frame.size(),
                          cv::INTER_LINEAR, cv::BORDER_REPLICATE);
      cv::warpPerspective(page.cover, alpha, forWarp(pageToFrame, sx, sy), frame.size(),
                          cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
      // The page lies a little above the wood: a soft shadow under its far edges.
      cv::warpAffine(alpha, shadow, cv::Matx23d(1, 0, 3, 0, 1, 4), alpha.size());
      cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), 3.0);
      for (int y = 0; y < frame.rows; ++y) {
        auto* row = frame.ptr<cv::Vec3b>(y);
        const auto* p = picture.ptr<cv::Vec3b>(y);
        const uchar* a = alpha.ptr<uchar>(y);
        const uchar* s = shadow.ptr<uchar>(y);
        for (int x = 0; x < frame.cols; ++x) {
          const double k = a[x] / 255.0;
          // The shadow darkens only what lies beneath, by up to 35 percent, before the page is
          // blended over it. Where the mask is 255 the page hides its own shadow.
          const cv::Vec3d under = cv::Vec3d(row[x]) * (1 - 0.35 * s[x] / 255.0);
          const cv::Vec3d c = under * (1 - k) + cv::Vec3d(p[x]) * k;
          row[x] = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]),
                             cv::saturate_cast<uchar>(c[2]));
        }
      }
      const bool steady = t < kPlans[i].slide;
      if (steady) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const cv::Point2d& p : corners) {
          minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Self-check of the camera path: a page at rest must keep 2 pixels clear of the frame's
        // border. The share test below allows 28 to 45 percent of the frame, 86016 to 138240
        // pixels.
        if (minX < 2 || minY < 2 || maxX > kFrameW - 2 || maxY > kFrameH - 2) {
          fault(t, kPlans[i].name + " not wholly in the frame");
        }
        const double share = quadArea(corners) / (kFrameW * kFrameH);
        if (share < 0.28 || share > 0.45) fault(t, "page share " + std::to_string(share));
      }
      // What follows concerns the button and the hand, which belong to the lungs' page only.
      if (kPlans[i].name != "ar_poumons") continue;
      const Quad buttonQuad =
          mapQuad(pageToFrame, rectQuad(buttonPx.x, buttonPx.y, buttonPx.width, buttonPx.height));
      entry["button"] = quadJson(buttonQuad);
      const std::optional<double> away = handAway(t);
      if (!away) continue;
      // Needs the page already painted, since the hand is blended over the frame as it stands. The
      // last argument is a sway of up to 0.12 cm, one swing in 23 frames.
      const cv::Mat hand =
          drawHand(frame, pageToFrame, coverPx, lungsPxPerCm, *away, 0.12 * wave(t, 23, 0));
      // The truth says the hand is there only while it is in place; frames in which it comes or
      // goes show part of it but carry false.
      handOn = t >= kHandFrom && t <= kHandTo;
      if (handOn) {
        // The button and a couple of pixels round it wholly under the hand.
        cv::Mat region = cv::Mat::zeros(frame.size(), CV_8U);
        std::vector<cv::Point> poly;
        for (const cv::Point2d& p : buttonQuad)
          poly.emplace_back(cvRound(p.x - 0.5), cvRound(p.y - 0.5));
        cv::fillConvexPoly(region, poly, cv::Scalar(255));
        cv::dilate(region, region, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
        // Pixels of the region where the hand's coverage is below 250 of 255. A single one is a
        // fault, as later tests count on the button being hidden.
        cv::Mat bare = region & (hand < 250);
        if (cv::countNonZero(bare) > 0) fault(t, "the hand leaves the button showing");
      }
    }
    entry["hand"] = handOn;
    // Done last so that table, page and hand share the same light, blur and noise.
    spoilFrame(frame, t, rng);
    if (!cv::imwrite((out / "frames" / frameName(t)).string(), frame,
                     {cv::IMWRITE_PNG_COMPRESSION, 1})) {
      fault(t, "cannot write " + frameName(t));
    }
    entries[static_cast<std::size_t>(t)] = std::move(entry);
  };
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      // The atomic counter gives each frame number to one worker; a worker stops at the first
      // number past the end.
      for (int t = next++; t < kFrames; t = next++) makeFrame(t);
    });
  }
  // After the joins no worker is left, so the faults and entries are read without the lock.
  for (std::thread& w : workers) w.join();
  for (const std::string& f : faults) std::cerr << "track_frames: " << f << "\n";
  // The parentheses matter: with braces the initializer-list constructor would wrap the array in
  // another one.
  const nlohmann::json truth(entries);
  std::ofstream(out / "truth.json") << truth.dump(1) << "\n";
  // Both ends of a phase are included, hence the - 1: the heart's page is in view from 20 to 99.
  // The three hand phases lie within the one in which the lungs' page is in view.
  const nlohmann::json summary{
      {"frames", kFrames},
      {"phases",
       {{{"from", 0}, {"to", kHeartFrom - 1}, {"what", "table"}},
        {{"from", kHeartFrom}, {"to", kHeartSlide - 1}, {"what", "ar_coeur in view"}},
        {{"from", kHeartSlide}, {"to", kHeartGone - 1}, {"what", "ar_coeur slides out"}},
        {{"from", kHeartGone}, {"to", kLungsFrom - 1}, {"what", "table"}},
        {{"from", kLungsFrom}, {"to", kLungsSlide - 1}, {"what", "ar_poumons in view"}},
        {{"from", kHandFrom - kHandReach}, {"to", kHandFrom - 1}, {"what", "hand comes in"}},
        {{"from", kHandFrom}, {"to", kHandTo}, {"what", "hand covers the button"}},
        {{"from", kHandTo + 1}, {"to", kHandTo + kHandReach}, {"what", "hand goes"}},
        {{"from", kLungsSlide}, {"to", kLungsGone - 1}, {"what", "ar_poumons slides out"}},
        {{"from", kLungsGone}, {"to", kFrames - 1}, {"what", "table"}}}},
      {"button",
       {{"page", "ar_poumons"},
        {"name", button->name},
        {"rect", {button->rect.x, button->rect.y, button->rect.width, button->rect.height}}}}};
  std::ofstream(out / "summary.json") << summary.dump(1) << "\n";
  return faults.empty() ? 0 : 1;
}

namespace {

// Counts over the whole process and is not reset, so checkArFrames reports the total so far.
int arFaults = 0;
void arFault(const std::string& what) {
  std::cerr << "check-ar: " << what << "\n";
  ++arFaults;
}

// Edge 0 is the top of the page and edge 2 the bottom, the latter running from right to left.
double edgeLength(const Quad& q, int from) {
  return cv::norm(q[(from + 1) % 4] - q[from]);
}

// The frame seen through `corners` brought back to the page's own shape, grey, `size` wide.
cv::Mat unwarpPage(const cv::Mat& frame, const Quad& corners, cv::Size size) {
  const Quad own = rectQuad(0, 0, size.width, size.height);
  std::vector<cv::Point2f> from = asFloat(own), to = asFloat(corners);
  for (auto& p : from) p -= cv::Point2f(0.5f, 0.5f);
  for (auto& p : to) p -= cv::Point2f(0.5f, 0.5f);
  cv::Mat grey, out;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  // The transform goes from the page to the frame, which is the direction WARP_INVERSE_MAP
  // expects: for each output pixel it tells where to read.
  cv::warpPerspective(grey, out, cv::getPerspectiveTransform(from, to), size,
                      cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  return out;
}

// A PNG's size and colour type from its header, without decoding it.
bool pngIsColourFrame(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Signature 8 bytes, chunk length 4, "IHDR" 4, width 4, height 4, then bit depth and colour
  // type: 26 in all. The sizes are big-endian.
  unsigned char head[26] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto big = [&head](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  return std::equal(std::begin(kSignature), std::end(kSignature), head) &&
         std::equal(head + 12, head + 16, "IHDR") && big(16) == kFrameW && big(20) == kFrameH &&
         head[24] == 8 && head[25] == 2;  // 8 bits, RGB
}

// Both pictures must have the same size, which makes the result a single value. The mean is taken
// out and the contrast normalised, so dimmer light hardly lowers the score; 1 is a perfect match.
double likeness(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat r;
  cv::matchTemplate(a, b, r, cv::TM_CCOEFF_NORMED);
  return r.at<float>(0, 0);
}

}  // namespace

// Stops at once when the truth or a target picture cannot be read; other faults are counted and
// the check goes on, so one run shows them together.
int checkArFrames(const fs::path& out, const fs::path& targets) {
  std::ifstream in(out / "truth.json");
  const nlohmann::json truth = nlohmann::json::parse(in, nullptr, false);
  if (truth.is_discarded() || !truth.is_array()) {
    arFault("no truth.json array in " + out.string());
    return 1;
  }
  if (truth.size() != kFrames) arFault("truth has " + std::to_string(truth.size()) + " entries");
  std::size_t pngs = 0;
  for (const auto& e : fs::directory_iterator(out / "frames"))
    pngs += e.path().extension() == ".png";
  if (pngs != kFrames) arFault(std::to_string(pngs) + " frames written");
  const std::optional<ButtonPlan> button = readButton(targets / "ar_poumons.json");
  std::map<std::string, cv::Mat> pictures;
  for (const PagePlan& plan : kPlans) {
    cv::Mat grey = cv::imread((targets / (plan.name + ".png")).string(), cv::IMREAD_GRAYSCALE);
    if (grey.empty()) {
      arFault("cannot read the target " + plan.name);
      return 1;
    }
    // The size unwarpPage is asked for later, so the two can be compared pixel by pixel.
    cv::resize(grey, pictures[plan.name], cv::Size(200, 283), 0, 0, cv::INTER_AREA);
  }
  std::map<std::string, Quad> last;
  int handFrames = 0, compared = 0;
  for (int t = 0; t < static_cast<int>(std::min<std::size_t>(truth.size(), kFrames)); ++t) {
    const nlohmann::json& e = truth[t];
    const std::string at = frameName(t);
    // The object test comes first because value() throws on anything else.
    if (!e.is_object() || e.value("frame", "") != at) {
      arFault("entry " + std::to_string(t) + " is not " + at);
      continue;
    }
    if (!pngIsColourFrame(out / "frames" / at)) {
      arFault(at + " is no 640x480 colour picture");
      continue;
    }
    cv::Mat frame;  // decoded when a page in it is compared
    const bool hand = e.value("hand", false);
    handFrames += hand;
    if (hand != (t >= kHandFrom && t <= kHandTo)) arFault(at + ": hand " + std::to_string(hand));
    for (const PagePlan& plan : kPlans) {
      const bool steady = t >= plan.from && t < plan.slide;
      const bool sliding = t >= plan.slide && t < plan.gone;
      const nlohmann::json& pages = e["pages"];
      const bool listed = pages.is_object() && pages.contains(plan.name);
      // While a page slides it may be listed or not, depending on whether it still touches the
      // frame. At other times it must be listed exactly when it is steady.
      if (!sliding && listed != steady) {
        arFault(at + ": " + plan.name + (listed ? " listed" : " missing"));
      }
      if (!listed) {
        // Forgets the old place, so a page that comes into view again is not measured against
        // where it was before.
        last.erase(plan.name);
        continue;
      }
      const std::optional<Quad> q = quadFrom(pages[plan.name]);
      if (!q) {
        arFault(at + ": corners of " + plan.name + " are no 4 points");
        continue;
      }
      if (plan.name == "ar_poumons") {
        const std::optional<Quad> b = quadFrom(e.value("button", nlohmann::json()));
        if (!b) {
          arFault(at + ": no button corners");
        } else {
          for (const cv::Point2d& p : *b) {
            // Negative means outside; a corner exactly on the page's edge passes.
            if (cv::pointPolygonTest(asFloat(*q), cv::Point2f(p), false) < 0) {
              arFault(at + ": the button lies off the page");
              break;
            }
          }
        }
      }
      if (!steady) continue;
      for (const cv::Point2d& p : *q) {
        if (p.x < 0 || p.y < 0 || p.x > kFrameW || p.y > kFrameH) arFault(at + ": page cut off");
      }
      const double share = quadArea(*q) / (kFrameW * kFrameH);
      // Bottom edge over top edge. The slanted camera makes the near side larger, so below 1 means
      // the page is upside down or the slant has the wrong sign.
      const double nearOverFar = edgeLength(*q, 2) / edgeLength(*q, 0);
      const double turn = std::atan2((*q)[1].y - (*q)[0].y, (*q)[1].x - (*q)[0].x);
      if (share < 0.28 || share > 0.45 || nearOverFar < 1.0 || nearOverFar > 1.3 ||
          std::abs(turn) > 0.2) {
        arFault(at + ": share " + std::to_string(share) + ", near/far " +
                std::to_string(nearOverFar) + ", turn " + std::to_string(turn));
      }
      if (last.count(plan.name)) {
        for (int k = 0; k < 4; ++k) {
          if (cv::norm((*q)[k] - last[plan.name][k]) > 6.0) arFault(at + ": the view jumps");
        }
      }
      last[plan.name] = *q;
      // The picture lies where its truth says, on every few frames: a page 2 pixels off
      // its corners scores about 0.8, in place at least 0.9.
      if (t % 7 == 0 || hand) {
        if (frame.empty()) frame = cv::imread((out / "frames" / at).string(), cv::IMREAD_COLOR);
        if (frame.empty()) {
          arFault(at + " does not decode");
          continue;
        }
        const cv::Mat seen = unwarpPage(frame, *q, pictures[plan.name].size());
        const cv::Rect lower(0, 100, 200, 183);  // well away from the button
        const double like = likeness(seen(lower), pictures[plan.name](lower));
        if (like < 0.85)
          arFault(at + ": " + plan.name + " not where its corners are (" + std::to_string(like) +
                  ")");
        // A complete sequence compares 51: the heart's page on the 12 multiples of 7 from 21 to
        // 98, the lungs' page on 30 hand frames and 9 others.
        ++compared;
        if (hand && button) {
          const cv::Rect2d r = button->rect;
          // The button in the 200 by 283 picture; the default plan gives x 140, y 8, 48 wide and
          // 24 high.
          const cv::Rect under(cvRound(r.x * 200), cvRound(r.y * 283), cvRound(r.width * 200),
                               cvRound(r.height * 283));
          cv::Mat diff;
          cv::absdiff(seen(under), pictures[plan.name](under), diff);
          // Under the hand the grey levels should be far from the printed button; a mean
          // difference below 40 says the button still shows.
          if (cv::mean(diff)[0] < 40) arFault(at + ": the button is not covered");
        }
      }
    }
  }
  // 189 - 160 + 1 = 30 frames, both ends included.
  if (handFrames != kHandTo - kHandFrom + 1) arFault(std::to_string(handFrames) + " hand frames");
  std::cout << "check-ar: " << truth.size() << " frames, " << handFrames << " with the hand, "
            << compared << " pages compared, " << arFaults << " faults\n";
  return arFaults == 0 ? 0 : 1;
}

int truthCorners(const fs::path& out, const std::string& frame, const std::string& page,
                 Quad& corners) {
  std::ifstream in(out / "truth.json");
  const nlohmann::json truth = nlohmann::json::parse(in, nullptr, false);
  if (truth.is_discarded() || !truth.is_array()) {
    std::cerr << "track_frames: no truth.json array in " << out.string() << "\n";
    return 2;
  }
  // The first entry with the name decides. `corners` is written only on success, so the caller's
  // value survives the other results.
  for (const nlohmann::json& e : truth) {
    if (!e.is_object() || e.value("frame", "") != frame) continue;
    const nlohmann::json pages = e.value("pages", nlohmann::json::object());
    if (!pages.is_object() || !pages.contains(page)) {
      std::cerr << "track_frames: " << page << " is not in view in " << frame << "\n";
      return 1;
    }
    const std::optional<Quad> q = quadFrom(pages[page]);
    if (!q) return 2;
    corners = *q;
    return 0;
  }
  std::cerr << "track_frames: no frame " << frame << " in the truth\n";
  return 2;
}

// Prints one line of JSON on success and otherwise passes on the code of truthCorners, which has
// written its own message in most cases.
int printCorners(const fs::path& out, const std::string& frame, const std::string& page) {
  Quad q;
  const int code = truthCorners(out, frame, page, q);
  if (code == 0) std::cout << quadJson(q).dump() << "\n";
  return code;
}

}  // namespace arframes

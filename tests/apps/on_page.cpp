// Whether what a screenshot drew over the camera picture lies on a page, and the made-up
// screenshots its test uses.
#include <cmath>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tests/apps/ar_frames.h"

namespace fs = std::filesystem;

namespace arframes {

namespace {

bool readNumber(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

// The scale and offset that fill a `screen` with a `frame` keeping its shape, cropping the
// overflow evenly: screen = frame * scale + offset, in edge coordinates.
struct Fill {
  double scale;
  cv::Point2d offset;
};

Fill fillFor(cv::Size frame, cv::Size screen) {
  const double s =
      std::max(double(screen.width) / frame.width, double(screen.height) / frame.height);
  return {
      s,
      {screen.width / 2.0 - s * frame.width / 2.0, screen.height / 2.0 - s * frame.height / 2.0}};
}

cv::Point2d onScreen(const Fill& f, cv::Point2d p) {
  return p * f.scale + f.offset;
}

// The page's outline on the screen, grown by `grow` pixels, as a mask.
cv::Mat outlineMask(const Quad& corners, const Fill& fill, cv::Size screen, int grow) {
  cv::Mat mask = cv::Mat::zeros(screen, CV_8U);
  std::vector<cv::Point> poly;
  for (const cv::Point2d& p : corners) {
    const cv::Point2d s = onScreen(fill, p) - cv::Point2d(0.5, 0.5);
    poly.emplace_back(cvRound(s.x * 16), cvRound(s.y * 16));
  }
  cv::fillConvexPoly(mask, poly, cv::Scalar(255), cv::LINE_8, 4);
  if (grow > 0) {
    cv::dilate(mask, mask,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * grow + 1, 2 * grow + 1}));
  }
  return mask;
}

struct OnPageArgs {
  fs::path screenshot, out, mask;
  std::string frame, page;
  double ignoreTop = 130, least = 400, share = 0.95;
};

bool parseOnPage(const std::vector<std::string>& args, OnPageArgs& a) {
  if (args.size() < 4) return false;
  a.screenshot = args[0];
  a.out = args[1];
  a.frame = args[2];
  a.page = args[3];
  for (std::size_t i = 4; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return false;
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    if (key == "--mask") {
      a.mask = value;
    } else if (key == "--ignore-top") {
      if (!readNumber(value, a.ignoreTop) || a.ignoreTop < 0) return false;
    } else if (key == "--min") {
      if (!readNumber(value, a.least) || a.least < 1) return false;
    } else if (key == "--share") {
      if (!readNumber(value, a.share) || a.share < 0 || a.share > 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int checkOnPage(const std::vector<std::string>& args) {
  OnPageArgs a;
  if (!parseOnPage(args, a)) {
    std::cerr << "usage: track_frames onpage SCREENSHOT.png OUT_DIR FRAME_NAME PAGE_NAME "
                 "[--ignore-top PX] [--min PIXELS] [--share S] [--mask FILE.png]\n";
    return 2;
  }
  const cv::Mat screen = cv::imread(a.screenshot.string(), cv::IMREAD_COLOR);
  const cv::Mat frame = cv::imread((a.out / "frames" / a.frame).string(), cv::IMREAD_COLOR);
  if (screen.empty() || frame.empty()) {
    std::cerr << "onpage: cannot read "
              << (screen.empty() ? a.screenshot : a.out / "frames" / a.frame).string() << "\n";
    return 2;
  }
  Quad corners;
  // A page out of view has nothing to be drawn on; the caller asked the wrong question.
  if (truthCorners(a.out, a.frame, a.page, corners) != 0) return 2;

  // The camera picture as the screen shows it: scaled about the centres, bilinear.
  const Fill fill = fillFor(frame.size(), screen.size());
  const double inv = 1.0 / fill.scale;
  const cv::Matx23d screenToFrame(inv, 0, (0.5 - fill.offset.x) * inv - 0.5, 0, inv,
                                  (0.5 - fill.offset.y) * inv - 0.5);
  cv::Mat shown;
  cv::warpAffine(frame, shown, screenToFrame, screen.size(),
                 cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  cv::Mat softShown, softScreen, diff;
  cv::GaussianBlur(shown, softShown, cv::Size(0, 0), 1.0);
  cv::GaussianBlur(screen, softScreen, cv::Size(0, 0), 1.0);
  cv::absdiff(softShown, softScreen, diff);
  std::vector<cv::Mat> channels;
  cv::split(diff, channels);
  cv::Mat most = cv::max(cv::max(channels[0], channels[1]), channels[2]);
  cv::Mat differs = most > 40;
  const int top = std::min(screen.rows, static_cast<int>(a.ignoreTop));
  differs.rowRange(0, top).setTo(0);
  const cv::Mat page = outlineMask(corners, fill, screen.size(), 4);
  const int all = cv::countNonZero(differs);
  const int inside = cv::countNonZero(differs & page);
  const double share = all > 0 ? double(inside) / all : 0.0;
  const bool pass = all >= a.least && share >= a.share;
  std::printf("onpage: %s %s: %d pixels drawn, %d on the page (%.3f) -> %s\n", a.frame.c_str(),
              a.page.c_str(), all, inside, share, pass ? "pass" : "fail");
  if (!a.mask.empty()) {
    cv::Mat look = screen * 0.4;
    look.setTo(cv::Scalar(0, 200, 0), differs & page);
    look.setTo(cv::Scalar(0, 0, 255), differs & ~page);
    std::vector<std::vector<cv::Point>> edge;
    cv::findContours(page.clone(), edge, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    cv::drawContours(look, edge, -1, cv::Scalar(0, 220, 255), 1);
    cv::line(look, {0, top}, {screen.cols, top}, cv::Scalar(255, 160, 0), 1);
    if (!cv::imwrite(a.mask.string(), look)) {
      std::cerr << "onpage: cannot write " << a.mask.string() << "\n";
      return 2;
    }
  }
  return pass ? 0 : 1;
}

// `fake-screen OUT_DIR FRAME PAGE WxH WHAT FILE.png`: the frame filled into a screen as a
// window would show it, with a red disc drawn on the page, off it, across its edge, or not at
// all, or a bar across the top where titles go.
int makeFakeScreen(const std::vector<std::string>& args) {
  int w = 0, h = 0;
  if (args.size() != 6 || std::sscanf(args[3].c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 ||
      w > 8192 || h > 8192) {
    std::cerr << "usage: track_frames fake-screen OUT_DIR FRAME PAGE WxH "
                 "inside|outside|edge|none|banner FILE.png\n";
    return 2;
  }
  const fs::path out = args[0];
  const std::string& what = args[4];
  const cv::Mat frame = cv::imread((out / "frames" / args[1]).string(), cv::IMREAD_COLOR);
  Quad corners;
  if (frame.empty() || truthCorners(out, args[1], args[2], corners) != 0) return 2;
  // Made another way than the check's own resampling: scale the whole frame, crop the middle.
  const Fill fill = fillFor(frame.size(), {w, h});
  cv::Mat big;
  const cv::Size scaled(cvRound(frame.cols * fill.scale), cvRound(frame.rows * fill.scale));
  cv::resize(frame, big, scaled, 0, 0, cv::INTER_LINEAR);
  cv::Mat screen = big(cv::Rect((scaled.width - w) / 2, (scaled.height - h) / 2, w, h)).clone();
  // A renderer's rounding differs a little from ours.
  cv::Mat jitter(screen.size(), CV_16SC3);
  cv::RNG(5).fill(jitter, cv::RNG::UNIFORM, -3, 4);
  cv::Mat wide;
  screen.convertTo(wide, CV_16SC3);
  wide += jitter;
  wide.convertTo(screen, CV_8UC3);

  std::vector<cv::Point2f> outline;
  for (const cv::Point2d& p : corners) outline.emplace_back(onScreen(fill, p));
  cv::Point2f centre(0, 0);
  for (const cv::Point2f& p : outline) centre += p * 0.25f;
  const cv::Scalar red(0, 0, 255);
  const int radius = 40;
  if (what == "inside" || what == "banner") {
    cv::circle(screen, centre, radius, red, -1, cv::LINE_AA);
    if (what == "banner") cv::rectangle(screen, cv::Rect(0, 0, w, 100), red, -1);
  } else if (what == "edge") {
    cv::circle(screen, (outline[0] + outline[3]) * 0.5f, radius, red, -1, cv::LINE_AA);
  } else if (what == "outside") {
    // The spot below the top band farthest from the page.
    cv::Point2f best;
    double farthest = -1;
    for (int y = 140 + radius; y < h - radius; y += 8) {
      for (int x = radius; x < w - radius; x += 8) {
        const double d = -cv::pointPolygonTest(outline, cv::Point2f(float(x), float(y)), true);
        if (d > farthest) farthest = d, best = cv::Point2f(float(x), float(y));
      }
    }
    if (farthest < radius + 10) {
      std::cerr << "fake-screen: no room off the page\n";
      return 1;
    }
    cv::circle(screen, best, radius, red, -1, cv::LINE_AA);
  } else if (what != "none") {
    std::cerr << "fake-screen: no such screen " << what << "\n";
    return 2;
  }
  return cv::imwrite(args[5], screen) ? 0 : 1;
}

}  // namespace arframes

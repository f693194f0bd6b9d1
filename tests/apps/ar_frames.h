// The AR camera sequence for lesson tests: colour frames of a table top where the heart's page
// and then the lungs' page lie in view, a hand covering the lungs page's button for a while,
// with each frame's true page corners in truth.json; and the checks that use them (the
// sequence's shape, whether what a screenshot drew over the camera picture lies on a page).
// Plain functions called from track_frames' main; one thread.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace arframes {

using Quad = std::array<cv::Point2d, 4>;  // top-left, top-right, bottom-right, bottom-left

// Frame-count landmarks of the sequence.
constexpr int kFrames = 260;
constexpr int kHeartFrom = 20;    // the heart's page in view from here ...
constexpr int kHeartSlide = 100;  // ... slides out from here ...
constexpr int kHeartGone = 110;   // ... and is gone from here
constexpr int kLungsFrom = 130;
constexpr int kHandFrom = 160;  // the button wholly covered in [kHandFrom, kHandTo]
constexpr int kHandTo = 189;
constexpr int kHandReach = 4;  // frames the hand takes to come in and to go
constexpr int kLungsSlide = 230;
constexpr int kLungsGone = 240;

// Static colour table top with things lying on it; `width` x `height` world pixels.
cv::Mat makeTableTop(std::uint64_t seed, int width, int height);

// A hand lying palm down, reaching in from the right over `cover` (page pixels), drawn through
// `pageToFrame`; `away` slides it out along the arm, 0 in place, 1 gone. Returns the hand's
// coverage (0..255) in the frame; `frame` gets the hand and its shadow.
cv::Mat drawHand(cv::Mat& frame, const cv::Matx33d& pageToFrame, const cv::Rect2d& cover,
                 double pagePixelsPerCm, double away, double wobble);

// Modes of track_frames.
int writeArFrames(const std::filesystem::path& targets, const std::filesystem::path& out);
int checkArFrames(const std::filesystem::path& out, const std::filesystem::path& targets);
int printCorners(const std::filesystem::path& out, const std::string& frame,
                 const std::string& page);
// 0 with `corners` set, 1 when the page is not in view in that frame, 2 when there is no such
// frame or truth.
int truthCorners(const std::filesystem::path& out, const std::string& frame,
                 const std::string& page, Quad& corners);
int checkOnPage(const std::vector<std::string>& args);
int makeFakeScreen(const std::vector<std::string>& args);

}  // namespace arframes

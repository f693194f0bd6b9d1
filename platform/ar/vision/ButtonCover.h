// ButtonCover: whether a page's virtual button is covered in a camera frame. When the target
// library loads, each button's region of the reference picture is sampled on a small fixed
// grid into its pattern; in a frame, the same region, placed by the page's homography, is
// sampled back onto that grid and compared with the pattern by zero-mean normalised
// cross-correlation, which a change of light (gain and offset) leaves alone and a hand over
// the region does not. Plain values and functions; any thread.
#pragma once

#include <array>
#include <vector>

#include "platform/ar/PrintedPage.h"
#include "platform/ar/vision/GreyImage.h"
#include "platform/ar/vision/Recognition.h"

namespace platform {

inline constexpr int kButtonPatternSide = 16;  // samples across and down a button
// At or above: Visible; below: Covered.
inline constexpr double kButtonVisibleScore = 0.5;
// A button narrower than this in the frame, in pixels, is Unknown.
inline constexpr double kMinButtonSidePx = 12.0;
// A button seen so obliquely that the page's stretch across the view is less than this share
// of its stretch along it (about 70 degrees off facing) is Unknown.
inline constexpr double kMinButtonFacing = 0.35;
// A region of the reference whose grey levels vary less than this cannot be compared.
inline constexpr double kMinPatternDeviation = 4.0;

struct ButtonPattern {
  PageButton button;
  // kButtonPatternSide squared samples of the region, row by row from its top, of zero mean
  // and unit length; empty when the region is too plain to be compared.
  std::vector<float> samples;
};

// The pattern of `button` from `picture`, the page's reference picture at any size.
ButtonPattern makeButtonPattern(const PageButton& button, const GreyImage& picture);

// How the button looks in `frame`, where `homography` (row by row) takes the pixels of the
// page's reference image, `referenceWidth` x `referenceHeight`, to the frame's.
ButtonSighting judgeButton(const ButtonPattern& pattern, const GreyImage& frame,
                           const std::array<double, 9>& homography, int referenceWidth,
                           int referenceHeight);

}  // namespace platform

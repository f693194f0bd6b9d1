// How the AR view shows a camera picture: the picture fills the viewport (aspect fill: it covers
// all of it, centred, with what overflows cropped evenly from both sides), and the projection
// makes the engine draw a point where the camera's picture shows it, from the camera's
// intrinsics, so that content placed at a measured pose stands on the page in the picture.
// Viewport pixels are counted from the bottom-left (screen positions); picture pixels from the
// top-left, y down, with their edges at whole numbers. Plain functions; any thread.
#pragma once

#include "platform/ar/CameraIntrinsics.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"

namespace platform {

struct PictureFit {
  int pictureWidth = 0;
  int pictureHeight = 0;
  int viewWidth = 0;
  int viewHeight = 0;
  bool mirrored = false;  // shown as in a mirror: left and right swapped

  // Viewport pixels per picture pixel.
  float scale() const;
  // The part of the picture the viewport shows, in texture coordinates from the picture's
  // bottom-left (as Texture2D rows go); min.x above max.x when mirrored.
  Rect uv() const;
  // Where a picture pixel lands in the viewport.
  Vec2 toViewport(Vec2 picturePixel) const;
  // Whether the sizes can be fitted at all.
  bool valid() const {
    return pictureWidth > 0 && pictureHeight > 0 && viewWidth > 0 && viewHeight > 0;
  }
};

// The projection (OpenGL clip space; camera space looks along -z) of a camera with `camera`'s
// intrinsics whose picture is fitted to the viewport as `fit` says. `camera` is scaled to the
// fit's picture size when it was measured for another. The identity for a fit that is not valid
// or planes that are not 0 < near < far.
Mat4 pictureProjection(const CameraIntrinsics& camera, const PictureFit& fit, float zNear,
                       float zFar);

}  // namespace platform

// CanvasFit: fits an interface laid out for a reference screen to the screen it runs on. An
// outermost screen-overlay canvas (no canvas above it) with a reference resolution is scaled
// uniformly until the reference area just fits the screen, and centred on it; the long side
// gets bars. The canvas object's transform is placed each time, so drawing, hit testing and
// anything that reads world corners follow it. The interface fits once before pointer input
// and again before drawing. Free functions over the caller's objects; main thread only.
#pragma once

#include "platform/core/math/Vector.h"

namespace platform {

class Canvas;
class Engine;

struct CanvasFitting {
  float scale = 1.0f;
  Vec2 offset{0.0f};  // of the reference area's bottom-left, in screen pixels
  friend bool operator==(const CanvasFitting&, const CanvasFitting&) = default;
};

// The fitting of `reference` centred in `screen`; scale 1 and no offset unless both have two
// positive sides.
CanvasFitting fittingFor(Vec2 reference, Vec2 screen);

// Places the canvas's object if the canvas is an outermost screen-overlay one with a
// reference resolution; returns whether it did.
bool fitCanvas(Canvas& canvas, Vec2 screen);

// Fits every such canvas of the live scenes to the application's screen.
void fitScreenCanvases(Engine& engine);

}  // namespace platform

// CanvasDrawing: the interface's part of the drawing step. It turns the canvases into quads and
// glyph runs: the screen-overlay canvases into the overlay frame drawn after every camera,
// lowest sorting order first (equal orders in hierarchy order, as pointer input ranks them),
// and each world-space canvas into the frame of every camera whose culling mask has the
// canvas object's layer, after that camera's command lists. Outermost screen-overlay canvases
// are fitted to the screen (CanvasFit) as they are gathered.
//
// Within a canvas, elements draw in hierarchy order (depth first), each object's graphics in
// component order, then the parts of its slider or scroll bar. Skipped: inactive objects,
// disabled graphics, the subtree of a disabled canvas, empty texts, and whatever ends up fully
// transparent. Canvas groups multiply their opacity into everything under them; a scroll
// view clips its content to its own rectangle (the viewport), enabled or not (disabling it
// stops scrolling, not the clipping). A nested
// canvas draws as a canvas of its own.
//
// An image's quad carries how its sprite covers it: the fill of a filled image (a simple one
// fills from the left by its fill amount), the borders of a sliced one as fractions of the quad
// and of the sprite's region, and, for preserveAspect, the rectangle shrunk to the sprite's
// proportions. A label's glyph run carries its layout from the text service (through the
// label's layout cache, so an unchanged label is laid out once) in label space, with the
// label's axes in canvas space; glyphs new to the atlas are handed to the device once the
// overlay, the frame's last drawing, is done. Without a text service a run has no glyphs.
//
// Sliders and scroll bars have no part objects here, so their parts are drawn from their
// values on their own rectangle: a slider's fill (kSliderFillColor) from its start to the value
// and its handle (kHandleColor), a square as thick as the bar centred on the value; a scroll
// bar's handle, the same square, travelling inside the bar from the end its direction starts
// at. A control's colour transition multiplies into the graphic it tints (Graphic::stateTint),
// or into its drawn handle.
//
// Owned by the engine (installInterface); the RenderSystem calls it. Main thread only; a
// steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/InterfaceDrawer.h"

namespace platform {

class Canvas;
class Engine;
class SceneObject;
class TextSystem;

inline constexpr Color kSliderFillColor{1.0f, 1.0f, 1.0f, 0.5f};
inline constexpr Color kHandleColor = kColorWhite;

class CanvasDrawing final : public InterfaceDrawer {
 public:
  explicit CanvasDrawing(Engine& engine) : engine_(engine) {}

  void beginDrawing() override;
  void drawWorldCanvases(const Camera& camera, RenderCommandWriter& out) override;
  bool drawOverlay(RenderCommandWriter& out) override;

 private:
  struct Root {
    Ref<SceneObject> object;
    Ref<Canvas> canvas;
  };

  // `nested`: under another canvas.
  void gather(SceneObject& object, bool nested);
  static bool shows(const Root& root);
  void drawCanvas(const Root& root, bool overlay, RenderCommandWriter& out);

  Engine& engine_;
  TextSystem* text_ = nullptr;  // looked up when the drawing step begins; may be none
  Vec2 screen_{0.0f};           // the application's, when the drawing step began
  // What each exact component type is to the drawing, told once.
  std::unordered_map<const void*, std::uint8_t> kinds_;
  // Gathered when the drawing step begins; storage kept between frames.
  std::vector<Root> overlay_;
  std::vector<Root> world_;
};

}  // namespace platform

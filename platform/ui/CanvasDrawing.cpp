#include "platform/ui/CanvasDrawing.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/text/TextSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasFit.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteQuadSource.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

Color times(Color a, Color b) {
  return toColor(toVec4(a) * toVec4(b));
}

bool running(const Component& c) {
  return !c.isDestroyPending() && c.isActiveAndEnabled();
}

// A stable insertion sort by sorting order: a handful of canvases, and no buffer to allocate.
template <class Roots>
void sortByOrder(Roots& roots) {
  for (std::size_t i = 1; i < roots.size(); ++i) {
    for (std::size_t j = i;
         j > 0 && roots[j].canvas->sortingOrder < roots[j - 1].canvas->sortingOrder; --j) {
      std::swap(roots[j], roots[j - 1]);
    }
  }
}

// The drawing of one canvas: what an element inherits from those above it, and the quads and
// glyph runs it adds.
struct Inherited {
  Mat4 toCanvas{1.0f};  // the element's own space to canvas space
  Mat4 canvasToWorld{1.0f};
  float alpha = 1.0f;
  Rect clip;
  bool clipped = false;
};

CanvasPlacement place(const Rect& local, const Inherited& in) {
  CanvasPlacement p;
  const std::array<Vec3, 4> corners{
      Vec3(local.min.x, local.min.y, 0.0f), Vec3(local.min.x, local.max.y, 0.0f),
      Vec3(local.max.x, local.max.y, 0.0f), Vec3(local.max.x, local.min.y, 0.0f)};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    p.corners[i] = Vec2(multiplyPoint3x4(in.toCanvas, corners[i]));
  }
  p.canvasToWorld = in.canvasToWorld;
  p.clip = in.clip;
  p.clipped = in.clipped;
  return p;
}

void quad(const Rect& local, Color color, const Inherited& in, RenderCommandWriter& out,
          const SpriteQuad& picture = {}, const QuadFill& fill = {}, const QuadSlice& slice = {}) {
  color.a *= in.alpha;
  if (color.a <= 0.0f || fill.amount <= 0.0f) return;
  out.add(DrawQuadCommand{picture.texture, color, place(local, in), picture.uv, fill, slice});
}

// Origins outside the method's range start from the first one.
int fillOriginFor(FillMethod method, int origin) {
  const int count = method == FillMethod::Horizontal || method == FillMethod::Vertical ? 2 : 4;
  return origin >= 0 && origin < count ? origin : 0;
}

QuadFill fillOf(const Image& image) {
  QuadFill fill;  // from the left
  fill.amount = image.fillAmount();
  if (image.type == ImageType::Filled) {
    fill.method = image.fillMethod;
    fill.origin = fillOriginFor(image.fillMethod, image.fillOrigin);
    fill.clockwise = image.fillClockwise;
  } else if (image.type == ImageType::Sliced) {
    fill.amount = 1.0f;
  }
  return fill;
}

// The largest rectangle of the sprite's proportions inside `area`, centred in it.
Rect fittedToAspect(const Rect& area, Vec2 spriteSize) {
  const Vec2 size = area.size();
  if (!(spriteSize.x > 0.0f && spriteSize.y > 0.0f && size.x > 0.0f && size.y > 0.0f)) {
    return area;
  }
  const float aspect = spriteSize.x / spriteSize.y;
  Vec2 fitted = size;
  if (size.x / size.y > aspect) {
    fitted.x = size.y * aspect;
  } else {
    fitted.y = size.x / aspect;
  }
  const Vec2 centre = (area.min + area.max) * 0.5f;
  return Rect{centre - fitted * 0.5f, centre + fitted * 0.5f};
}

// The sprite's borders as fractions of a quad `size` wide and high and of the region the
// sprite shows. Borders that do not fit across the quad shrink in proportion.
QuadSlice sliceOf(const Sprite& sprite, Vec2 size) {
  QuadSlice slice;
  const Vec4 border = sprite.border;
  if (border == Vec4(0.0f)) return slice;
  const auto along = [](float first, float second, float side, float& outFirst, float& outSecond) {
    if (!(side > 0.0f)) return;
    const float across = first + second;
    const float scale = across > side ? side / across : 1.0f;
    outFirst = first * scale / side;
    outSecond = second * scale / side;
  };
  along(border.x, border.z, size.x, slice.border.x, slice.border.z);
  along(border.y, border.w, size.y, slice.border.y, slice.border.w);
  const Vec2 frame = sprite.borderFrame();
  if (frame.x > 0.0f) {
    slice.uvBorder.x = border.x / frame.x;
    slice.uvBorder.z = border.z / frame.x;
  }
  if (frame.y > 0.0f) {
    slice.uvBorder.y = border.y / frame.y;
    slice.uvBorder.w = border.w / frame.y;
  }
  return slice;
}

void drawImage(const Image& image, const Rect& area, const Inherited& in,
               RenderCommandWriter& out) {
  const Sprite* sprite = image.sprite.get();
  const SpriteQuad picture = sprite != nullptr ? spriteQuadSource(*sprite) : SpriteQuad{};
  const Color color = times(times(image.color, picture.color), image.stateTint);
  if (image.type == ImageType::Sliced) {
    const QuadSlice slice = sprite != nullptr ? sliceOf(*sprite, area.size()) : QuadSlice{};
    quad(area, color, in, out, picture, fillOf(image), slice);
    return;
  }
  const Rect shown =
      image.preserveAspect && sprite != nullptr ? fittedToAspect(area, sprite->size) : area;
  quad(shown, color, in, out, picture, fillOf(image));
}

// Lays the label out through its cache and copies the glyphs into the run, whose storage
// stays from the last frame. Without a text service the run says what was asked, with no
// glyphs.
void drawText(Text& text, const Rect& area, const Inherited& in, TextSystem* system,
              RenderCommandWriter& out) {
  Color color = times(text.color, text.stateTint);
  color.a *= in.alpha;
  if (text.text.empty() || color.a <= 0.0f) return;
  // Filled in place so the slot's strings keep their storage from the last frame.
  DrawGlyphRunCommand& run = out.next<DrawGlyphRunCommand>();
  run.text.assign(text.text);
  run.font.assign(text.font);
  run.fontSize = text.fontSize;
  run.color = color;
  run.alignment = text.alignment;
  run.place = place(area, in);
  run.right = Vec2(multiplyVector(in.toCanvas, Vec3(1.0f, 0.0f, 0.0f)));
  run.up = Vec2(multiplyVector(in.toCanvas, Vec3(0.0f, 1.0f, 0.0f)));
  if (system == nullptr) {
    run.atlas.reset();
    run.glyphs.clear();
    run.glyphBounds = Rect{};
    return;
  }
  const TextLayout& layout = text.layoutCache().get(*system, text.settings(area.size()));
  run.atlas = layout.atlas;  // what its uvs are over, should the atlas have been replaced since
  run.glyphs.assign(layout.glyphs.begin(), layout.glyphs.end());
  run.glyphBounds = layout.bounds;
  // A glyph of its own colour still takes the label's opacity and its control's tint.
  const Color own{text.stateTint.r, text.stateTint.g, text.stateTint.b, color.a};
  for (GlyphQuad& g : run.glyphs) {
    if (g.ownColor) g.color = times(g.color, own);
  }
}

// The drawn handle shows the control's tint unless the control tints a graphic instead.
Color handleColor(const Control& control) {
  return control.tintTarget() == nullptr ? times(kHandleColor, control.tint()) : kHandleColor;
}

void drawSliderParts(const Slider& slider, const Rect& r, const Inherited& in,
                     RenderCommandWriter& out) {
  const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
  Rect fill = r;
  Rect handle = r;
  if (slider.vertical) {
    const float y = r.min.y + t * r.size().y;
    const float half = r.size().x * 0.5f;
    fill.max.y = y;
    handle.min.y = y - half;
    handle.max.y = y + half;
  } else {
    const float x = r.min.x + t * r.size().x;
    const float half = r.size().y * 0.5f;
    fill.max.x = x;
    handle.min.x = x - half;
    handle.max.x = x + half;
  }
  if (t > 0.0f) quad(fill, kSliderFillColor, in, out);
  quad(handle, handleColor(slider), in, out);
}

void drawScrollbarParts(const Scrollbar& bar, const Rect& r, const Inherited& in,
                        RenderCommandWriter& out) {
  const bool across = bar.direction == ScrollbarDirection::LeftToRight ||
                      bar.direction == ScrollbarDirection::RightToLeft;
  // From the left or bottom end.
  const float position = bar.reversed() ? 1.0f - bar.value() : bar.value();
  const float length = across ? r.size().x : r.size().y;
  const float thickness = std::min(across ? r.size().y : r.size().x, length);
  const float start = (across ? r.min.x : r.min.y) + position * std::max(length - thickness, 0.0f);
  Rect handle = r;
  if (across) {
    handle.min.x = start;
    handle.max.x = start + thickness;
  } else {
    handle.min.y = start;
    handle.max.y = start + thickness;
  }
  quad(handle, handleColor(bar), in, out);
}

// What a component is to the drawing. Told once per exact type (CanvasDrawing::kinds_): a
// failed cast walks every base of a control, and casts were most of the cost of a canvas.
enum class ElementKind : std::uint8_t {
  Other,
  Image,
  Text,
  OtherGraphic,
  Rect,
  Group,
  Canvas,
  View,
  Slider,
  Scrollbar
};

ElementKind classify(const Component& c) {
  if (dynamic_cast<const Image*>(&c) != nullptr) return ElementKind::Image;
  if (dynamic_cast<const Text*>(&c) != nullptr) return ElementKind::Text;
  if (dynamic_cast<const Graphic*>(&c) != nullptr) return ElementKind::OtherGraphic;
  if (dynamic_cast<const RectTransform*>(&c) != nullptr) return ElementKind::Rect;
  if (dynamic_cast<const CanvasGroup*>(&c) != nullptr) return ElementKind::Group;
  if (dynamic_cast<const Canvas*>(&c) != nullptr) return ElementKind::Canvas;
  if (dynamic_cast<const ScrollView*>(&c) != nullptr) return ElementKind::View;
  if (dynamic_cast<const Slider*>(&c) != nullptr) return ElementKind::Slider;
  if (dynamic_cast<const Scrollbar*>(&c) != nullptr) return ElementKind::Scrollbar;
  return ElementKind::Other;
}

// One canvas's drawing: where it goes, and what it looks things up in.
struct Pass {
  RenderCommandWriter& out;
  TextSystem* text;
  std::unordered_map<const void*, std::uint8_t>& kinds;

  ElementKind kindOf(const Component& c) {
    const void* exact = c.exactType();
    if (exact == nullptr) return classify(c);  // made outside makeComponent: no type to key
    const auto found = kinds.find(exact);
    if (found != kinds.end()) return static_cast<ElementKind>(found->second);
    const ElementKind kind = classify(c);
    kinds.emplace(exact, static_cast<std::uint8_t>(kind));
    return kind;
  }
};

// What an object holds for drawing, found in one pass over its components.
struct Holdings {
  const RectTransform* rect = nullptr;
  const ScrollView* view = nullptr;
  bool canvas = false;
  bool graphics = false;
  bool controls = false;
  float alpha = 1.0f;  // its enabled canvas groups'
};

Holdings holdingsOf(const SceneObject& o, Pass& pass) {
  Holdings h;
  const auto& components = o.components();
  // Index 0 is the object's Transform.
  for (std::size_t i = 1; i < components.size(); ++i) {
    const Component* c = components[i].get();
    if (c->isDestroyPending()) continue;
    switch (pass.kindOf(*c)) {
      case ElementKind::Image:
      case ElementKind::Text:
      case ElementKind::OtherGraphic:
        h.graphics = true;
        break;
      case ElementKind::Rect:
        if (h.rect == nullptr) h.rect = static_cast<const RectTransform*>(c);
        break;
      case ElementKind::Group:
        if (c->enabled()) h.alpha *= static_cast<const CanvasGroup*>(c)->alpha();
        break;
      case ElementKind::Canvas:
        h.canvas = true;
        break;
      case ElementKind::View:
        if (h.view == nullptr) h.view = static_cast<const ScrollView*>(c);
        break;
      case ElementKind::Slider:
      case ElementKind::Scrollbar:
        h.controls = true;
        break;
      case ElementKind::Other:
        break;
    }
  }
  return h;
}

void drawElement(SceneObject& o, const Inherited& above, bool isRoot, Pass& pass) {
  if (!o.activeInHierarchy() || o.isDestroyPending()) return;
  const Holdings h = holdingsOf(o, pass);
  if (!isRoot && h.canvas) return;  // drawn as a canvas of its own
  Inherited here = above;
  if (!isRoot) {
    const Transform& t = o.transform();
    here.toCanvas = above.toCanvas * trs(t.localPosition(), t.localRotation(), t.localScale());
  }
  here.alpha *= h.alpha;
  if (h.rect != nullptr) {
    const Rect area = h.rect->localRect();
    const auto& components = o.components();
    for (std::size_t i = 0; h.graphics && i < components.size(); ++i) {
      Component& c = *components[i];
      if (!running(c)) continue;
      const ElementKind kind = pass.kindOf(c);
      if (kind == ElementKind::Image) {
        drawImage(static_cast<const Image&>(c), area, here, pass.out);
      } else if (kind == ElementKind::Text) {
        drawText(static_cast<Text&>(c), area, here, pass.text, pass.out);
      }
    }
    for (std::size_t i = 0; h.controls && i < components.size(); ++i) {
      const Component& c = *components[i];
      if (!running(c)) continue;
      const ElementKind kind = pass.kindOf(c);
      if (kind == ElementKind::Slider) {
        drawSliderParts(static_cast<const Slider&>(c), area, here, pass.out);
      } else if (kind == ElementKind::Scrollbar) {
        drawScrollbarParts(static_cast<const Scrollbar&>(c), area, here, pass.out);
      }
    }
    // The viewport clips whether or not scrolling is on: the menu turns scrolling off while a
    // book opens, and its list must not spill out meanwhile.
    if (h.view != nullptr && !h.view->isDestroyPending()) {
      const Rect viewport = place(area, here).bounds();
      here.clip = here.clipped ? here.clip.intersect(viewport) : viewport;
      here.clipped = true;
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) drawElement(o.child(i), here, false, pass);
}

}  // namespace

void CanvasDrawing::beginDrawing() {
  text_ = engine_.service<TextSystem>();
  overlay_.clear();
  world_.clear();
  const Application& app = engine_.application();
  screen_ = Vec2(static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight()));
  SceneManager& scenes = engine_.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    const Scene& scene = scenes.sceneAt(s);
    if (!scene.isLive()) continue;
    for (std::size_t r = 0; r < scene.rootCount(); ++r) gather(scene.rootAt(r), false);
  }
  sortByOrder(overlay_);
  sortByOrder(world_);
}

void CanvasDrawing::gather(SceneObject& o, bool nested) {
  if (!o.activeInHierarchy() || o.isDestroyPending()) return;
  if (Canvas* canvas = o.getComponent<Canvas>()) {
    if (!canvas->isActiveAndEnabled()) return;  // hides everything under it
    // Again here: a canvas that came in after pointer input must not draw unfitted.
    if (!nested) fitCanvas(*canvas, screen_);
    nested = true;
    (canvas->screenOverlay ? overlay_ : world_).push_back(Root{Ref(o), Ref(*canvas)});
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) gather(o.child(i), nested);
}

bool CanvasDrawing::shows(const Root& root) {
  return root.object && root.canvas && root.object->activeInHierarchy() &&
         !root.object->isDestroyPending() && running(*root.canvas);
}

void CanvasDrawing::drawCanvas(const Root& root, bool overlay, RenderCommandWriter& out) {
  Inherited top;
  const Mat4 toWorld = root.object->transform().localToWorldMatrix();
  // On the overlay, world positions are screen pixels: canvas space is world space. A
  // world-space canvas's own plane is its canvas space.
  if (overlay) {
    top.toCanvas = toWorld;
  } else {
    top.canvasToWorld = toWorld;
  }
  Pass pass{out, text_, kinds_};
  drawElement(*root.object, top, true, pass);
}

void CanvasDrawing::drawWorldCanvases(const Camera& camera, RenderCommandWriter& out) {
  for (const Root& root : world_) {
    if (shows(root) && camera.seesLayer(root.object->layer())) drawCanvas(root, false, out);
  }
}

bool CanvasDrawing::drawOverlay(RenderCommandWriter& out) {
  bool any = false;
  for (const Root& root : overlay_) {
    if (!shows(root)) continue;
    any = true;
    drawCanvas(root, true, out);
  }
  // The last drawing of the frame: glyphs new to the atlas reach the device with it.
  if (text_ != nullptr) text_->applyAtlas();
  return any;
}

}  // namespace platform

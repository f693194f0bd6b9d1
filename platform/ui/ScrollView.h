// ScrollView: scrolls a content rectangle inside its own rectangle (the viewport). The
// normalised positions run 0..1: horizontal 0 shows the content's left end, vertical 1 its
// top. The content's anchored position is the one the scene gave it, shifted by
// (−h × spare width, (1 − v) × spare height), where spare is how much larger the content
// is than the viewport. Dragging moves the content with the pointer, and each notch of the
// mouse wheel as a drag of scrollSensitivity pixels would (a wheel turned up shows what is
// above, turned right what is to the right); bound scroll bars show the positions and, while the
// view is enabled, setting a bar scrolls the view (bars are bound when the view is enabled and when
// it starts). A disabled view does not scroll by pointer, wheel or bar. When the content changes
// size (a list that grows with its items) the view places it again in its late per-frame pass,
// keeping the positions. Owned by its scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class RectTransform;
class Scrollbar;
template <class T>
class TypeBuilder;

class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public ScrollHandler {
 public:
  static void describe(TypeBuilder<ScrollView>& t);

  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 20.0f;  // pixels per wheel notch
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;

  float horizontalNormalizedPosition() const { return position_.x; }
  float verticalNormalizedPosition() const { return position_.y; }
  // Clamped to 0..1; the content and the bound bar follow.
  void setHorizontalNormalizedPosition(float v);
  void setVerticalNormalizedPosition(float v);

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onScroll(const PointerEvent& e, Vec2 notches) override;

 private:
  Vec2 spare() const;
  // Moves the content by `pixels` along the axes the view scrolls, clamped at its ends.
  void moveContent(Vec2 pixels);
  void bindBars();
  void unbindBars();
  void placeContent();

  Vec2 position_{0.0f, 1.0f};
  Vec2 contentBase_{0.0f};
  Vec2 placedSpare_{0.0f};
  bool started_ = false;
  SceneEvent<float>::Listener horizontalListener_;
  SceneEvent<float>::Listener verticalListener_;
};

}  // namespace platform

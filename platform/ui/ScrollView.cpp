#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace platform {

void ScrollView::describe(TypeBuilder<ScrollView>& t) {
  t.name("ScrollView");
  t.field("content", &ScrollView::content);
  t.field("horizontal", &ScrollView::horizontal);
  t.field("vertical", &ScrollView::vertical);
  t.field("scrollSensitivity", &ScrollView::scrollSensitivity);
  t.field("horizontalScrollbar", &ScrollView::horizontalScrollbar);
  t.field("verticalScrollbar", &ScrollView::verticalScrollbar);
  t.property<float>(
      "horizontalNormalizedPosition",
      [](const ScrollView& s) { return s.horizontalNormalizedPosition(); },
      [](ScrollView& s, float v) { s.setHorizontalNormalizedPosition(v); });
  t.property<float>(
      "verticalNormalizedPosition",
      [](const ScrollView& s) { return s.verticalNormalizedPosition(); },
      [](ScrollView& s, float v) { s.setVerticalNormalizedPosition(v); });
}

namespace {

// A bar's value and a view's position are the same number unless the bar runs the other way.
float onBar(const Scrollbar& bar, float position) {
  return bar.reversed() ? 1.0f - position : position;
}

}  // namespace

void ScrollView::setHorizontalNormalizedPosition(float v) {
  if (std::isnan(v)) return;
  position_.x = std::clamp(v, 0.0f, 1.0f);
  if (horizontalScrollbar) horizontalScrollbar->setValue(onBar(*horizontalScrollbar, position_.x));
  placeContent();
}

void ScrollView::setVerticalNormalizedPosition(float v) {
  if (std::isnan(v)) return;
  position_.y = std::clamp(v, 0.0f, 1.0f);
  if (verticalScrollbar) verticalScrollbar->setValue(onBar(*verticalScrollbar, position_.y));
  placeContent();
}

Vec2 ScrollView::spare() const {
  const RectTransform* viewport = getComponent<RectTransform>();
  if (!content || viewport == nullptr) return Vec2(0.0f);
  return glm::max(content->size - viewport->size, Vec2(0.0f));
}

void ScrollView::placeContent() {
  // Before start the scene may still be placing the content; start takes it from there.
  if (!started_ || !content) return;
  const Vec2 s = spare();
  placedSpare_ = s;
  content->setAnchoredPosition(contentBase_ + Vec2(-position_.x * s.x, (1.0f - position_.y) * s.y));
}

void ScrollView::start() {
  if (content) contentBase_ = content->anchoredPosition();
  started_ = true;
  // Code that builds a view after enabling it sets the bars late: bind again.
  bindBars();
}

void ScrollView::lateUpdate() {
  if (started_ && content && spare() != placedSpare_) placeContent();
}

void ScrollView::onEnable() {
  bindBars();
}

void ScrollView::bindBars() {
  unbindBars();
  // Listeners hold a handle, not the view, so a bar that outlives the view calls nothing.
  Ref<ScrollView> self(this);
  if (horizontalScrollbar) {
    horizontalListener_ = horizontalScrollbar->onValueChanged.addListener([self](float v) {
      if (!self) return;
      const float p = onBar(*self->horizontalScrollbar, v);
      if (p != self->position_.x) self->setHorizontalNormalizedPosition(p);
    });
    position_.x = onBar(*horizontalScrollbar, horizontalScrollbar->value());
  }
  if (verticalScrollbar) {
    verticalListener_ = verticalScrollbar->onValueChanged.addListener([self](float v) {
      if (!self) return;
      const float p = onBar(*self->verticalScrollbar, v);
      if (p != self->position_.y) self->setVerticalNormalizedPosition(p);
    });
    position_.y = onBar(*verticalScrollbar, verticalScrollbar->value());
  }
  placeContent();
}

void ScrollView::onDisable() {
  unbindBars();
}

void ScrollView::unbindBars() {
  if (horizontalScrollbar) horizontalScrollbar->onValueChanged.removeListener(horizontalListener_);
  if (verticalScrollbar) verticalScrollbar->onValueChanged.removeListener(verticalListener_);
  horizontalListener_.reset();
  verticalListener_.reset();
}

void ScrollView::onBeginDrag(const PointerEvent&) {}

void ScrollView::onDrag(const PointerEvent& e) {
  // The pointer moves in screen pixels; the content in the view's own, which a canvas fitted
  // to the screen scales.
  const Vec3 scale = transform().lossyScale();
  const Vec2 perPixel(scale.x != 0.0f ? 1.0f / scale.x : 0.0f,
                      scale.y != 0.0f ? 1.0f / scale.y : 0.0f);
  moveContent(e.delta * perPixel);
}

void ScrollView::onScroll(const PointerEvent&, Vec2 notches) {
  // The content moves against the wheel: turned up, it comes down and shows what is above.
  moveContent(-notches * scrollSensitivity);
}

void ScrollView::moveContent(Vec2 pixels) {
  const Vec2 s = spare();
  if (horizontal && s.x > 0.0f) setHorizontalNormalizedPosition(position_.x - pixels.x / s.x);
  if (vertical && s.y > 0.0f) setVerticalNormalizedPosition(position_.y - pixels.y / s.y);
}

}  // namespace platform

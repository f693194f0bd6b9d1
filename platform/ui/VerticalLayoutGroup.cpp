/*
 * Places active children that have a rectangle in a column, working down from the top edge of the
 * group's own rectangle. An optional first pass sums their scaled heights and resizes the group;
 * the second pass positions them. Both passes use the same filter, so skipped children take
 * neither height nor spacing.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void VerticalLayoutGroup::describe(TypeBuilder<VerticalLayoutGroup>& t) {
  t.name("VerticalLayoutGroup");
  t.field("spacing", &VerticalLayoutGroup::spacing);
  t.field("padding", &VerticalLayoutGroup::padding);
  t.field("fitHeight", &VerticalLayoutGroup::fitHeight);
  t.field("bottomSpace", &VerticalLayoutGroup::bottomSpace);
  t.operation("Arrange", &VerticalLayoutGroup::arrange);
}

namespace {

RectTransform* arranged(SceneObject& child) {
  return child.activeSelf() ? child.getComponent<RectTransform>() : nullptr;
}

}  // namespace

void VerticalLayoutGroup::arrange() {
  RectTransform* own = getComponent<RectTransform>();
  if (own == nullptr) return;
  if (fitHeight) {
    float height = 2.0f * padding + bottomSpace;
    int count = 0;
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
      SceneObject& child = sceneObject().child(i);
      if (const RectTransform* rect = arranged(child)) {
        height += rect->size.y * child.transform().localScale().y;
        ++count;
      }
    }
    // Gaps lie between children only: three children 10 apart add 20.
    if (count > 1) height += spacing * static_cast<float>(count - 1);
    if (own->size.y != height) own->size.y = height;
  }
  // Read after the resize, because the new height moves the top edge that stacking starts from.
  const Rect area = own->localRect();
  const float centreX = (area.min.x + area.max.x) * 0.5f;
  float top = area.max.y - padding;
  for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
    SceneObject& child = sceneObject().child(i);
    RectTransform* rect = arranged(child);
    if (rect == nullptr) continue;
    const Vec2 scale(child.transform().localScale());
    const Vec2 size = rect->size * scale;
    const float x = centreX + (rect->pivot.x - 0.5f) * size.x;
    // Position refers to the pivot, not the top edge. With top 100, height 40 and pivot 0.5, y is
    // 100 - 20 = 80; with spacing 10 the next child starts at 50.
    const float y = top - (1.0f - rect->pivot.y) * size.y;
    rect->setAnchoredPosition(Vec2(x, y));
    top -= size.y + spacing;
  }
}

}  // namespace platform

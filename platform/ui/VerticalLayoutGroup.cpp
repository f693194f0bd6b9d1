#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void VerticalLayoutGroup::describe(TypeBuilder<VerticalLayoutGroup>& t) {
  t.name("VerticalLayoutGroup");
  t.field("spacing", &VerticalLayoutGroup::spacing);
  t.field("padding", &VerticalLayoutGroup::padding);
  t.operation("Arrange", &VerticalLayoutGroup::arrange);
}

void VerticalLayoutGroup::arrange() {
  const RectTransform* own = getComponent<RectTransform>();
  if (own == nullptr) return;
  const Rect area = own->localRect();
  const float centreX = (area.min.x + area.max.x) * 0.5f;
  float top = area.max.y - padding;
  for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
    SceneObject& child = sceneObject().child(i);
    RectTransform* rect = child.activeSelf() ? child.getComponent<RectTransform>() : nullptr;
    if (rect == nullptr) continue;
    const Vec2 scale(child.transform().localScale());
    const Vec2 size = rect->size * scale;
    const float x = centreX + (rect->pivot.x - 0.5f) * size.x;
    const float y = top - (1.0f - rect->pivot.y) * size.y;
    rect->setAnchoredPosition(Vec2(x, y));
    top -= size.y + spacing;
  }
}

}  // namespace platform

/*
 * Moves a picture with the pointer and takes back a step that would push it off the screen. The
 * begin handler stores the pointer's position; each drag step moves by the difference from it and
 * stores the new one, so onBeginDrag has to come before onDrag or the first step would jump.
 * Pointer pixels are added to the world position without conversion, which needs a layer whose
 * world units are screen pixels.
 */
#include "app/lessons/labels/ClickableImage.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void ClickableImage::describe(platform::TypeBuilder<ClickableImage>& t) {
  t.name("ClickableImage");
  t.field("lastMousePosition", &ClickableImage::lastMousePosition, platform::FieldAccess::Code);
  // Bound calls have no use for the answer; the drag step asks it directly.
  t.operation("IsRectTransformInsideSreen",
              [](ClickableImage& self, platform::RectTransform* rect) {
                if (rect != nullptr) static_cast<void>(self.IsRectTransformInsideSreen(*rect));
              });
}

void ClickableImage::onBeginDrag(const platform::PointerEvent& e) {
  log().info("Begin Drag");
  lastMousePosition = e.position;
}

void ClickableImage::onDrag(const platform::PointerEvent& e) {
  const platform::Vec2 delta = e.position - lastMousePosition;
  platform::Transform& t = transform();
  const platform::Vec3 before = t.position();
  // The move is made first because the corners are read from the placed rectangle. Undoing it
  // restores x and y together, so a diagonal step stopped by one edge does not slide along it.
  t.setPosition(platform::Vec3(before.x + delta.x, before.y + delta.y, before.z));
  // Without a rectangle there is no extent to keep on the screen.
  const auto* rect = getComponent<platform::RectTransform>();
  if (rect != nullptr && !IsRectTransformInsideSreen(*rect)) t.setPosition(before);
  lastMousePosition = e.position;
}

void ClickableImage::onEndDrag(const platform::PointerEvent& /*e*/) {}

void ClickableImage::onPointerClick(const platform::PointerEvent& /*e*/) {
  log().info("clicked");
}

bool ClickableImage::IsRectTransformInsideSreen(
    const platform::RectTransform& rectTransform) const {
  const platform::Application& application = engine().application();
  const float width = static_cast<float>(application.screenWidth());
  const float height = static_cast<float>(application.screenHeight());
  int inside = 0;
  for (const platform::Vec3& corner : rectTransform.worldCorners()) {
    // On a screen 1920 wide a corner at x = 0 counts, one at x = 1920 does not.
    if (corner.x >= 0.0f && corner.x < width && corner.y >= 0.0f && corner.y < height) ++inside;
  }
  return inside == 4;
}

}  // namespace app

#include "platform/ui/CanvasFit.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

bool hasArea(Vec2 v) {
  return v.x > 0.0f && v.y > 0.0f;
}

bool underCanvas(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p != nullptr; p = p->parent()) {
    if (p->getComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

// Down to the first canvas on each branch: a nested canvas is placed by the one above it.
void fitBelow(SceneObject& o, Vec2 screen) {
  if (o.isDestroyPending()) return;
  if (Canvas* canvas = o.getComponent<Canvas>()) {
    fitCanvas(*canvas, screen);
    return;
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) fitBelow(o.child(i), screen);
}

}  // namespace

CanvasFitting fittingFor(Vec2 reference, Vec2 screen) {
  if (!hasArea(reference) || !hasArea(screen)) return {};
  CanvasFitting f;
  f.scale = std::min(screen.x / reference.x, screen.y / reference.y);
  f.offset = (screen - reference * f.scale) * 0.5f;
  return f;
}

bool fitCanvas(Canvas& canvas, Vec2 screen) {
  if (!canvas.screenOverlay || !hasArea(canvas.referenceResolution) || !hasArea(screen)) {
    return false;
  }
  SceneObject& o = canvas.sceneObject();
  if (underCanvas(o)) return false;
  const CanvasFitting f = fittingFor(canvas.referenceResolution, screen);
  // The canvas's rectangle is the reference area: its pivot sits that far into it.
  const RectTransform* rect = o.getComponent<RectTransform>();
  const Vec2 pivot = rect != nullptr ? rect->pivot : kVec2Zero;
  const Vec2 at = f.offset + pivot * canvas.referenceResolution * f.scale;
  Transform& t = o.transform();
  Vec3 scale(f.scale, f.scale, 1.0f);
  if (const Transform* parent = t.parent()) {
    // Under a plain object the placement is still on the screen, whatever the parent's scale.
    const Vec3 above = parent->lossyScale();
    if (above.x == 0.0f || above.y == 0.0f || above.z == 0.0f) return false;
    scale /= above;
  }
  t.setPosition(Vec3(at, t.position().z));
  t.setLocalScale(scale);
  return true;
}

void fitScreenCanvases(Engine& engine) {
  const Application& app = engine.application();
  const Vec2 screen(static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight()));
  if (!hasArea(screen)) return;
  SceneManager& scenes = engine.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    Scene& scene = scenes.sceneAt(s);
    if (!scene.isLive()) continue;
    for (std::size_t r = 0; r < scene.rootCount(); ++r) fitBelow(scene.rootAt(r), screen);
  }
}

}  // namespace platform

#include "app/camera/GravityCamera.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"

namespace app {

using platform::Vec2;
using platform::Vec3;

void GravityCamera::describe(platform::TypeBuilder<GravityCamera>& t) {
  using platform::FieldAccess;
  t.name("GravityCamera");
  t.field("target", &GravityCamera::target);
  t.field("centerOffset", &GravityCamera::centerOffset);
  t.field("horizontalRange", &GravityCamera::horizontalRange);
  t.field("verticalRange", &GravityCamera::verticalRange);
  t.field("filterWindowSize", &GravityCamera::filterWindowSize);
  t.field("initialPosition", &GravityCamera::initialPosition, FieldAccess::Code);
  t.field("initialRotation", &GravityCamera::initialRotation, FieldAccess::Code);
  t.property<std::vector<Vec3>>(
      "filter",
      [](const GravityCamera& g) { return std::vector<Vec3>(g.filter.begin(), g.filter.end()); },
      [](GravityCamera& g, std::vector<Vec3> samples) {
        g.filter.assign(samples.begin(), samples.end());
      },
      FieldAccess::Code);
}

void GravityCamera::start() {
  initialPosition = transform().position();
  initialRotation = transform().rotation();
  filter.clear();
}

void GravityCamera::update() {
  restorePose();
  platform::Input* input = service<platform::Input>();
  if (input == nullptr) return;
  addSample(input->acceleration());

  const Vec2 a = averageXY();
  const float horizontal = Clamp(-(horizontalRange * a.x), -horizontalRange, horizontalRange);
  const float vertical =
      Clamp(verticalRange * ((a.y + 0.5f) * 2.0f), -verticalRange, verticalRange);

  // Without a model to turn around the view stays in its start pose.
  if (!target) return;
  platform::Transform& self = transform();
  self.rotateAround(target->transform().position() + centerOffset, platform::kVec3Up, horizontal);
  self.rotateAround(target->transform().position() + centerOffset, platform::kVec3Right, vertical);
}

void GravityCamera::onDisable() {
  // Before the first start there is no start pose to go back to.
  if (started()) restorePose();
}

void GravityCamera::restorePose() {
  transform().setPosition(initialPosition);
  transform().setRotation(initialRotation);
}

void GravityCamera::addSample(Vec3 sample) {
  filter.push_back(sample);
  // A window below one sample would leave nothing to average.
  const std::size_t window = static_cast<std::size_t>(filterWindowSize < 1 ? 1 : filterWindowSize);
  if (filter.size() > window) filter.erase(filter.begin());
  // A window lowered while running: shed one more sample each frame until the queue fits.
  if (filter.size() > window) filter.erase(filter.begin());
}

Vec2 GravityCamera::averageXY() const {
  Vec2 sum = platform::kVec2Zero;
  for (const Vec3& s : filter) sum += Vec2(s.x, s.y);
  return sum / static_cast<float>(filter.size());
}

}  // namespace app

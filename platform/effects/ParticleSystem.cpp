#include "platform/effects/ParticleSystem.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace platform {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), emissionRate_(other.emissionRate_), playOnAwake_(other.playOnAwake_) {}

void ParticleSystem::setEmissionRate(float perSecond) {
  emissionRate_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
}

template <class F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
  if (!withChildren || !attached()) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : sceneObject().getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.playing_ = true; });
}

void ParticleSystem::stop(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    p.playing_ = false;
    p.pending_ = 0;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    p.particles_ = 0;
    p.pending_ = 0;
  });
}

void ParticleSystem::onEnable() {
  if (playOnAwake_ && !playing_) play(false);
}

void ParticleSystem::update() {
  if (!playing_) return;
  pending_ += static_cast<double>(emissionRate_) * engine().clock().deltaTime();
  const double whole = std::floor(pending_);
  particles_ += static_cast<std::uint64_t>(whole);
  pending_ -= whole;
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  t.name("ParticleSystem");
  t.property<float>(
      "emissionRate", [](const ParticleSystem& p) { return p.emissionRate(); },
      [](ParticleSystem& p, float v) { p.setEmissionRate(v); });
  t.field("playOnAwake", &ParticleSystem::playOnAwake_);
  t.operation("Play", [](ParticleSystem& p) { p.play(); });
  t.operation("Stop", [](ParticleSystem& p) { p.stop(); });
  t.operation("Clear", [](ParticleSystem& p) { p.clear(); });
}

}  // namespace platform

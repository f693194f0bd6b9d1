/*
 * Drives one emitter through the frame: update() advances the simulation, and lateUpdate() turns
 * the particles left alive into instance matrices and hands them to Graphics. Code and scene data
 * both change the settings through setters that clean the numbers first, so the simulation is
 * stepped with finite, bounded ones. playing_ decides only whether new particles are born; live
 * ones go on ageing without it. The functions at the end describe the component's fields and
 * operations to the type registry.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/ParticleResources.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

namespace {

// Infinities and not-a-number become 0 as well as negatives: 2.5 stays 2.5, while -3 and +infinity
// both give 0.
float particleAtLeastZero(float v) {
  return std::isfinite(v) && v > 0 ? v : 0;
}

// Keeps the sign, for values where a negative one has a meaning, such as a gravity component of
// -9.8.
float particleFinite(float v) {
  return std::isfinite(v) ? v : 0;
}

}  // namespace

// The members not listed here take their defaults: playing_ is false, and warnedMaterial_ is false
// so that the copy can give its own warning. The simulation is built afresh from the seed, not
// copied, so no live particles come along.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      settings_(other.settings_),
      material_(other.material_),
      playOnAwake_(other.playOnAwake_),
      simulation_(other.settings_.seed) {}

void ParticleSystem::setEmissionRate(float perSecond) {
  settings_.emissionRate = particleAtLeastZero(perSecond);
}

void ParticleSystem::setSettings(const ParticleSettings& given) {
  ParticleSettings s = given;
  s.emissionRate = particleAtLeastZero(s.emissionRate);
  // A request for 5000 is stored as 1023, and -5 as 0.
  s.maxParticles = std::clamp(s.maxParticles, 0, kMaxParticles);
  s.startLifetime = particleAtLeastZero(s.startLifetime);
  s.startSpeed = particleFinite(s.startSpeed);
  s.startSize = particleAtLeastZero(s.startSize);
  // An unset end size stays unset, so it goes on following startSize.
  if (s.endSize) s.endSize = particleAtLeastZero(*s.endSize);
  for (int i = 0; i < 3; ++i) {
    s.gravity[i] = particleFinite(s.gravity[i]);
    s.shape.boxSize[i] = particleAtLeastZero(s.shape.boxSize[i]);
  }
  s.shape.radius = particleAtLeastZero(s.shape.radius);
  // particleFinite comes first because clamp would let not-a-number through. An infinite angle
  // therefore ends as 0, not 180.
  s.shape.angle = std::clamp(particleFinite(s.shape.angle), 0.0f, 180.0f);
  // Compared before settings_ is overwritten; afterwards the two seeds would always be equal.
  const bool newSeed = s.seed != settings_.seed;
  settings_ = s;
  simulation_.trim(s.maxParticles);
  if (newSeed) simulation_.reseed(s.seed);
}

void ParticleSystem::setMaterial(Ref<Material> material) {
  material_ = std::move(material);
  // A newly set material gets its own single warning if it cannot be instanced.
  warnedMaterial_ = false;
}

template <class F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
  // A system that is not attached has no object to search from, so it acts on itself alone.
  if (!withChildren || !attached()) {
    f(*this);
    return;
  }
  // f is not called separately on this system, so the search is relied on to return it along with
  // its descendants; true asks for inactive ones too.
  for (ParticleSystem* p : sceneObject().getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

// Only raises the flag, so playing a system that already plays changes nothing; births begin with
// its next update().
void ParticleSystem::play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.playing_ = true; });
}

void ParticleSystem::stop(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    p.playing_ = false;
    // Without this, a fraction left over, say 0.7 of a particle, would make the first birth after
    // a later play() come early.
    p.simulation_.dropPending();
  });
}

// Leaves playing_ as it is: a playing system starts emitting again from the seed's start at its
// next update().
void ParticleSystem::clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.simulation_.clear(p.settings_.seed); });
}

void ParticleSystem::onEnable() {
  // Nothing here clears playing_ on disabling, so a system disabled while playing simply resumes.
  // Only this system is started, since descendants have their own playOnAwake_.
  if (playOnAwake_ && !playing_) play(false);
}

void ParticleSystem::update() {
  // A stopped system is stepped until its last particle has gone. A playing one must be stepped
  // even when empty, because births happen inside step().
  if (!playing_ && simulation_.aliveCount() == 0) return;
  simulation_.step(settings_, transform().localToWorldMatrix(), engine().clock().deltaTime(),
                   playing_);
}

void ParticleSystem::lateUpdate() {
  if (simulation_.aliveCount() == 0) return;
  Graphics* graphics = service<Graphics>();
  RenderSystem* render = service<RenderSystem>();
  if (graphics == nullptr || render == nullptr) return;
  // The fallback is chosen anew each frame and never stored in material_, so material() still
  // answers null.
  Ref<Material> material = material_;
  if (!material) {
    if (const ParticleResources* resources = service<ParticleResources>()) {
      material = resources->defaultMaterial();
    }
  }
  if (!material) return;
  if (!material->enableInstancing()) {
    // This runs each frame, so without the flag the log would get the same warning every time.
    if (!warnedMaterial_) {
      log().warning("particle system '" + sceneObject().name() + "': material '" +
                    material->name() + "' does not allow instancing; its particles are not drawn");
      warnedMaterial_ = true;
    }
    return;
  }
  // Colours are packed into the third matrix column, which only this shader is known to read that
  // way; other materials get matrices without them.
  const bool withColor = material->shaderName() == kShaderParticle;
  // The emitter's matrix is read again here, so local particles are drawn where the emitter stands
  // now, even if it moved after update().
  simulation_.writeInstances(settings_, transform().localToWorldMatrix(), withColor, instances_);
  InstancedDrawSettings draw;
  draw.shadows = ShadowCasting::Off;
  draw.receiveShadows = false;
  draw.layer = sceneObject().layer();
  graphics->drawMeshInstanced(render->primitive(PrimitiveType::Quad), 0, material, instances_,
                              draw);
}

namespace {

// A scene-data field over one of the settings.
template <class V, class Get, class Set>
void particleSetting(TypeBuilder<ParticleSystem>& t, std::string name, Get get, Set set) {
  t.property<V>(
      std::move(name), [get](const ParticleSystem& p) { return get(p.settings()); },
      [set](ParticleSystem& p, V v) {
        // Changes one value in a copy of the whole set and passes it through setSettings, so scene
        // data meets the same limits as code.
        ParticleSettings s = p.settings();
        set(s, v);
        p.setSettings(s);
      });
}

}  // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
  using S = ParticleSettings;
  t.name("ParticleSystem");
  t.property<float>(
      "emissionRate", [](const ParticleSystem& p) { return p.emissionRate(); },
      [](ParticleSystem& p, float v) { p.setEmissionRate(v); });
  t.field("playOnAwake", &ParticleSystem::playOnAwake_);
  particleSetting<int>(
      t, "maxParticles", [](const S& s) { return s.maxParticles; },
      [](S& s, int v) { s.maxParticles = v; });
  particleSetting<int>(
      t, "seed", [](const S& s) { return s.seed; }, [](S& s, int v) { s.seed = v; });
  particleSetting<float>(
      t, "startLifetime", [](const S& s) { return s.startLifetime; },
      [](S& s, float v) { s.startLifetime = v; });
  particleSetting<float>(
      t, "startSpeed", [](const S& s) { return s.startSpeed; },
      [](S& s, float v) { s.startSpeed = v; });
  particleSetting<float>(
      t, "startSize", [](const S& s) { return s.startSize; },
      [](S& s, float v) { s.startSize = v; });
  // Reads as startSize while unset, but writing any value sets it: after 0.25 is written, a later
  // startSize of 1 leaves the end size at 0.25. endColor works the same way.
  particleSetting<float>(
      t, "endSize", [](const S& s) { return s.finalSize(); }, [](S& s, float v) { s.endSize = v; });
  particleSetting<Color>(
      t, "startColor", [](const S& s) { return s.startColor; },
      [](S& s, Color v) { s.startColor = v; });
  particleSetting<Color>(
      t, "endColor", [](const S& s) { return s.finalColor(); },
      [](S& s, Color v) { s.endColor = v; });
  particleSetting<Vec3>(
      t, "gravity", [](const S& s) { return s.gravity; }, [](S& s, Vec3 v) { s.gravity = v; });
  particleSetting<ParticleShape>(
      t, "shape", [](const S& s) { return s.shape.shape; },
      [](S& s, ParticleShape v) { s.shape.shape = v; });
  particleSetting<float>(
      t, "radius", [](const S& s) { return s.shape.radius; },
      [](S& s, float v) { s.shape.radius = v; });
  particleSetting<float>(
      t, "angle", [](const S& s) { return s.shape.angle; },
      [](S& s, float v) { s.shape.angle = v; });
  particleSetting<Vec3>(
      t, "boxSize", [](const S& s) { return s.shape.boxSize; },
      [](S& s, Vec3 v) { s.shape.boxSize = v; });
  particleSetting<ParticleSpace>(
      t, "simulationSpace", [](const S& s) { return s.space; },
      [](S& s, ParticleSpace v) { s.space = v; });
  t.property<Ref<Material>>(
      "material", [](const ParticleSystem& p) { return p.material(); },
      [](ParticleSystem& p, Ref<Material> m) { p.setMaterial(std::move(m)); });
  // The three operations use the default argument, so they reach descendants too.
  t.operation("Play", [](ParticleSystem& p) { p.play(); });
  t.operation("Stop", [](ParticleSystem& p) { p.stop(); });
  t.operation("Clear", [](ParticleSystem& p) { p.clear(); });
}

}  // namespace platform

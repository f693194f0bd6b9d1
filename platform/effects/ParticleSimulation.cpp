/*
 * Keeps live particles in the first alive_ entries of a pool and leaves the entries behind them
 * for reuse. A step first ages, moves and retires the existing particles, then turns the emission
 * rate into whole births and carries the remaining fraction in pending_. Newborns go through the
 * same motion and fade helpers, so they look as if born partway through the frame. writeInstances
 * then packs the live entries for drawing.
 */
#include "platform/effects/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

void fadeParticle(const ParticleSettings& s, Particle& p) {
  // A lifetime of 0 counts as fully faded, which avoids dividing by zero.
  const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
  p.size = lerp(s.startSize, s.finalSize(), t);
  p.color = lerp(s.startColor, s.finalColor(), t);
}

// Constant acceleration, integrated exactly.
void advanceParticle(Particle& p, Vec3 gravity, float dt) {
  // Uses the velocity from before this step, so it must come before the next line. One step of 1 s
  // then lands where two of 0.5 s do, which lets emit catch a newborn up in one go.
  p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
  p.velocity += gravity * dt;
}

std::uint64_t addEmittedSaturated(std::uint64_t a, double b) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const double room = static_cast<double>(kMax - a);
  // Written as a negation so that NaN also saturates; converting a double that does not fit would
  // be undefined.
  if (!(b < room)) return kMax;
  return a + static_cast<std::uint64_t>(b);
}

}  // namespace

void ParticleSimulation::reseed(int seed) {
  // Going through 32 bits keeps a negative seed from being sign-extended: -1 becomes 4294967295.
  random_.setSeed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

void ParticleSimulation::clear(int seed) {
  alive_ = 0;
  pending_ = 0;
  emitted_ = 0;
  reseed(seed);
}

void ParticleSimulation::trim(int count) {
  alive_ = std::min(alive_, static_cast<std::size_t>(std::max(count, 0)));
}

void ParticleSimulation::step(const ParticleSettings& s, const Mat4& localToWorld, float dt,
                              bool emitting) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  Vec3 gravity = s.gravity;
  if (s.space == ParticleSpace::Local && gravity != kVec3Zero) {
    // Gravity is given in world axes, so Local particles need it turned into the emitter's frame
    // to fall the same way when the emitter is rotated.
    gravity = multiplyVector(inverse(localToWorld), gravity);
  }

  for (std::size_t i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap and i stays put, so that one is aged next. Pool order
      // is therefore not birth order.
      p = pool_[--alive_];
      continue;
    }
    advanceParticle(p, gravity, dt);
    fadeParticle(s, p);
    ++i;
  }

  if (!emitting) return;
  const double rate = s.emissionRate;
  const double before = pending_;
  // At a rate of 30 and a dt of 0.05, 1.5 births are owed: one happens now and 0.5 waits.
  pending_ += rate * dt;
  const double whole = std::floor(pending_);
  pending_ -= whole;
  // Counts births owed, including those skipped below or left without room.
  emitted_ = addEmittedSaturated(emitted_, whole);
  if (whole < 1.0) return;

  // Birth k (from 0) falls when the owed count crosses k + 1, (k + 1 - before) / rate seconds
  // into the frame. Births too early to outlive the frame are skipped without a loop, and the
  // pool bounds the rest, so a huge rate costs no more than a full pool.
  const auto cap = static_cast<std::size_t>(std::clamp(s.maxParticles, 0, kMaxParticles));
  const std::size_t room = cap > alive_ ? cap - alive_ : 0;
  const double lifetime = s.startLifetime;
  // Starts one birth early to allow for rounding; the age test drops it if it is too old. With
  // before 0, rate 100, dt 1 and lifetime 0.25, k starts at 74, whose age of 0.25 is rejected, and
  // 75 to 99 are stored.
  double k = std::floor(before + rate * (static_cast<double>(dt) - lifetime)) - 1.0;
  k = std::clamp(k, 0.0, whole);
  std::size_t stored = 0;
  // Counted, not trusted to k alone: a k too large for a double to step by one still ends.
  for (std::size_t tries = 0; tries < room + 2 && stored < room && k < whole; ++tries, k += 1.0) {
    const double age = static_cast<double>(dt) - (k + 1.0 - before) / rate;
    if (age >= lifetime) continue;
    emit(s, localToWorld, gravity, static_cast<float>(std::max(age, 0.0)));
    ++stored;
  }
}

void ParticleSimulation::emit(const ParticleSettings& s, const Mat4& localToWorld, Vec3 gravity,
                              float age) {
  const ParticleBirth birth = sampleParticleShape(s.shape, random_);
  Vec3 position = birth.position;
  Vec3 direction = birth.direction;
  if (s.space == ParticleSpace::World) {
    position = multiplyPoint3x4(localToWorld, position);
    // Normalised after the transform, so the emitter's scale stretches the shape but not the
    // starting speed.
    direction = normalizeSafe(multiplyVector(localToWorld, direction));
  }
  // Grows only when no retired entry is free. The reference below is taken afterwards because
  // growing can move the pool.
  if (alive_ == pool_.size()) pool_.emplace_back();
  Particle& p = pool_[alive_++];
  p.position = position;
  p.velocity = direction * s.startSpeed;
  p.age = age;
  p.lifetime = s.startLifetime;
  advanceParticle(p, gravity, age);
  fadeParticle(s, p);
}

void ParticleSimulation::writeInstances(const ParticleSettings& s, const Mat4& localToWorld,
                                        bool withColor, std::vector<Mat4>& out) const {
  out.resize(alive_);
  for (std::size_t i = 0; i < alive_; ++i) {
    const Particle& p = pool_[i];
    const Vec3 at =
        s.space == ParticleSpace::Local ? multiplyPoint3x4(localToWorld, p.position) : p.position;
    Mat4& m = out[i];
    m = Mat4(1.0f);
    m[0] = Vec4(p.size, 0.0f, 0.0f, withColor ? 1.0f : 0.0f);
    m[1] = Vec4(0.0f, p.size, 0.0f, 0.0f);
    // With colour, the third column carries it in place of the z scale, and the 1 in the first
    // column's w marks this. Such a matrix is packed data, not a plain transform.
    m[2] = withColor ? Vec4(p.color.r, p.color.g, p.color.b, p.color.a)
                     : Vec4(0.0f, 0.0f, p.size, 0.0f);
    m[3] = Vec4(at, 1.0f);
  }
}

}  // namespace platform

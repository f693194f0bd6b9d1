/*
 * Adds a straight drift and a sine swing to the object's position once a frame. update passes the
 * frame time to step, which advances the phase, moves the object and draws the segment just
 * covered.
 */
#include "app/lessons/samples/Move.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/DebugLines.h"
#include "platform/runtime/Engine.h"

namespace app {

void Move::describe(platform::TypeBuilder<Move>& t) {
  t.name("Move");
  t.field("CurveSpeed", &Move::CurveSpeed);
  t.field("MoveSpeed", &Move::MoveSpeed);
  t.field("fTime", &Move::fTime, platform::FieldAccess::Code);
  t.field("vLastPos", &Move::vLastPos, platform::FieldAccess::Code);
}

void Move::start() {
  vLastPos = transform().position();
}

void Move::update() {
  step(engine().clock().deltaTime());
}

void Move::step(float frameTime) {
  platform::Transform& t = transform();
  // The step begins at the transform's present position, so a move made by other code since the
  // last frame is kept.
  vLastPos = t.position();
  fTime += frameTime * CurveSpeed;
  const float s = std::sin(fTime);
  // With MoveSpeed 1, s = 1 gives (2, 0, 0) and s = -1 gives (0, 2, 0).
  const platform::Vec3 velocity =
      platform::Vec3(s, -s, 0.0f) + platform::Vec3(MoveSpeed, MoveSpeed, 0.0f);
  t.setPosition(vLastPos + velocity * frameTime);

  if (auto* lines = service<platform::DebugLines>()) {
    lines->drawLine(vLastPos, t.position(), platform::kColorGreen, kTrailSeconds);
  }
}

}  // namespace app

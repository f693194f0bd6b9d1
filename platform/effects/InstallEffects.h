// The effects module's entry point: installEffects registers the ParticleSystem and Light
// component types. They need no service: particle systems emit in their per-frame work and
// lights are read by the renderer. Calling it again changes nothing.
#pragma once

namespace platform {

class Engine;

void installEffects(Engine& engine);

}  // namespace platform

// The effects module's entry point: installEffects registers the ParticleSystem and Light
// component types and adds SceneLights, the list of lights that are on, as the drawing step's
// light gatherer (installing rendering first). Particle systems emit in their per-frame work.
// Calling it again changes nothing.
#pragma once

namespace platform {

class Engine;

void installEffects(Engine& engine);

}  // namespace platform

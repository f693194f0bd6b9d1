// The effects module's entry point: installEffects registers the ParticleSystem and Light
// component types, adds SceneLights, the list of lights that are on, as the drawing step's
// light gatherer, and ParticleResources, the built-in particle material (installing rendering
// first). Particle systems move in their per-frame work and submit their draws in their late
// per-frame work. Calling it again changes nothing.
#pragma once

namespace platform {

class Engine;

void installEffects(Engine& engine);

}  // namespace platform

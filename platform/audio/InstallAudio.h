// The audio module's entry point: installAudio adds the AudioMixer service to an engine,
// advances it after the late per-frame work with the frame time, and registers the
// AudioSource and VideoPlayer component types. Calling it again changes nothing.
#pragma once

namespace platform {

class Engine;

void installAudio(Engine& engine);

}  // namespace platform

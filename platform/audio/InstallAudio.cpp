/*
 * Creates the mixer once per engine and hooks it into the frame loop.
 */
#include "platform/audio/InstallAudio.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installAudio(Engine& engine) {
  // Without this check a second call would add another hook, and sources would advance twice a
  // frame.
  if (engine.service<AudioMixer>() != nullptr) return;
  AudioMixer& mixer = engine.addService<AudioMixer>();
  engine.addFrameHook(FramePhase::LateUpdate,
                      [&mixer, &clock = engine.clock()] { mixer.advance(clock.deltaTime()); });
  registerTypes<AudioSource, VideoPlayer>(engine.registry(), engine.log());
}

}  // namespace platform

/*
 * Opens and closes the dam from one button and plays the sounds that go with it. StartAnimate
 * flips Open and hands it to the Animator, whose "Started" alert comes back through Alert to start
 * the water, lock the button and schedule the volume reset. Ended lifts the lock.
 */
#include "app/lessons/animations/WaterDam.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

namespace {
constexpr const char* kResetVolume = "ResetVolume";
}

void WaterDam::describe(platform::TypeBuilder<WaterDam>& t) {
  using platform::FieldAccess;
  t.name("WaterDam");
  t.field("Stomach_Animator", &WaterDam::Stomach_Animator);
  t.field("button", &WaterDam::button);
  t.field("audioSource", &WaterDam::audioSource);
  t.field("open_loop", &WaterDam::open_loop);
  t.field("close", &WaterDam::close);
  t.field("VoixOff", &WaterDam::VoixOff);
  t.field("started", &WaterDam::started, FieldAccess::Code);
  t.field("Open", &WaterDam::Open, FieldAccess::Code);
  t.operation("StartAnimate", &WaterDam::StartAnimate);
  t.operation("Alert", &WaterDam::Alert);
  t.operation("Ended", &WaterDam::Ended);
  t.operation("Close", &WaterDam::Close);
  t.operation("StopVoice", &WaterDam::StopVoice);
  // Registered under the same constant that playWater passes to invoke, so the scheduled call and
  // the operation cannot drift apart in name.
  t.operation(kResetVolume, &WaterDam::ResetVolume);
}

void WaterDam::StartAnimate() {
  if (started) return;
  // Open begins false, so the first accepted press sends true and the second sends false.
  Open = !Open;
  if (Stomach_Animator) Stomach_Animator->setBool(params::kStart, Open);
}

void WaterDam::Alert(std::string message) {
  if (alerts::is(message, alerts::kStarted)) {
    playWater();
    started = true;
    if (platform::SceneObject* b = lesson::objectOf(button)) feedback::pulse(*b);
  }
  if (alerts::is(message, alerts::kEnded)) Ended();
}

void WaterDam::playWater() {
  if (audioSource) {
    audioSource->setClip(open_loop);
    audioSource->play();
  }
  // Without a narration clip there is nothing to wait for, so no reset is scheduled.
  if (VoixOff && VoixOff->clip()) invoke(kResetVolume, VoixOff->clip()->length());
}

// Reached both from the "Ended" alert and as an operation of its own; running it twice leaves
// started false either way.
void WaterDam::Ended() {
  started = false;
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::rest(*b);
}

void WaterDam::Close() {
  if (!audioSource) return;
  // The open loop is stopped before its clip is replaced by the closing sound on the same source.
  audioSource->stop();
  audioSource->setClip(close);
  audioSource->play();
}

void WaterDam::StopVoice() {
  if (VoixOff) VoixOff->stop();
}

void WaterDam::ResetVolume() {
  if (audioSource) audioSource->setVolume(1.0f);
}

}  // namespace app

// ButtonFeedback: the five ways a lesson component animates its start button while its
// animation runs or rests: a scale pulse, a rest scale, a spin, a spin reset and a per-frame
// spin. Each acts on the button's own scene object; the tweens come from the tween library
// of the engine the object belongs to, and without one the tween patterns do nothing.
// Main thread only.
#pragma once

namespace platform {
class SceneObject;
}

namespace app::feedback {

inline constexpr float kPulsePeak = 0.4f, kStagePulsePeak = 0.3f;  // pulse peaks
inline constexpr float kRestScale = 0.3054179f, kStageRestScale = 0.1831333f;
inline constexpr float kSpinDegrees = -360.0f, kQuarterSpinDegrees = 90.0f, kSpinSeconds = 2.5f;
inline constexpr float kPulseSeconds = 0.5f;  // one way of the pulse

// Scale tween towards (peak, peak, 0) over half a second, there and back for ever, ease
// in-out cubic.
void pulse(platform::SceneObject& button, float peak = kPulsePeak);
// Cancels every tween on the button and sets its local scale to (scale, scale, scale).
void rest(platform::SceneObject& button, float scale = kRestScale);
// Turns the button about its own z axis by `degrees` every 2.5 s, each repetition starting
// again from the angle where the spin began.
void spin(platform::SceneObject& button, float degrees = kSpinDegrees);
// Sets the button's world rotation angles to (0, 0, 0), then cancels every tween on it.
void spinReset(platform::SceneObject& button);
// One frame of a steady spin: while `started`, turns the button about its own z axis by
// degreesPerSecond * frameSeconds; otherwise puts its world rotation angles back to
// (0, 0, 0).
void frameSpin(platform::SceneObject& button, bool started, float degreesPerSecond,
               float frameSeconds);

}  // namespace app::feedback

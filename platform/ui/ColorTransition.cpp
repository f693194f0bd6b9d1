/*
 * Moves the shown colour towards the current state's target on each step, restarting from whatever
 * shows whenever the state or the target changes.
 */
#include "platform/ui/ColorTransition.h"

#include <cmath>

#include "platform/core/registry/ValueCodec.h"

namespace platform {

void ColorBlock::describeRecord(RecordBuilder<ColorBlock>& r) {
  r.name("ColorBlock")
      .member("normalColor", &ColorBlock::normalColor)
      .member("highlightedColor", &ColorBlock::highlightedColor)
      .member("pressedColor", &ColorBlock::pressedColor)
      .member("disabledColor", &ColorBlock::disabledColor)
      .member("colorMultiplier", &ColorBlock::colorMultiplier)
      .member("fadeDuration", &ColorBlock::fadeDuration);
}

Color ColorBlock::colorOf(SelectionState state) const {
  Color c = normalColor;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = highlightedColor;
      break;
    case SelectionState::Pressed:
      c = pressedColor;
      break;
    case SelectionState::Disabled:
      c = disabledColor;
      break;
  }
  // The multiplier scales alpha as well: 0.5 turns the default disabled alpha of 0.5 into 0.25.
  return toColor(toVec4(c) * colorMultiplier);
}

void ColorTransition::step(const ColorBlock& colors, SelectionState state, float deltaSeconds,
                           bool instant) {
  const Color target = colors.colorOf(state);
  // Comparing the target as well restarts the fade when the block's colours are edited while the
  // state stays the same.
  if (!started_ || state != state_ || target != to_) {
    from_ = current_;
    to_ = target;
    elapsed_ = 0.0f;
    state_ = state;
    started_ = true;
  }
  // A duration that is not a positive number fades at once.
  const float duration = colors.fadeDuration;
  // The negated test also catches NaN, which would otherwise reach the division below.
  if (instant || !(duration > 0.0f)) {
    current_ = to_;
    return;
  }
  if (current_ == to_) return;
  if (std::isfinite(deltaSeconds) && deltaSeconds > 0.0f) elapsed_ += deltaSeconds;
  // With a duration of 0.1, a first step of 0.025 shows a quarter of the way.
  current_ = lerp(from_, to_, elapsed_ / duration);
}

void ColorTransition::reset() {
  *this = ColorTransition{};
}

}  // namespace platform

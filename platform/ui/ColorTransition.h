// ColorTransition: the colour a selectable control tints its graphic with for its state
// (normal, highlighted, pressed, disabled), fading linearly from the colour it showed to the
// new state's over the block's fade duration in game time. Values owned by their control;
// main thread only.
#pragma once

#include <cstdint>

#include "platform/core/math/Color.h"

namespace platform {

template <class T>
class RecordBuilder;

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };

// The colours of each state, as scene data sets them.
struct ColorBlock {
  Color normalColor = kColorWhite;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;  // times each state's colour, alpha included
  float fadeDuration = 0.1f;     // seconds

  static void describeRecord(RecordBuilder<ColorBlock>& r);
  // The state's colour times the multiplier.
  Color colorOf(SelectionState state) const;
};

class ColorTransition {
 public:
  // Heads for `state`'s colour (starting a fade from what shows now when the state changed),
  // then advances the fade by `deltaSeconds`. `instant` jumps there.
  void step(const ColorBlock& colors, SelectionState state, float deltaSeconds,
            bool instant = false);
  // Back to white at once, as if no control had tinted.
  void reset();

  Color tint() const { return current_; }
  SelectionState state() const { return state_; }

 private:
  Color from_ = kColorWhite;
  Color to_ = kColorWhite;
  Color current_ = kColorWhite;
  float elapsed_ = 0.0f;
  SelectionState state_ = SelectionState::Normal;
  bool started_ = false;
};

}  // namespace platform

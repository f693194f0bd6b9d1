/*
 * Moves a percentage forward by elapsed time and writes it to an image and a text. update passes
 * the frame's time to advance, which steps the value, applies the stop, loop or wrap rules and
 * then calls show, so the display is refreshed even while isOn is false.
 */
#include "app/widgets/ProgressBar.h"

#include <cmath>
#include <cstdio>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app {

void ProgressBar::describe(platform::TypeBuilder<ProgressBar>& t) {
  t.name("ProgressBar");
  t.field("loadingBar", &ProgressBar::loadingBar);
  t.field("textPercent", &ProgressBar::textPercent);
  t.field("isOn", &ProgressBar::isOn);
  t.field("restart", &ProgressBar::restart);
  t.field("currentPercent", &ProgressBar::currentPercent);
  t.field("speed", &ProgressBar::speed);
  t.field("enableSpecified", &ProgressBar::enableSpecified);
  t.field("enableLoop", &ProgressBar::enableLoop);
  t.field("specifiedValue", &ProgressBar::specifiedValue);
}

std::string ProgressBar::percentText(float percent) {
  // Adding 0 turns the -0 of a small negative value into 0, so it never shows "-0%".
  const double whole = std::trunc(static_cast<double>(percent)) + 0.0;
  char buffer[64];
  // The format alone would round 57.9 to 58, hence the truncation first. The largest float has 39
  // digits, which fits the buffer with a minus sign, the percent sign and the terminator.
  std::snprintf(buffer, sizeof buffer, "%.0f%%", whole);
  return buffer;
}

void ProgressBar::update() {
  advance(engine().clock().deltaTime());
}

bool ProgressBar::wrapsAround() const {
  // Exactly 100 resets whatever restart says; a value that stepped past 100 resets only with
  // restart.
  return currentPercent == 100.0f || (currentPercent > 100.0f && restart);
}

void ProgressBar::advance(float frameTime) {
  const float step = frameTime * static_cast<float>(speed);
  if (currentPercent <= 100.0f && isOn && !enableSpecified) currentPercent += step;

  // Checked again after the advance above, so a bar landing on 100 wraps in the same frame.
  if (currentPercent <= 100.0f && isOn && enableSpecified) {
    // With specifiedValue 60 and a step of 5, 58 still advances and ends at 63; it rests there
    // unless enableLoop sends it back to 0.
    if (currentPercent <= specifiedValue) currentPercent += step;
    if (enableLoop && currentPercent >= specifiedValue) {
      currentPercent = 0.0f;
    } else if (wrapsAround()) {
      currentPercent = 0.0f;
    }
  } else if (wrapsAround()) {
    currentPercent = 0.0f;
  }
  show();
}

void ProgressBar::show() const {
  if (loadingBar) {
    if (auto* image = loadingBar->getComponent<platform::Image>()) {
      image->setFillAmount(currentPercent / 100.0f);
    }
  }
  if (textPercent) {
    if (auto* text = textPercent->getComponent<platform::Text>()) {
      text->text = percentText(currentPercent);
    }
  }
}

}  // namespace app

/*
 * Turns a slider value into a light angle and a phase name. start subscribes to the slider, and
 * each change runs UpdateLightMoon, which looks up the rounded value in the component's legend map
 * and sets the rotation from the unrounded one, so the light can move between whole numbers while
 * the name changes only at listed ones. Each component begins with its own copy of the shared name
 * table.
 */
#include "app/lessons/sky/MoonPhases.h"

#include <climits>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

namespace {

// Written as code points so that no editor shapes or reorders them.
const std::map<int, std::string> kPhaseNames{
    {0,
     "\uFEE5\uFE8D\uFEAE\uFE98\uFED7\uFEF9\uFE8D \uFEED\uFE83 "
     "\uFED5\uFE8E\uFEA4\uFEE4\uFEDF\uFE8D"},
    {2, "\uFEBA\uFED7\uFE8E\uFEE8\uFE98\uFEE4\uFEDF\uFE8D \uFEDD\uFEFC\uFEEC\uFEDF\uFE8D"},
    {8, "\uFEF2\uFEE7\uFE8E\uFE9C\uFEDF\uFE8D \uFECA\uFEF4\uFE91\uFEAE\uFE98\uFEDF\uFE8D"},
    {11, "\uFEBA\uFED7\uFE8E\uFEE8\uFE98\uFEE4\uFEDF\uFE8D \uFE8F\uFEAA\uFEA3\uFEF7\uFE8D"},
    {14, "\uFEDE\uFEE3\uFE8E\uFEDC\uFEDF\uFE8D \uFEAD\uFEAA\uFE92\uFEDF\uFE8D"},
    {17, "\uFEF2\uFEE3\uFE8E\uFEE8\uFE98\uFEE4\uFEDF\uFE8D \uFE8F\uFEAA\uFEA3\uFEF7\uFE8D"},
    {22, "\uFEDD\uFEED\uFEF7\uFE8D \uFECA\uFEF4\uFE91\uFEAE\uFE98\uFEDF\uFE8D"},
    {26, "\uFEAA\uFEF4\uFEDF\uFEEE\uFEDF\uFE8D \uFEDD\uFEFC\uFEEC\uFEDF\uFE8D"},
    {30,
     "\uFEE5\uFE8D\uFEAE\uFE98\uFED7\uFEF9\uFE8D \uFEED\uFE83 "
     "\uFED5\uFE8E\uFEA4\uFEE4\uFEDF\uFE8D"},
};

// The map as a record keyed by the number's text, for tools and tours.
std::map<std::string, std::string> keyedByText(const std::map<int, std::string>& legends) {
  // Text keys sort as strings, so "11" comes before "2" and the numeric order is lost.
  std::map<std::string, std::string> out;
  for (const auto& [key, name] : legends) out[std::to_string(key)] = name;
  return out;
}

}  // namespace

void MoonPhases::describe(platform::TypeBuilder<MoonPhases>& t) {
  t.name("MoonPhases");
  t.field("slider", &MoonPhases::slider);
  t.readOnly<std::map<std::string, std::string>>(
      "moonLegends", [](const MoonPhases& m) { return keyedByText(m.moonLegends); });
  t.field("tooltip", &MoonPhases::tooltip);
  t.operation("UpdateLightMoon", &MoonPhases::UpdateLightMoon);
}

const std::map<int, std::string>& MoonPhases::phaseNames() {
  return kPhaseNames;
}

std::optional<int> MoonPhases::phaseKey(float value) {
  const double v = static_cast<double>(value);
  if (!std::isfinite(v)) return std::nullopt;
  double whole = std::floor(v);
  const double rest = v - whole;
  // 2.5 has the even floor 2 and stays there; 3.5 has the odd floor 3 and becomes 4; -0.5 has the
  // floor -1 and becomes 0.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  // This test has to precede the cast, because converting a double outside the range of int is
  // undefined. Both limits are exact in double.
  if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX)) {
    return std::nullopt;
  }
  return static_cast<int>(whole);
}

float MoonPhases::lightAngle(float value) {
  // 7.5 gives 90 degrees and 30 a full turn. The order of the factors decides the float rounding,
  // so folding them into one may change the last digits.
  return value * 100.0f / 30.0f / 100.0f * 360.0f;
}

void MoonPhases::start() {
  if (!slider) return;
  // The listener holds a Ref and tests it on each call, because the slider may outlast this
  // component.
  platform::Ref<MoonPhases> self(this);
  slider->onValueChanged.addListener([self](float value) {
    if (self) self->UpdateLightMoon(value);
  });
}

void MoonPhases::UpdateLightMoon(float value) {
  // A value that is not finite would turn the light into nonsense; it changes nothing.
  if (!std::isfinite(value)) return;
  // The keys have gaps: 1.4 rounds to 1, which has no name, so the label keeps its text while the
  // light still turns.
  if (const std::optional<int> key = phaseKey(value); key && tooltip) {
    if (auto it = moonLegends.find(*key); it != moonLegends.end()) tooltip->text = it->second;
  }
  transform().setEulerAngles(platform::Vec3{90.0f, 0.0f, lightAngle(value)});
}

}  // namespace app

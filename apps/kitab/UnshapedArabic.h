// Unshaped Arabic: the content stores its Arabic texts already shaped (presentation forms, in
// visual order), because labels draw a text as it stands. A text that still holds the
// ordinary Arabic letters was written in logical order and never shaped; `kitab check` warns
// about it. Plain functions of their arguments; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/data/DataFaults.h"

namespace kitab {

// Whether the UTF-8 text holds an Arabic letter that takes contextual forms (the letters of
// U+0600-U+06FF and U+0750-U+077F; their marks, digits and punctuation have no forms and stay
// in shaped text). Malformed bytes are not letters.
bool holdsUnshapedArabic(std::string_view utf8);

// A warning at the JSON path of every string value of `document` that holds unshaped Arabic.
void warnUnshapedArabic(const nlohmann::json& document, platform::DataFaults& faults);

}  // namespace kitab

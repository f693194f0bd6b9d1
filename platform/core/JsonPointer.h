// JSON pointers (/objects/0/name), as faults in data files give the place of a value: one
// step is a '/' and the member's name with '~' and '/' escaped. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "/a~1b" for the member "a/b".
inline std::string jsonPointerStep(std::string_view member) {
  std::string step = "/";
  for (const char c : member) {
    if (c == '~') {
      step += "~0";
    } else if (c == '/') {
      step += "~1";
    } else {
      step += c;
    }
  }
  return step;
}

}  // namespace platform

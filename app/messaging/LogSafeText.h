// Helpers that make text from the push-messaging service fit for the log: a registration
// token is masked so it never reaches the log whole, and control characters are escaped
// so a message can never write more than its own single line. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace app {

// "****" and the last four characters for a token of 16 characters or more; "****" alone
// for a shorter one, the empty one included (four would give most of it away).
std::string maskToken(std::string_view token);

// The text with every control character (below 0x20, and 0x7F) written as "\xNN".
std::string escapeControlCharacters(std::string_view text);

}  // namespace app

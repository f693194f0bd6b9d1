#include "platform/text/RichText.h"

namespace platform {

void parseRichText(std::string_view text, bool, std::vector<RichSpan>& out) {
  out.clear();
  if (text.empty()) return;
  RichSpan span;
  span.text = text;
  out.push_back(span);
}

}  // namespace platform

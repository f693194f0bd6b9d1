/*
 * Reads page files from a path or from text through one chain: parse under a size limit, check
 * that the document is an object, warn about unknown members, then read the width and, for a whole
 * page, the buttons. Problems are gathered in DataFaults with the path of the member concerned,
 * and the reading goes on where it can, so that one pass reports several. Results are built in
 * locals and handed to the caller's object at the end, which leaves that object untouched on
 * failure.
 */
#include "platform/ar/PrintedPage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/data/DataFaults.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

namespace {

// A page's file holds a number and a few buttons; anything much larger is not one.
constexpr std::size_t kMaxPageFileBytes = 64 * 1024;

bool isPageObject(const nlohmann::json& doc, DataFaults& faults) {
  if (doc.is_object()) return true;
  faults.add("",
             "a page is an object with its printed \"width\" in metres, not " + describeJson(doc));
  return false;
}

// Warnings do not affect the result: a page with an extra member is still read.
void warnUnknownPageMembers(const nlohmann::json& doc, DataFaults& faults) {
  for (const auto& [key, unused] : doc.items()) {
    (void)unused;
    if (key != "width" && key != "buttons") {
      faults.warn(jsonPath("", key), "is not a member of a page and is not read");
    }
  }
}

bool readWidthMember(const nlohmann::json& doc, double& metres, DataFaults& faults) {
  const nlohmann::json* width = jsonMember(doc, "width");
  if (width == nullptr) {
    faults.add("/width", "is missing: the page's printed width, in metres");
    return false;
  }
  if (!width->is_number()) {
    faults.add("/width", "expects a number of metres, not " + describeJson(*width));
    return false;
  }
  const double w = width->get<double>();
  // The value is read as a double but must fit a float. For instance 1e39 is finite as a double,
  // yet lies above the float maximum of about 3.4e38 and is refused.
  if (!std::isfinite(w) || !(w > 0.0) || w > std::numeric_limits<float>::max()) {
    faults.add("/width", "a printed width is a positive number of metres");
    return false;
  }
  metres = w;
  return true;
}

// Fills out number by number, so a failure can leave it half written; readPageButtons drops such a
// button.
bool readButtonRect(const nlohmann::json& rect, const std::string& path, std::array<double, 4>& out,
                    DataFaults& faults) {
  if (!rect.is_array() || rect.size() != 4) {
    faults.add(path, "expects [x, y, width, height], four fractions of the page, not " +
                         describeJson(rect));
    return false;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const nlohmann::json& v = rect[i];
    // Anything that is not a number becomes NaN, so the one finite test below refuses wrong types
    // and unusable numbers alike.
    const double d = v.is_number() ? v.get<double>() : std::nan("");
    if (!std::isfinite(d)) {
      faults.add(jsonPath(path, i), "expects a finite number, not " + describeJson(v));
      return false;
    }
    out[i] = d;
  }
  const auto [x, y, w, h] = out;
  if (!(w > 0.0) || !(h > 0.0)) {
    faults.add(path, "is empty: a button's width and height are more than 0");
    return false;
  }
  // There is no tolerance at the edges. The rect [0.5, 0.25, 0.5, 0.75] ends at exactly 1 both
  // ways and passes, while x 0.75 with width 0.5 ends at 1.25 and is refused.
  if (x < 0.0 || y < 0.0 || x + w > 1.0 || y + h > 1.0) {
    faults.add(path, "is not within the page: x, y, x + width and y + height are from 0 to 1");
    return false;
  }
  return true;
}

// A bad name does not stop the rect from being read, so both can be reported at once; ok remembers
// that something failed.
bool readOneButton(const nlohmann::json& entry, const std::string& path, PageButton& out,
                   DataFaults& faults) {
  if (!entry.is_object()) {
    faults.add(path,
               "a button is an object with its \"name\" and \"rect\", not " + describeJson(entry));
    return false;
  }
  for (const auto& [key, unused] : entry.items()) {
    (void)unused;
    if (key != "name" && key != "rect") {
      faults.warn(jsonPath(path, key), "is not a member of a button and is not read");
    }
  }
  bool ok = true;
  const nlohmann::json* name = jsonMember(entry, "name");
  const std::string namePath = jsonPath(path, "name");
  if (name == nullptr) {
    faults.add(namePath, "is missing: the virtual button's name");
    ok = false;
  } else if (!name->is_string()) {
    faults.add(namePath, "expects the virtual button's name, not " + describeJson(*name));
    ok = false;
  } else {
    out.name = name->get<std::string>();
    // The length is counted in bytes of UTF-8, not letters: an accented letter such as é takes
    // two.
    if (out.name.empty() || out.name.size() > kMaxPageButtonNameBytes) {
      faults.add(namePath, "a button's name is from 1 to " +
                               std::to_string(kMaxPageButtonNameBytes) + " bytes long");
      ok = false;
    }
  }
  const nlohmann::json* rect = jsonMember(entry, "rect");
  const std::string rectPath = jsonPath(path, "rect");
  if (rect == nullptr) {
    faults.add(rectPath, "is missing: [x, y, width, height], four fractions of the page");
    ok = false;
  } else if (!readButtonRect(*rect, rectPath, out.rect, faults)) {
    ok = false;
  }
  return ok;
}

}  // namespace

// Gathers the buttons in a local list and replaces out when the whole list has proved usable. A
// page without the member succeeds with no buttons, and out is emptied so that no earlier ones
// remain.
bool readPageButtons(const nlohmann::json& page, std::vector<PageButton>& out, DataFaults& faults) {
  const nlohmann::json* buttons = jsonMember(page, "buttons");
  if (buttons == nullptr) {
    out.clear();
    return true;
  }
  if (!buttons->is_array()) {
    faults.add("/buttons", "expects a list of buttons, not " + describeJson(*buttons));
    return false;
  }
  // Checked before any entry is read, so an overlong list gives one fault instead of one for each
  // entry.
  if (buttons->size() > kMaxPageButtons) {
    faults.add("/buttons", "a page has at most " + std::to_string(kMaxPageButtons) +
                               " buttons, not " + std::to_string(buttons->size()));
    return false;
  }
  std::vector<PageButton> read;
  bool ok = true;
  for (std::size_t i = 0; i < buttons->size(); ++i) {
    const std::string path = jsonPath("/buttons", i);
    PageButton button;
    if (!readOneButton((*buttons)[i], path, button, faults)) {
      ok = false;
      continue;
    }
    // Compares with the buttons accepted so far, so of two with the same name the later one gets
    // the fault. A name whose first entry was itself refused does not count as taken.
    const bool twice = std::any_of(read.begin(), read.end(),
                                   [&](const PageButton& b) { return b.name == button.name; });
    if (twice) {
      faults.add(jsonPath(path, "name"), "names the button '" + button.name +
                                             "' a second time: each button has its own name");
      ok = false;
      continue;
    }
    read.push_back(std::move(button));
  }
  if (!ok) return false;
  out = std::move(read);
  return true;
}

std::string pagePicturePath(std::string_view targetName) {
  return "targets/" + std::string(targetName) + ".png";
}

std::string pageWidthPath(std::string_view targetName) {
  return "targets/" + std::string(targetName) + ".json";
}

namespace {

bool readPrintedPageDocument(const nlohmann::json& doc, PrintedPage& out, DataFaults& faults) {
  if (!isPageObject(doc, faults)) return false;
  warnUnknownPageMembers(doc, faults);
  PrintedPage page;
  // Both members are read before either result is tested; joining the calls with && would hide the
  // button faults behind a bad width.
  const bool widthRead = readWidthMember(doc, page.width, faults);
  const bool buttonsRead = readPageButtons(doc, page.buttons, faults);
  if (!widthRead || !buttonsRead) return false;
  out = std::move(page);
  return true;
}

// Leaves the buttons unread, so a page whose buttons are faulty still gives its width. The member
// itself counts as known and brings no warning.
bool readPageWidthDocument(const nlohmann::json& doc, double& metres, DataFaults& faults) {
  if (!isPageObject(doc, faults)) return false;
  warnUnknownPageMembers(doc, faults);
  return readWidthMember(doc, metres, faults);
}

// Changes the byte limit alone; the other limits keep the defaults of JsonLimits.
JsonLimits pageFileLimits() {
  JsonLimits limits;
  limits.maxBytes = kMaxPageFileBytes;
  return limits;
}

}  // namespace

bool readPrintedPageText(std::string_view text, PrintedPage& out, DataFaults& faults) {
  nlohmann::json doc;
  if (!parseJsonText(text, doc, faults, pageFileLimits())) return false;
  return readPrintedPageDocument(doc, out, faults);
}

bool readPrintedPage(const std::filesystem::path& file, PrintedPage& out, DataFaults& faults) {
  nlohmann::json doc;
  if (!readJsonFile(file, doc, faults, pageFileLimits())) return false;
  return readPrintedPageDocument(doc, out, faults);
}

bool readPageWidthText(std::string_view text, double& metres, DataFaults& faults) {
  nlohmann::json doc;
  if (!parseJsonText(text, doc, faults, pageFileLimits())) return false;
  return readPageWidthDocument(doc, metres, faults);
}

bool readPageWidth(const std::filesystem::path& file, double& metres, DataFaults& faults) {
  nlohmann::json doc;
  if (!readJsonFile(file, doc, faults, pageFileLimits())) return false;
  return readPageWidthDocument(doc, metres, faults);
}

}  // namespace platform

#include "platform/ar/PrintedPage.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/data/DataFaults.h"
#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

namespace {

// A page's file holds one number; anything much larger is not one.
constexpr std::size_t kMaxPageFileBytes = 64 * 1024;

bool readPageWidthDocument(const nlohmann::json& doc, double& metres, DataFaults& faults) {
  if (!doc.is_object()) {
    faults.add(
        "", "a page is an object with its printed \"width\" in metres, not " + describeJson(doc));
    return false;
  }
  for (const auto& [key, unused] : doc.items()) {
    (void)unused;
    if (key != "width") faults.warn(jsonPath("", key), "is not a member of a page and is not read");
  }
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
  if (!std::isfinite(w) || !(w > 0.0) || w > std::numeric_limits<float>::max()) {
    faults.add("/width", "a printed width is a positive number of metres");
    return false;
  }
  metres = w;
  return true;
}

}  // namespace

std::string pagePicturePath(std::string_view targetName) {
  return "targets/" + std::string(targetName) + ".png";
}

std::string pageWidthPath(std::string_view targetName) {
  return "targets/" + std::string(targetName) + ".json";
}

bool readPageWidthText(std::string_view text, double& metres, DataFaults& faults) {
  nlohmann::json doc;
  JsonLimits limits;
  limits.maxBytes = kMaxPageFileBytes;
  if (!parseJsonText(text, doc, faults, limits)) return false;
  return readPageWidthDocument(doc, metres, faults);
}

bool readPageWidth(const std::filesystem::path& file, double& metres, DataFaults& faults) {
  nlohmann::json doc;
  JsonLimits limits;
  limits.maxBytes = kMaxPageFileBytes;
  if (!readJsonFile(file, doc, faults, limits)) return false;
  return readPageWidthDocument(doc, metres, faults);
}

}  // namespace platform

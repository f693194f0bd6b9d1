#include "platform/runtime/settings/SettingsFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/JsonPointer.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr int kSettingsFormatVersion = 1;
constexpr int kSettingsNumberOverflow = 406;  // nlohmann's id for a number no double can hold
constexpr const char* kNotAnEntry = "is not an object with a type and a value";
constexpr const char* kBadVersion = "is missing or not a version this program reads";

// A value as the parser gave it, kept until its entry's type is known. Anything that cannot
// be a setting (null, true, an object) is kept as Other.
struct SettingsScalar {
  enum class Kind { Other, Signed, Unsigned, Real, Text };
  Kind kind = Kind::Other;
  std::int64_t whole = 0;
  std::uint64_t positive = 0;
  double real = 0;
  std::string text;
};

std::optional<int> intFromScalar(const SettingsScalar& value) {
  using Kind = SettingsScalar::Kind;
  if (value.kind == Kind::Unsigned &&
      value.positive <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
    return static_cast<int>(value.positive);
  }
  if (value.kind == Kind::Signed && value.whole >= std::numeric_limits<int>::min() &&
      value.whole <= std::numeric_limits<int>::max()) {
    return static_cast<int>(value.whole);
  }
  return std::nullopt;
}

// JSON has no NaN or infinity: they are written as these strings, so that one such value
// cannot make the whole file unreadable on the next run.
std::optional<float> floatFromScalar(const SettingsScalar& value) {
  using Kind = SettingsScalar::Kind;
  switch (value.kind) {
    case Kind::Text:
      if (value.text == "nan") return std::numeric_limits<float>::quiet_NaN();
      if (value.text == "inf") return std::numeric_limits<float>::infinity();
      if (value.text == "-inf") return -std::numeric_limits<float>::infinity();
      return std::nullopt;
    case Kind::Unsigned:
      return static_cast<float>(value.positive);
    case Kind::Signed:
      return static_cast<float>(value.whole);
    case Kind::Real:
      // Out-of-range narrowing is undefined; such a number was not written by us.
      if (!std::isfinite(value.real) || std::fabs(value.real) > std::numeric_limits<float>::max()) {
        return std::nullopt;
      }
      return static_cast<float>(value.real);
    case Kind::Other:
      break;
  }
  return std::nullopt;
}

json floatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return static_cast<double>(value);
}

// Reads the document event by event, straight into settings: no tree of the whole text is
// built, every fault is known with its path, and a fault inside one entry costs only that
// entry. Nothing here throws; the parser is told to stop at a fault of the whole document.
class SettingsDocumentReader {
 public:
  bool null() { return scalar({}); }
  bool boolean(bool) { return scalar({}); }
  bool number_integer(json::number_integer_t v) {
    SettingsScalar s;
    s.kind = SettingsScalar::Kind::Signed;
    s.whole = v;
    return scalar(std::move(s));
  }
  bool number_unsigned(json::number_unsigned_t v) {
    SettingsScalar s;
    s.kind = SettingsScalar::Kind::Unsigned;
    s.positive = v;
    return scalar(std::move(s));
  }
  bool number_float(json::number_float_t v, const json::string_t&) {
    SettingsScalar s;
    s.kind = SettingsScalar::Kind::Real;
    s.real = v;
    return scalar(std::move(s));
  }
  bool string(json::string_t& v) {
    SettingsScalar s;
    s.kind = SettingsScalar::Kind::Text;
    s.text = std::move(v);
    return scalar(std::move(s));
  }
  bool binary(json::binary_t&) { return scalar({}); }
  bool start_object(std::size_t) { return open(false); }
  bool start_array(std::size_t) { return open(true); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(json::string_t& name);
  // The parser's own message is not used: it quotes the text it stopped at.
  bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
    if (e.id == kSettingsNumberOverflow) {
      wholeFault(childPath(), "is a number too large for any reader");
    } else {
      wholeFault(childPath(), "is not valid JSON (at byte " + std::to_string(position) + ")");
    }
    return false;
  }

  LoadedSettings finish(bool parsed);

 private:
  enum class Level { Root, Values, Entry, Other };

  struct Frame {
    Level level = Level::Other;
    bool isArray = false;
    bool opensEntry = false;
    std::string path;
    std::string key;  // the member being read, in an object
    bool hasKey = false;
    std::size_t index = 0;  // the element being read, in an array
    std::set<std::string, std::less<>> seen;
  };

  struct PendingEntry {
    std::string key;
    std::string path;
    std::optional<std::string> type;
    std::optional<SettingsScalar> value;
    std::optional<SettingsFault> fault;  // the first thing found wrong
  };

  std::string childPath() const {
    if (stack_.empty()) return "";
    const Frame& top = stack_.back();
    if (top.isArray) return top.path + "/" + std::to_string(top.index);
    return top.hasKey ? top.path + jsonPointerStep(top.key) : top.path;
  }

  // The value being read in the innermost container is complete.
  void advance() {
    if (stack_.empty()) return;
    Frame& top = stack_.back();
    if (top.isArray) {
      ++top.index;
    } else {
      top.hasKey = false;
    }
  }

  void wholeFault(std::string path, std::string reason) {
    if (!unreadable_) unreadable_ = SettingsFault{std::move(path), std::move(reason)};
  }

  // A fault inside an entry drops the entry; anywhere else it spoils the document, and the
  // parse stops (false).
  bool fault(std::string path, std::string reason) {
    if (entry_) {
      if (!entry_->fault) entry_->fault = SettingsFault{std::move(path), std::move(reason)};
      return true;
    }
    wholeFault(std::move(path), std::move(reason));
    return false;
  }

  bool isMember(const Frame& frame, std::string_view name) const {
    return !frame.isArray && frame.hasKey && frame.key == name;
  }

  bool scalar(SettingsScalar value);
  bool open(bool isArray);
  bool close();
  void finishEntry();

  std::vector<Frame> stack_;
  std::size_t skipped_ = 0;  // levels past the depth limit, read through without looking
  std::optional<PendingEntry> entry_;
  bool versionSeen_ = false;
  bool valuesSeen_ = false;
  std::set<std::string, std::less<>> repeated_;  // entry keys seen more than once
  SettingsValues values_;
  std::vector<SettingsFault> badEntries_;
  std::optional<SettingsFault> unreadable_;
};

bool SettingsDocumentReader::scalar(SettingsScalar value) {
  if (skipped_ > 0) return true;
  if (stack_.empty()) {
    wholeFault("", "is not a JSON object");
    return false;
  }
  Frame& top = stack_.back();
  switch (top.level) {
    case Level::Root:
      if (isMember(top, "version")) {
        versionSeen_ = true;
        const bool supported = value.kind == SettingsScalar::Kind::Unsigned &&
                               value.positive == kSettingsFormatVersion;
        if (!supported) return fault(childPath(), kBadVersion);
      } else if (isMember(top, "values")) {
        return fault(childPath(), "is not an object");
      }
      break;
    case Level::Values:
      badEntries_.push_back({childPath(), kNotAnEntry});
      break;
    case Level::Entry:
      if (isMember(top, "type")) {
        if (value.kind == SettingsScalar::Kind::Text) {
          entry_->type = std::move(value.text);
        } else {
          fault(childPath(), "is not a string");
        }
      } else if (isMember(top, "value")) {
        entry_->value = std::move(value);
      }
      break;
    case Level::Other:
      break;
  }
  advance();
  return true;
}

bool SettingsDocumentReader::open(bool isArray) {
  if (skipped_ > 0) {
    ++skipped_;
    return true;
  }
  Frame frame;
  frame.isArray = isArray;
  frame.path = childPath();
  if (stack_.size() >= kMaxSettingsDepth) {
    skipped_ = 1;
    return fault(frame.path, "nests deeper than " + std::to_string(kMaxSettingsDepth) + " levels");
  }
  if (stack_.empty()) {
    if (isArray) {
      wholeFault("", "is not a JSON object");
      return false;
    }
    frame.level = Level::Root;
  } else {
    const Frame& top = stack_.back();
    switch (top.level) {
      case Level::Root:
        if (isMember(top, "values")) {
          if (isArray) return fault(frame.path, "is not an object");
          valuesSeen_ = true;
          frame.level = Level::Values;
        } else if (isMember(top, "version")) {
          return fault(frame.path, kBadVersion);
        }
        break;
      case Level::Values:
        // An array in an entry's place still opens the entry, so that whatever is wrong
        // inside it is charged to that entry alone.
        entry_ = PendingEntry{top.key, frame.path, {}, {}, {}};
        if (isArray) entry_->fault = SettingsFault{frame.path, kNotAnEntry};
        frame.level = isArray ? Level::Other : Level::Entry;
        frame.opensEntry = true;
        break;
      case Level::Entry:
        if (isMember(top, "type")) {
          fault(frame.path, "is not a string");
        } else if (isMember(top, "value")) {
          entry_->value = SettingsScalar{};
        }
        break;
      case Level::Other:
        break;
    }
  }
  stack_.push_back(std::move(frame));
  return true;
}

bool SettingsDocumentReader::close() {
  if (skipped_ > 0) {
    if (--skipped_ == 0) advance();
    return true;
  }
  const bool opensEntry = stack_.back().opensEntry;
  stack_.pop_back();
  if (opensEntry) finishEntry();
  advance();
  return true;
}

bool SettingsDocumentReader::key(json::string_t& name) {
  if (skipped_ > 0) return true;
  Frame& top = stack_.back();
  if (!top.seen.insert(name).second) {
    std::string path = top.path + jsonPointerStep(name);
    if (top.level == Level::Values) {
      if (repeated_.insert(name).second) {
        badEntries_.push_back({std::move(path), "appears more than once; every copy is left out"});
      }
    } else if (!fault(std::move(path), "is a key this object already has")) {
      return false;
    }
  }
  top.key = std::move(name);
  top.hasKey = true;
  return true;
}

void SettingsDocumentReader::finishEntry() {
  PendingEntry entry = std::move(*entry_);
  entry_.reset();
  auto bad = [&](std::string path, const char* reason) {
    badEntries_.push_back({std::move(path), reason});
  };
  if (entry.fault) return badEntries_.push_back(std::move(*entry.fault));
  if (!entry.type) return bad(entry.path, "has no type");
  if (!entry.value) return bad(entry.path, "has no value");
  std::optional<SettingsValue> value;
  const char* reason = nullptr;
  if (*entry.type == "int") {
    if (auto number = intFromScalar(*entry.value)) value = *number;
    reason = "is not a whole number an int can hold";
  } else if (*entry.type == "float") {
    if (auto number = floatFromScalar(*entry.value)) value = *number;
    reason = "is not a number a float can hold";
  } else if (*entry.type == "string") {
    if (entry.value->kind == SettingsScalar::Kind::Text) value = std::move(entry.value->text);
    reason = "is not a string";
  } else {
    return bad(entry.path + "/type", "is not a known type (int, float or string)");
  }
  if (!value) return bad(entry.path + "/value", reason);
  values_.insert_or_assign(std::move(entry.key), std::move(*value));
}

LoadedSettings SettingsDocumentReader::finish(bool parsed) {
  if (!parsed) wholeFault("", "is not valid JSON");
  if (!versionSeen_) wholeFault("/version", kBadVersion);
  if (!valuesSeen_) wholeFault("/values", "is missing");
  LoadedSettings loaded;
  if (unreadable_) {
    loaded.unreadable = std::move(unreadable_);
    return loaded;
  }
  for (const auto& key : repeated_) values_.erase(key);
  loaded.values = std::move(values_);
  loaded.badEntries = std::move(badEntries_);
  return loaded;
}

}  // namespace

std::string SettingsFault::text() const {
  return path.empty() ? reason : path + ": " + reason;
}

LoadedSettings readSettingsText(std::string_view text) {
  if (text.size() > kMaxSettingsFileBytes) {
    LoadedSettings loaded;
    loaded.unreadable =
        SettingsFault{"", "is " + std::to_string(text.size()) + " bytes, more than the " +
                              std::to_string(kMaxSettingsFileBytes) + " a settings file may have"};
    return loaded;
  }
  SettingsDocumentReader reader;
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &reader);
  } catch (const json::exception&) {
    // The parser reports its errors to the reader; this is only a backstop.
    parsed = false;
  }
  return reader.finish(parsed);
}

std::string writeSettingsText(const SettingsValues& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    json entry;
    if (const int* i = std::get_if<int>(&value)) {
      entry = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      entry = {{"type", "float"}, {"value", floatToJson(*f)}};
    } else {
      entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
    entries[key] = std::move(entry);
  }
  const json document = {{"version", kSettingsFormatVersion}, {"values", std::move(entries)}};
  // Keys and strings are valid UTF-8 (the store refuses others and the parser never makes
  // them), so the replacing handler never changes anything; it only keeps dump from throwing.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace platform

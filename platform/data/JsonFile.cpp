/*
 * Turns JSON text into a document, or into faults that name the place of the trouble. The text is
 * checked for size, then nlohmann's SAX parser drives a builder that places each value itself, so
 * limits, repeated keys and unreadable numbers are caught while the path is still known. Faults
 * that leave the syntax intact let the parse go on, so one pass can report several; a syntax error
 * or a broken limit ends it. The caller's document is replaced only when the whole text was
 * accepted.
 */
#include "platform/data/JsonFile.h"

#include <cmath>
#include <vector>

#include "platform/core/FileRead.h"

namespace platform {

namespace {

// "line 3, column 14" for a byte offset, counted as an editor would.
std::string lineAndColumn(std::string_view text, std::size_t position) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's "number overflow" (1e999), which it reports as a parse error of the number.
constexpr int kNumberOverflow = 406;

// The reason nlohmann gives for a syntax error, without the excerpt of the input it quotes
// ("; last read: '...'") or its own prefix.
std::string syntaxReason(const std::string& what) {
  std::string reason = what;
  if (const auto at = reason.find("syntax error while parsing "); at != std::string::npos) {
    // 27 is the length of the searched phrase, its trailing space included.
    reason = reason.substr(at + 27);
  }
  if (const auto excerpt = reason.find("; last read: "); excerpt != std::string::npos) {
    // Cuts from the excerpt to the end, so no input text reaches the fault.
    reason.resize(excerpt);
  }
  return reason;
}

// Builds the document value by value, so that every rule is applied where it is broken and
// the path of the value is known.
class DocumentBuilder {
 public:
  using json = nlohmann::json;

  // Keeps references and a view only: the text, root, faults and limits must outlive the builder.
  DocumentBuilder(std::string_view text, json& root, DataFaults& faults, const JsonLimits& limits)
      : text_(text), root_(root), faults_(faults), limits_(limits) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) {
    // Null takes the number's place so that the parse goes on and finds later faults; the added
    // fault still gets the document refused.
    if (!std::isfinite(v)) {
      faults_.add(childPath(), "is a number too large for any reader");
      return put(json(nullptr));
    }
    return put(json(v));
  }
  bool string(json::string_t& v) { return put(json(std::move(v))); }
  // JSON text has no binary values; the SAX interface demands the method all the same.
  bool binary(json::binary_t&) { return put(json(nullptr)); }

  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    Level& level = stack_.back();
    // Checked before the new value is placed, while the object holds just the finished earlier
    // members. The parse goes on after the fault.
    if (level.value->contains(name)) {
      faults_.add(jsonPath(level.path, name), "is a key this object already has");
    }
    level.key = std::move(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
    failed_ = true;
    // The number was not placed yet, so childPath() still names the spot it was meant for.
    if (e.id == kNumberOverflow) {
      faults_.add(childPath(), "is a number too large for any reader");
    } else {
      faults_.add("", "is not valid JSON (near " + lineAndColumn(text_, position) + ": " +
                          syntaxReason(e.what()) + ")");
    }
    return false;
  }

  bool failed() const { return failed_; }

 private:
  // One open object or array. The pointer stays valid because a container is not added to while
  // one of its children is open.
  struct Level {
    json* value;
    std::string path;
    std::string key;  // the member being read, in an object
  };

  // Path of the value about to be placed, so it must be asked for before place(). With two
  // elements already in the array at /scenes, the size gives /scenes/2.
  std::string childPath() const {
    if (stack_.empty()) return "";
    const Level& level = stack_.back();
    return level.value->is_object() ? jsonPath(level.path, level.key)
                                    : jsonPath(level.path, level.value->size());
  }

  bool count() {
    // Containers count as one value each, and keys are not counted. Exactly maxValues passes; the
    // next one ends the parse.
    if (++values_ <= limits_.maxValues) return true;
    faults_.add("", "holds more than " + std::to_string(limits_.maxValues) +
                        " values, more than any document may");
    failed_ = true;
    return false;
  }

  // Places a value in its container (the last of a repeated key wins, as it is reported).
  json* place(json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& level = stack_.back();
    if (level.value->is_object()) {
      json& slot = (*level.value)[level.key];
      slot = std::move(v);
      return &slot;
    }
    level.value->push_back(std::move(v));
    return &level.value->back();
  }

  bool put(json&& v) {
    if (!count()) return false;
    place(std::move(v));
    return true;
  }

  bool open(json&& container) {
    if (!count()) return false;
    // Taken before place(), which would grow a parent array and shift the index by one.
    std::string path = childPath();
    // The stack holds the containers already open, so with a limit of 200 the 201st nested one is
    // refused.
    if (stack_.size() >= limits_.maxDepth) {
      faults_.add(path, "nests deeper than " + std::to_string(limits_.maxDepth) +
                            " levels, more than any document may");
      failed_ = true;
      return false;
    }
    json* placed = place(std::move(container));
    stack_.push_back({placed, std::move(path), {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  json& root_;
  DataFaults& faults_;
  const JsonLimits& limits_;
  std::vector<Level> stack_;
  std::size_t values_ = 0;
  bool failed_ = false;
};

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, DataFaults& faults,
                   const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    faults.add("", "is " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(limits.maxBytes) + " a document may have");
    return false;
  }
  // The caller's list may already hold faults, so success is judged by growth, not by emptiness.
  const std::size_t before = faults.size();
  nlohmann::json document;
  DocumentBuilder builder(text, document, faults, limits);
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const nlohmann::json::exception& e) {
    // The SAX parser reports its errors to the builder; this is only a backstop.
    faults.add("", "is not valid JSON (" + syntaxReason(e.what()) + ")");
    return false;
  }
  // A parse that ran to its end can still have added faults, such as a repeated key, and these
  // refuse the document too.
  if (!parsed || builder.failed() || faults.size() != before) {
    if (faults.size() == before) faults.add("", "is not valid JSON");
    return false;
  }
  out = std::move(document);
  return true;
}

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, DataFaults& faults,
                  const JsonLimits& limits, const std::function<void(float)>& progress) {
  std::string text;
  // The byte limit goes to the read as well, so it does not wait for the parse to apply.
  const Status read = readRegularFile(file, text, limits.maxBytes, progress);
  if (!read) {
    faults.add("", read.error());
    return false;
  }
  return parseJsonText(text, out, faults, limits);
}

}  // namespace platform

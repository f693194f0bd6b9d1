/*
 * Describes which members a JSON object may hold, checks objects against that and reads them by
 * it. Factories wrap a constant Node in a MemberKind; a StepShape gathers named kinds and the
 * rules among them, and Nodes can hold shapes and kinds in turn, so descriptions nest. Checking
 * walks value and description together and goes on after a fault, so one pass can report several,
 * each with its path. StepMembers reads by name and throws when the shape does not back the read.
 * Its reads convert without reporting faults, so they count on an earlier check that passed.
 */
#include "platform/tour/StepShape.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>

#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

// A tag and the fields that tag uses; the others keep their defaults. The factories share it as
// const, so altering a kind means copying its Node, as describedAs does.
struct MemberKind::Node {
  enum class Tag {
    Text,
    Path,
    Choice,
    TextWhere,
    Flag,
    Number,
    Whole,
    Numbers,
    List,
    Object,
    ObjectOf,
    AnyOf,
    Anything
  };
  Tag tag = Tag::Anything;
  std::string description;
  std::vector<std::string> names;                 // Choice
  std::function<bool(std::string_view)> accepts;  // TextWhere
  int least = INT_MIN;                            // Whole
  int most = INT_MAX;
  std::size_t count = 0;          // Numbers, List (0: any)
  std::vector<MemberKind> items;  // List and ObjectOf: one; AnyOf: each
  StepShape shape;                // Object
};

namespace {

using Tag = MemberKind::Node::Tag;

// Gives "a", "a or b" or "a, b or c"; an empty list gives an empty string.
std::string orList(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

// Like orList, but with quotes and a chosen last word: three names and "and" give "a", "b" and
// "c", each in its quotes.
std::string quotedList(const std::vector<std::string>& names, const char* last) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
    out += "\"" + names[i] + "\"";
  }
  return out;
}

// What was given instead, in the words of a message; never the value itself, which may be a
// secret.
std::string givenInstead(const json& value, std::size_t wantedCount) {
  // When only the length is wrong, saying "an array" would not help: two elements where 3 are
  // wanted read "an array of 2 elements". A wantedCount of 0 means there is no length to compare.
  if (value.is_array() && wantedCount != 0 && value.size() != wantedCount) {
    return "an array of " + std::to_string(value.size()) +
           (value.size() == 1 ? " element" : " elements");
  }
  return describeJson(value);
}

MemberKind::Node made(Tag tag, std::string description) {
  MemberKind::Node node;
  node.tag = tag;
  node.description = std::move(description);
  return node;
}
}  // namespace

MemberKind MemberKind::text() {
  return MemberKind(std::make_shared<const Node>(made(Tag::Text, "a string")));
}

MemberKind MemberKind::path() {
  return MemberKind(std::make_shared<const Node>(made(Tag::Path, "an object path")));
}

MemberKind MemberKind::choice(std::initializer_list<std::string_view> names) {
  return choice(std::span<const std::string_view>(names.begin(), names.size()));
}

// Copies the names into the Node, so the views need not outlive the call. The description is the
// list itself: check then says "expects a, b or c".
MemberKind MemberKind::choice(std::span<const std::string_view> names) {
  Node node = made(Tag::Choice, "");
  for (std::string_view n : names) node.names.emplace_back(n);
  node.description = orList(node.names);
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

// The predicate lives in the Node and runs on each check of a string; it must hold a target, as
// calling an empty std::function throws. The description has to read well after "expects", and
// since the refused string is not shown, it is all the reader gets.
MemberKind MemberKind::textWhere(std::function<bool(std::string_view)> accepts,
                                 std::string description) {
  Node node = made(Tag::TextWhere, std::move(description));
  node.accepts = std::move(accepts);
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

MemberKind MemberKind::flag() {
  return MemberKind(std::make_shared<const Node>(made(Tag::Flag, "true or false")));
}

MemberKind MemberKind::number() {
  return MemberKind(std::make_shared<const Node>(made(Tag::Number, "a number")));
}

// The defaults INT_MIN and INT_MAX stand for no bound and stay out of the words when they can: 1
// alone reads "a whole number of 1 or more", 1 and 5 read "a whole number from 1 to 5".
MemberKind MemberKind::whole(int least, int most) {
  std::string description = "a whole number";
  if (least != INT_MIN && most == INT_MAX) {
    description += " of " + std::to_string(least) + " or more";
  } else if (least != INT_MIN || most != INT_MAX) {
    description += " from " + std::to_string(least) + " to " + std::to_string(most);
  }
  Node node = made(Tag::Whole, std::move(description));
  node.least = least;
  node.most = most;
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

// The length is exact: an n of 0 accepts just an empty array, whereas listOf takes 0 as any
// length.
MemberKind MemberKind::numbers(std::size_t n) {
  Node node = made(Tag::Numbers, "an array of " + std::to_string(n) + " numbers");
  node.count = n;
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

MemberKind MemberKind::listOf(MemberKind item, std::size_t n) {
  // Reads the item's description before the item is moved into the Node below. A list of 3 numbers
  // reads "an array of 3, each element a number".
  Node node = made(Tag::List, "an array" + (n ? " of " + std::to_string(n) : std::string()) +
                                  ", each element " + item.description());
  node.count = n;
  node.items.push_back(std::move(item));
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

MemberKind MemberKind::object(StepShape members) {
  Node node = made(Tag::Object, "an object");
  node.shape = std::move(members);
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

MemberKind MemberKind::objectOf(MemberKind value) {
  Node node = made(Tag::ObjectOf, "an object, each value " + value.description());
  node.items.push_back(std::move(value));
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

// The description joins those of the kinds, which must be read before they are moved away. With no
// kinds at all, every value fails.
MemberKind MemberKind::anyOf(std::vector<MemberKind> kinds) {
  std::vector<std::string> words;
  for (const MemberKind& k : kinds) words.push_back(k.description());
  Node node = made(Tag::AnyOf, orList(words));
  node.items = std::move(kinds);
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

MemberKind MemberKind::anything() {
  return MemberKind(std::make_shared<const Node>(made(Tag::Anything, "any value")));
}

// Changes the words of a message, not what is accepted. Other holders of the old Node keep their
// description, and kinds nested in it are shared with the copy.
MemberKind MemberKind::describedAs(std::string description) const {
  Node node = *node_;
  node.description = std::move(description);
  return MemberKind(std::make_shared<const Node>(std::move(node)));
}

const std::string& MemberKind::description() const {
  return node_->description;
}

// Judges by the declared kind alone, without a value. A whole number can be read as a number but
// not the reverse, since a number may have a fraction. Lists, objects, anyOf and anything can be
// read only as written.
bool MemberKind::readableAs(Reading reading) const {
  switch (reading) {
    case Reading::Text:
      return node_->tag == Tag::Text || node_->tag == Tag::Path || node_->tag == Tag::Choice ||
             node_->tag == Tag::TextWhere;
    case Reading::Flag:
      return node_->tag == Tag::Flag;
    case Reading::Number:
      return node_->tag == Tag::Number || node_->tag == Tag::Whole;
    case Reading::Whole:
      return node_->tag == Tag::Whole;
    case Reading::Numbers:
      return node_->tag == Tag::Numbers;
    case Reading::AsWritten:
      return true;
  }
  return false;
}

// True when the value fits, in which case nothing is added to `faults`; otherwise at least one
// fault is added at `path` or below it.
bool MemberKind::check(const json& value, const std::string& path, DataFaults& faults) const {
  const Node& n = *node_;
  // Returns false so that a case can report and answer in one expression. The count is 0 for all
  // kinds but numbers and lists, so only those speak of a wrong length.
  auto wrong = [&] {
    faults.add(path, "expects " + n.description + ", not " + givenInstead(value, n.count));
    return false;
  };
  switch (n.tag) {
    case Tag::Text:
      return value.is_string() || wrong();
    case Tag::Path:
      if (!value.is_string()) return wrong();
      // Being a string is not enough for a path, and the common message would not tell that
      // emptiness is the trouble.
      if (value.get_ref<const std::string&>().empty()) {
        faults.add(path, "expects " + n.description + ", not an empty string");
        return false;
      }
      return true;
    case Tag::Choice:
    case Tag::TextWhere: {
      if (!value.is_string()) return wrong();
      const std::string& text = value.get_ref<const std::string&>();
      const bool known = n.tag == Tag::Choice
                             ? std::find(n.names.begin(), n.names.end(), text) != n.names.end()
                             : n.accepts(text);
      if (known) return true;
      // The string itself stays out of the message: the path says where it is.
      faults.add(path, "expects " + n.description);
      return false;
    }
    case Tag::Flag:
      return value.is_boolean() || wrong();
    case Tag::Number:
      return value.is_number() || wrong();
    case Tag::Whole: {
      // Goes by how the number is stored, not by its value: 3.0 is parsed as a floating-point
      // number and refused.
      if (!value.is_number_integer()) return wrong();
      // Whole numbers of 0 or more are read unsigned, and may not fit a signed read.
      bool inRange = false;
      if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        inRange = u <= static_cast<std::uint64_t>(n.most) &&
                  (n.least <= 0 || u >= static_cast<std::uint64_t>(n.least));
      } else {
        const std::int64_t i = value.get<std::int64_t>();
        inRange = i >= n.least && i <= n.most;
      }
      if (inRange) return true;
      // The type is right here, so only the number can show what is wrong: "expects a whole number
      // from 1 to 5, not 7".
      faults.add(path, "expects " + n.description + ", not " + value.dump());
      return false;
    }
    case Tag::Numbers:
      if (!value.is_array() || value.size() != n.count) return wrong();
      // Stops at the first element that is not a number, so an array gets one fault however many
      // are bad.
      for (const json& v : value) {
        if (!v.is_number()) {
          faults.add(path,
                     "expects " + n.description + ", not an array holding " + describeJson(v));
          return false;
        }
      }
      return true;
    case Tag::List: {
      if (!value.is_array() || (n.count != 0 && value.size() != n.count)) return wrong();
      bool fits = true;
      for (std::size_t i = 0; i < value.size(); ++i) {
        // The check stands left of && so that it still runs after an earlier element failed; the
        // other way round, later faults would go unreported.
        fits = n.items.front().check(value[i], jsonPath(path, i), faults) && fits;
      }
      return fits;
    }
    case Tag::Object:
      if (!value.is_object()) return wrong();
      return n.shape.check(value, path, faults, "this object");
    case Tag::ObjectOf: {
      if (!value.is_object()) return wrong();
      bool fits = true;
      // Keys are free here: each only extends the path, and one kind judges all the values.
      for (const auto& [key, item] : value.items()) {
        fits = n.items.front().check(item, jsonPath(path, key), faults) && fits;
      }
      return fits;
    }
    case Tag::AnyOf:
      for (const MemberKind& k : n.items) {
        // Each attempt writes to a list of its own that is thrown away, so misses before a fitting
        // kind leave no trace. If none fits, a single fault names all the kinds in place of their
        // separate complaints.
        DataFaults scratch("");
        if (k.check(value, path, scratch)) return true;
      }
      return wrong();
    case Tag::Anything:
      return true;
  }
  return wrong();
}

// Names must be unique. The assert is gone under NDEBUG; a second declaration would then stay in
// members_ while member() finds the first. Returns the shape so that calls can be chained.
StepShape& StepShape::required(std::string name, MemberKind kind) {
  assert(member(name) == nullptr);
  members_.push_back({std::move(name), std::move(kind), true});
  return *this;
}

StepShape& StepShape::optional(std::string name, MemberKind kind) {
  assert(member(name) == nullptr);
  members_.push_back({std::move(name), std::move(kind), false});
  return *this;
}

// A rule only counts names and does not declare them: each must also be added with required or
// optional, or be common to the check, or else giving it is itself a fault.
StepShape& StepShape::atLeastOneOf(std::vector<std::string> names) {
  rules_.push_back({Rule::Type::AtLeastOne, std::move(names)});
  return *this;
}

StepShape& StepShape::exactlyOneOf(std::vector<std::string> names) {
  rules_.push_back({Rule::Type::ExactlyOne, std::move(names)});
  return *this;
}

// Works one way: `member` needs `companion`, which may stand alone. Check relies on this order of
// the two names.
StepShape& StepShape::together(std::string member, std::string companion) {
  rules_.push_back({Rule::Type::Together, {std::move(member), std::move(companion)}});
  return *this;
}

// The pointer leads into members_, so a later required or optional call may leave it dangling.
// Null when the name is not declared.
const StepShape::Member* StepShape::member(std::string_view name) const {
  for (const Member& m : members_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Three passes: the members given, the required ones left out, then the rules. `what` names the
// object in messages. Names in `common` are accepted and listed as allowed, but their values are
// not looked at here.
bool StepShape::check(const json& object, const std::string& path, DataFaults& faults,
                      const std::string& what, std::span<const std::string_view> common) const {
  if (!object.is_object()) {
    faults.add(path, "expects an object, not " + describeJson(object));
    return false;
  }
  // The list may already hold faults from elsewhere, so success means that it has not grown, not
  // that it is empty.
  const std::size_t before = faults.size();
  // Names for the message about an unknown member, the common ones first: "id" in common and a
  // member "text" give "id, text".
  std::string declared;
  for (std::string_view c : common) declared += (declared.empty() ? "" : ", ") + std::string(c);
  for (const Member& m : members_) declared += (declared.empty() ? "" : ", ") + m.name;
  for (const auto& [key, value] : object.items()) {
    if (std::find(common.begin(), common.end(), key) != common.end()) continue;
    if (const Member* m = member(key)) {
      m->kind.check(value, jsonPath(path, key), faults);
    } else {
      faults.add(jsonPath(path, key),
                 "is not a member of " + what +
                     (declared.empty() ? ", which takes none" : " (" + declared + ")"));
    }
  }
  for (const Member& m : members_) {
    // Presence is what counts: a member given as null is not missing, and its kind has already
    // judged the null above.
    if (m.required && !object.contains(m.name)) {
      faults.add(path, what + " needs \"" + m.name + "\": " + m.kind.description());
    }
  }
  for (const Rule& rule : rules_) {
    std::size_t given = 0;
    for (const std::string& name : rule.names) given += object.contains(name) ? 1 : 0;
    switch (rule.type) {
      case Rule::Type::AtLeastOne:
        if (given == 0) {
          faults.add(path, what + " needs one or more of " + quotedList(rule.names, "and"));
        }
        break;
      case Rule::Type::ExactlyOne:
        // Fails for none as well as for two or more.
        if (given != 1) {
          faults.add(path, what + " needs exactly one of " + quotedList(rule.names, "and"));
        }
        break;
      case Rule::Type::Together:
        if (object.contains(rule.names[0]) && !object.contains(rule.names[1])) {
          faults.add(path, "\"" + rule.names[0] + "\" needs \"" + rule.names[1] + "\" beside it");
        }
        break;
    }
  }
  return faults.size() == before;
}

StepMembers::StepMembers(const json& object, const StepShape& shape, std::string what)
    : object_(object), shape_(shape), what_(std::move(what)) {}

// Both throws come before the object is looked at, so a read that disagrees with the shape fails
// on every call, not just when the member is given. Null means the member is absent or the value
// is not an object; otherwise the pointer leads into object_. `as` serves only the message.
const json* StepMembers::find(std::string_view name, MemberKind::Reading reading,
                              const char* as) const {
  const StepShape::Member* m = shape_.member(name);
  if (m == nullptr) {
    throw StepShapeError(what_ + " reads \"" + std::string(name) +
                         "\", which its shape does not declare");
  }
  if (!m->kind.readableAs(reading)) {
    throw StepShapeError(what_ + " reads \"" + std::string(name) + "\" as " + as +
                         ", but declares it as " + m->kind.description());
  }
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(std::string(name));
  return it == object_.end() ? nullptr : &*it;
}

// Reading as written suits every kind, so only an undeclared name throws. A member given as null
// counts as there.
bool StepMembers::has(std::string_view name) const {
  return find(name, MemberKind::Reading::AsWritten, "") != nullptr;
}

// The fallback is for an absent member alone; a value of another type makes the conversion throw.
std::string StepMembers::text(std::string_view name, std::string_view fallback) const {
  const json* v = find(name, MemberKind::Reading::Text, "a string");
  return v != nullptr ? v->get<std::string>() : std::string(fallback);
}

bool StepMembers::flag(std::string_view name, bool fallback) const {
  const json* v = find(name, MemberKind::Reading::Flag, "true or false");
  return v != nullptr ? v->get<bool>() : fallback;
}

// Takes whole numbers too, and narrows to float, so large or finely divided values lose precision.
float StepMembers::number(std::string_view name, float fallback) const {
  const json* v = find(name, MemberKind::Reading::Number, "a number");
  return v != nullptr ? v->get<float>() : fallback;
}

int StepMembers::whole(std::string_view name, int fallback) const {
  const json* v = find(name, MemberKind::Reading::Whole, "a whole number");
  return v != nullptr ? v->get<int>() : fallback;
}

// An absent member gives an empty vector, just as an empty array does; has tells them apart.
std::vector<float> StepMembers::numbers(std::string_view name) const {
  const json* v = find(name, MemberKind::Reading::Numbers, "an array of numbers");
  std::vector<float> out;
  if (v == nullptr) return out;
  for (const json& n : *v) out.push_back(n.get<float>());
  return out;
}

const json& StepMembers::raw(std::string_view name) const {
  // Static so that the returned reference stays good after the call. It is a JSON null, so an
  // absent member looks like one given as null unless has is asked.
  static const json kAbsent;
  const json* v = find(name, MemberKind::Reading::AsWritten, "");
  return v != nullptr ? *v : kAbsent;
}

}  // namespace platform

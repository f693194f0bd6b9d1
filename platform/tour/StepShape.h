// StepShape: the members one kind of tour step takes (an input's, an expectation's), each with
// the kind of value it holds, and the rules between them (one of several, one that needs
// another). Actions and expectations declare theirs where they are registered; the player
// checks every step against its shape before the tour runs, so a wrong type is a fault with
// its JSON path instead of an exception. The step's code then reads its members through
// StepMembers, which hands out only what the shape declares, as it declares it. Value types,
// immutable once built and shared by copies; any thread.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataFaults.h"

namespace platform {

class StepShape;

// What one member holds. Messages name the kind by its description ("true or false").
class MemberKind {
 public:
  static MemberKind text();
  static MemberKind path();  // an object path ("hub:Canvas/Play"): a string that is not empty
  static MemberKind choice(std::initializer_list<std::string_view> names);
  static MemberKind choice(std::span<const std::string_view> names);
  // A string that `accepts` takes ("a letter, a digit, Space, ...").
  static MemberKind textWhere(std::function<bool(std::string_view)> accepts,
                              std::string description);
  static MemberKind flag();
  static MemberKind number();
  static MemberKind whole(int least = INT_MIN, int most = INT_MAX);
  static MemberKind count() { return whole(0); }
  static MemberKind numbers(std::size_t n);  // an array of exactly n numbers
  // An array of `item`s; of exactly `n` of them unless n is 0.
  static MemberKind listOf(MemberKind item, std::size_t n = 0);
  static MemberKind object(StepShape members);   // an object of these members
  static MemberKind objectOf(MemberKind value);  // an object of any keys, values of one kind
  static MemberKind anyOf(std::vector<MemberKind> kinds);
  // Taken as it is here and checked by the step's code when it runs (a field's expected value,
  // whose type only the field knows).
  static MemberKind anything();

  // The same kind, named otherwise in messages ("four [x, y] in pixels").
  MemberKind describedAs(std::string description) const;
  const std::string& description() const;

  // True when `value` fits; otherwise faults at `path` (or deeper, inside it) say why.
  bool check(const nlohmann::json& value, const std::string& path, DataFaults& faults) const;

  // How StepMembers may read a member of this kind.
  enum class Reading { Text, Flag, Number, Whole, Numbers, AsWritten };
  bool readableAs(Reading reading) const;

  struct Node;

 private:
  explicit MemberKind(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

class StepShape {
 public:
  struct Member {
    std::string name;
    MemberKind kind;
    bool required = false;
  };

  StepShape& required(std::string name, MemberKind kind);
  StepShape& optional(std::string name, MemberKind kind);
  // At least one, or exactly one, of these members is given.
  StepShape& atLeastOneOf(std::vector<std::string> names);
  StepShape& exactlyOneOf(std::vector<std::string> names);
  // `member` is only given with `companion` beside it.
  StepShape& together(std::string member, std::string companion);

  const Member* member(std::string_view name) const;
  const std::vector<Member>& members() const { return members_; }

  // Checks an object: every member's kind, the required ones, the rules, and every member the
  // shape does not declare, so a misspelt one cannot pass unseen. `what` names the object in
  // messages ("the \"drag\" input"); `common` are members any such object may also have (a
  // step's "at", "frame" and "do"), checked elsewhere. True when there was no fault.
  bool check(const nlohmann::json& object, const std::string& path, DataFaults& faults,
             const std::string& what, std::span<const std::string_view> common = {}) const;

 private:
  struct Rule {
    enum class Type { AtLeastOne, ExactlyOne, Together } type;
    std::vector<std::string> names;  // Together: the member, then its companion
  };
  std::vector<Member> members_;
  std::vector<Rule> rules_;
};

// A step's code read a member its shape does not declare, or as another kind: a fault of the
// code, not of the tour. The player fails the step with the message.
class StepShapeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The members of one step, read as its shape declares them. The player checks a step against
// its shape before it runs, so a read here never meets a value of another kind; reading an
// undeclared member, or a declared one as another kind, throws StepShapeError. The step and
// shape must outlive this view.
class StepMembers {
 public:
  StepMembers(const nlohmann::json& object, const StepShape& shape, std::string what);

  bool has(std::string_view name) const;
  // Text, object path and choice members.
  std::string text(std::string_view name, std::string_view fallback = {}) const;
  bool flag(std::string_view name, bool fallback = false) const;
  // Number and whole-number members.
  float number(std::string_view name, float fallback = 0.0f) const;
  int whole(std::string_view name, int fallback = 0) const;
  // An array of numbers; empty when the member is not given.
  std::vector<float> numbers(std::string_view name) const;
  // Any declared member as written; null when it is not given.
  const nlohmann::json& raw(std::string_view name) const;

  const std::string& what() const { return what_; }

 private:
  const nlohmann::json* find(std::string_view name, MemberKind::Reading reading,
                             const char* as) const;
  const nlohmann::json& object_;
  const StepShape& shape_;
  std::string what_;
};

}  // namespace platform

/*
 * Checks JSON values against declared kinds and shapes and compares the resulting fault texts word
 * for word. A MemberKind judges one value, a StepShape judges the members of an object and the
 * rules between them, and StepMembers reads the members of a step through its shape. Faults in the
 * data are collected in a DataFaults with the path where they occur, and the check returns false.
 * A read that contradicts the shape is an error in the calling code and throws StepShapeError
 * instead.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/tour/StepShape.h"

namespace platform {
namespace {

using nlohmann::json;

// The fault texts a check of `value` against `kind` gives, empty when it fits.
std::vector<std::string> faultsOf(const MemberKind& kind, const char* value) {
  DataFaults faults("t.json");
  const bool fits = kind.check(json::parse(value), "/m", faults);
  // The returned bool and the collected faults have to agree for any value, whatever the calling
  // test expects.
  EXPECT_EQ(fits, faults.empty()) << value;
  std::vector<std::string> out;
  for (const DataFault& f : faults.all()) out.push_back(f.path + ": " + f.message);
  return out;
}

TEST(MemberKind, EachKindTakesItsValuesAndSaysWhatItExpects) {
  struct Case {
    MemberKind kind;
    const char* value;
    std::vector<std::string> faults;
  };
  // A value of the wrong type is named by its type, and a whole number out of range by its value.
  // 2147483648 is one more than a 32-bit int holds, and 18446744073709551615 is the largest
  // unsigned 64-bit number, which would turn into -1 if it were read as signed. Lists and objects
  // go on after a bad element: the list with faults at indexes 1 and 3 reports both, counted from
  // 0.
  const std::vector<Case> cases = {
      {MemberKind::text(), R"("a")", {}},
      {MemberKind::text(), "3", {"/m: expects a string, not a whole number"}},
      {MemberKind::path(), R"("Canvas/Play")", {}},
      {MemberKind::path(), R"("")", {"/m: expects an object path, not an empty string"}},
      {MemberKind::choice({"single", "additive"}), R"("additive")", {}},
      {MemberKind::choice({"single", "additive"}),
       "3",
       {"/m: expects single or additive, not a whole number"}},
      {MemberKind::choice({"single", "additive"}),
       "{}",
       {"/m: expects single or additive, not an object"}},
      // The string is never quoted: it may be anything, a secret among them.
      {MemberKind::choice({"single", "additive"}),
       R"("secret-sideways")",
       {"/m: expects single or additive"}},
      {MemberKind::textWhere([](std::string_view s) { return s.size() == 1; }, "one letter"),
       R"("ab")",
       {"/m: expects one letter"}},
      {MemberKind::flag(), "false", {}},
      {MemberKind::flag(), R"("yes")", {"/m: expects true or false, not a string"}},
      {MemberKind::flag(), "1", {"/m: expects true or false, not a whole number"}},
      {MemberKind::number(), "-0.5", {}},
      {MemberKind::number(), "2", {}},
      {MemberKind::number(), R"("tight")", {"/m: expects a number, not a string"}},
      {MemberKind::whole(), "-1", {}},
      {MemberKind::whole(), "1.5", {"/m: expects a whole number, not a number"}},
      {MemberKind::whole(), "2147483648", {"/m: expects a whole number, not 2147483648"}},
      {MemberKind::count(), "0", {}},
      {MemberKind::count(), R"("one")", {"/m: expects a whole number of 0 or more, not a string"}},
      {MemberKind::count(), "-1", {"/m: expects a whole number of 0 or more, not -1"}},
      {MemberKind::count(),
       "18446744073709551615",
       {"/m: expects a whole number of 0 or more, not 18446744073709551615"}},
      {MemberKind::whole(1, 10), "0", {"/m: expects a whole number from 1 to 10, not 0"}},
      {MemberKind::whole(1, 10), "11", {"/m: expects a whole number from 1 to 10, not 11"}},
      {MemberKind::numbers(2), "[1, 2.5]", {}},
      {MemberKind::numbers(2),
       "[1, 2, 3]",
       {"/m: expects an array of 2 numbers, not an array of 3 elements"}},
      {MemberKind::numbers(2),
       R"([1, "2"])",
       {"/m: expects an array of 2 numbers, not an array holding a string"}},
      {MemberKind::numbers(2).describedAs("[x, y] in pixels"),
       R"("four")",
       {"/m: expects [x, y] in pixels, not a string"}},
      {MemberKind::listOf(MemberKind::text()),
       R"(["a", 1, "c", true])",
       {"/m/1: expects a string, not a whole number", "/m/3: expects a string, not a bool"}},
      {MemberKind::listOf(MemberKind::numbers(2), 2),
       "[[1, 2]]",
       {"/m: expects an array of 2, each element an array of 2 numbers, not an array of 1 "
        "element"}},
      {MemberKind::objectOf(MemberKind::text()),
       R"({"a": "x", "b": 2})",
       {"/m/b: expects a string, not a whole number"}},
      {MemberKind::objectOf(MemberKind::text()),
       "[]",
       {"/m: expects an object, each value a string, not an array"}},
      {MemberKind::object(StepShape().required("position", MemberKind::numbers(3))),
       R"({"position": [1, 2], "rot": 1})",
       {"/m/position: expects an array of 3 numbers, not an array of 2 elements",
        "/m/rot: is not a member of this object (position)"}},
      {MemberKind::anyOf({MemberKind::flag(), MemberKind::number()}), "0.5", {}},
      {MemberKind::anyOf({MemberKind::flag(), MemberKind::number()}),
       R"("x")",
       {"/m: expects true or false or a number, not a string"}},
      {MemberKind::anything(), "null", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind.description()) + " <- " + c.value);
    // Compares whole vectors, so an extra, missing or reordered fault fails as well as a changed
    // text.
    EXPECT_EQ(faultsOf(c.kind, c.value), c.faults);
  }
}

TEST(StepShape, FaultsAreMembersOfAnotherKindMissingOrUnknownAndBrokenRules) {
  const StepShape shape = StepShape()
                              .required("target", MemberKind::path())
                              .optional("tolerance", MemberKind::number())
                              .optional("a", MemberKind::flag())
                              .optional("b", MemberKind::flag())
                              .optional("list", MemberKind::text())
                              .optional("draws", MemberKind::count())
                              .exactlyOneOf({"a", "b"})
                              .together("list", "draws");
  // Members allowed beside those the shape declares. They raise no fault, and the text for an
  // unknown member lists them first.
  constexpr std::string_view kCommon[] = {"at", "do"};
  struct Case {
    const char* object;
    std::vector<std::string> faults;
  };
  // The rule for exactly one of "a" and "b" counts presence, not truth: "b" set to false satisfies
  // it, and "a" holding a string of the wrong kind still counts. That last object reports "a"
  // before "target" because nlohmann's json keeps its keys sorted. A value that is no object gives
  // one fault and none for missing members.
  const std::vector<Case> cases = {
      {R"({"at": 1, "do": "x", "target": "T", "a": true})", {}},
      {R"({"target": "T", "b": false, "tolerence": 0.1})",
       {"/s/tolerence: is not a member of the \"x\" input (at, do, target, tolerance, a, b, list, "
        "draws)"}},
      {R"({"a": true})", {"/s: the \"x\" input needs \"target\": an object path"}},
      {R"({"target": "T"})", {"/s: the \"x\" input needs exactly one of \"a\" and \"b\""}},
      {R"({"target": "T", "a": true, "b": true})",
       {"/s: the \"x\" input needs exactly one of \"a\" and \"b\""}},
      {R"({"target": "T", "a": true, "list": "L"})", {"/s: \"list\" needs \"draws\" beside it"}},
      {R"({"target": 3, "a": "yes"})",
       {"/s/a: expects true or false, not a string",
        "/s/target: expects an object path, not a "
        "whole number"}},
      {"[]", {"/s: expects an object, not an array"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    DataFaults faults("t.json");
    const bool fits = shape.check(json::parse(c.object), "/s", faults, "the \"x\" input", kCommon);
    EXPECT_EQ(fits, c.faults.empty());
    std::vector<std::string> texts;
    for (const DataFault& f : faults.all()) texts.push_back(f.path + ": " + f.message);
    EXPECT_EQ(texts, c.faults);
  }
  DataFaults faults("t.json");
  // The last argument is the name that opens the message, here "it". The path is empty, as for an
  // object at the root, and the common members can be left out.
  EXPECT_FALSE(StepShape().atLeastOneOf({"p", "q"}).check(json::object(), "", faults, "it"));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults.all()[0].message, "it needs one or more of \"p\" and \"q\"");
}

TEST(StepMembers, ReadsOnlyWhatTheShapeDeclaresAsItDeclaresIt) {
  // "data" accepts any value and is absent from the step below, which sets apart a member that is
  // declared but missing from one that is not declared.
  const StepShape shape = StepShape()
                              .required("target", MemberKind::path())
                              .optional("frames", MemberKind::count())
                              .optional("by", MemberKind::numbers(2))
                              .optional("data", MemberKind::anything());
  const json step = json::parse(R"({"target": "T", "frames": 4, "by": [1, 2.5]})");
  const StepMembers members(step, shape, "the \"drag\" input");
  EXPECT_EQ(members.text("target"), "T");
  EXPECT_EQ(members.whole("frames"), 4);
  // A whole number may also be read as a number; the reverse mismatches in the table below throw.
  EXPECT_FLOAT_EQ(members.number("frames"), 4.0f);
  EXPECT_EQ(members.numbers("by"), (std::vector<float>{1.0f, 2.5f}));
  // A declared member that is absent reads as null through raw, while has tells that it is
  // missing.
  EXPECT_TRUE(members.raw("data").is_null());
  EXPECT_FALSE(members.has("data"));
  // The second argument is a fallback for an absent member, so the stored 4 wins over 10.
  EXPECT_EQ(members.whole("frames", 10), 4);

  const json empty = json::object();
  // The object lacks the required "target", yet this does not throw: constructing the reader does
  // not repeat the shape's check.
  const StepMembers none(empty, shape, "the \"drag\" input");
  EXPECT_EQ(none.whole("frames", 10), 10);
  // Absent numbers come back as an empty vector, so a caller has to look at the size before
  // indexing.
  EXPECT_TRUE(none.numbers("by").empty());

  struct Case {
    // Holds the read back until the loop calls it, so that the exception is thrown inside the try
    // block.
    std::function<void()> read;
    const char* message;
  };
  // The declared kind decides, not the value in the step: "by" is present and well formed, but
  // reading it as a whole number throws. Asking has about an undeclared name throws as well
  // instead of answering false, so a misspelt name cannot pass for an absent member.
  const std::vector<Case> cases = {
      {[&] { (void)members.text("frams"); },
       "the \"drag\" input reads \"frams\", which its shape does not declare"},
      {[&] { (void)members.flag("target"); },
       "the \"drag\" input reads \"target\" as true or false, but declares it as an object path"},
      {[&] { (void)members.whole("by"); },
       "the \"drag\" input reads \"by\" as a whole number, but declares it as an array of 2 "
       "numbers"},
      {[&] { (void)members.has("nothing"); },
       "the \"drag\" input reads \"nothing\", which its shape does not declare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.read();
      // Reached when the read returns normally. It records a failure without leaving the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "no StepShapeError";
    } catch (const StepShapeError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace platform

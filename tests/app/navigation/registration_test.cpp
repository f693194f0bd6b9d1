// What installNavigation registers for the legacy menu and the scene helpers: each type under
// the name scene data uses, its fields in declaration order with the code's own fields closed
// to data, the operations scene data may bind, and the defaults a fresh component starts with.
#include <algorithm>
#include <string>
#include <vector>

#include "app/navigation/InstallNavigation.h"
#include "platform/core/registry/Registry.h"
#include "tests/app/navigation/LegacyFixture.h"

namespace app::test {
namespace {

using platform::FieldAccess;
using platform::TypeInfo;
using platform::Value;

class NavigationRegistrationTest : public platform::test::EngineTest {
 protected:
  // Installing in the constructor fills the registry before a test body runs, and each test gets
  // its own fixture, so nothing registered or changed by one test reaches the next.
  NavigationRegistrationTest() { installNavigation(engine); }
};

// Keeps the registered order, so comparing the result with a plain list fails on a missing, extra,
// renamed or moved field alike.
std::vector<std::string> fieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const auto& f : type.fields) names.push_back(f.name);
  return names;
}

TEST_F(NavigationRegistrationTest, EachTypeHasItsFieldsInOrderAndItsOperations) {
  struct Case {
    std::string type;
    std::vector<std::string> fields;
    // Names here must have code access and the type's other fields must not. An empty list
    // therefore says something too: all three DelayTransitions fields have to stay open to data.
    std::vector<std::string> codeOnly;
    // Looked up one by one, so their order does not matter. Unlike the field list, this one is not
    // compared as a whole.
    std::vector<std::string> operations;
  };
  const std::vector<Case> cases{
      {"MenuManager",
       {"Position", "TopicItem", "thumbnail", "description", "TopicTitle", "retourBtn",
        "LoadingText", "VerticalLayout", "scroll", "TopicList", "topics", "delay", "Menu",
        "TopicCanvas", "CanClick"},
       {"thumbnail", "description", "TopicList", "topics", "CanClick"},
       {"ShowMyData", "ShowTopics", "AdjustTopicToStartPoint", "ReturnFromARScene",
        "TransitionLean", "ClickTopic", "retour"}},
      {"VideoIntro", {"videoPlayer"}, {}, {"EndReached", "OnClickExitApp"}},
      {"JSONResponse", {"videoPlayer"}, {}, {"OnClickExitApp"}},
      {"AR_UI", {"mm"}, {}, {"HomeBtn", "ExitApplication"}},
      {"SceneOrientation", {"orientation"}, {}, {}},
      {"ResetScrollPosition", {"scroll"}, {}, {"ResetScrollPos"}},
      {"DelayTransitions",
       {"transitions", "DelayTime", "DelayAniamtion"},
       {},
       {"DelayAnimation", "DelayTransition"}},
      {"ExitApp", {}, {}, {"OnClickExitApp"}},
      {"QuitAppMainMenu", {}, {}, {"ExitApplication"}},
      {"Beta_SceneManger", {}, {}, {"LoadScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = engine.registry().find(c.type);
    // Stops the test at the first unknown type, because the lines below dereference the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->create);
    EXPECT_EQ(fieldNames(*type), c.fields);
    for (const auto& f : type->fields) {
      // Comparing two booleans checks both directions: a field wrongly closed to data fails just
      // as one wrongly left open does.
      const bool code = std::find(c.codeOnly.begin(), c.codeOnly.end(), f.name) != c.codeOnly.end();
      EXPECT_EQ(f.access == FieldAccess::Code, code) << f.name;
    }
    for (const std::string& op : c.operations) {
      EXPECT_NE(type->operation(op), nullptr) << op;
    }
  }
  // The loop shows that the operation exists; this adds that it is marked as starting a routine,
  // which fits an operation whose effect comes after a delay.
  EXPECT_TRUE(
      engine.registry().find("DelayTransitions")->operation("DelayTransition")->startsRoutine);
}

TEST_F(NavigationRegistrationTest, FreshComponentsStartFromTheirDefaults) {
  struct Case {
    std::string type;
    std::string field;
    Value expected;
  };
  const std::vector<Case> cases{
      {"MenuManager", "Position", Value(519)},
      {"MenuManager", "delay", Value(0.7f)},
      {"DelayTransitions", "DelayTime", Value(1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + "." + c.field);
    const TypeInfo* type = engine.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    // The component comes straight from the registered factory. No scene is opened and no frame
    // runs, so the values read below are those it was built with.
    auto made = type->create();
    ASSERT_NE(made, nullptr);
    const auto* field = type->field(c.field);
    ASSERT_NE(field, nullptr);
    // Reads through the registered getter, so a field name bound to the wrong member would show up
    // here as a wrong default.
    EXPECT_EQ(field->get(*made), c.expected);
  }
}

}  // namespace
}  // namespace app::test

/*
 * Tests the type registry through two small components whose operations write to a journal or
 * change their own fields. The fixture registers both types and installs a scheduler that runs
 * just the first step of a routine. The tests then reach fields and operations by name and read
 * the real C++ members or the journal to see what happened. Refusals are mostly checked by their
 * exact texts, so a reworded message in the registry fails here too.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

// Alert and Blink write through journal without a null check, so it has to be set before either
// runs. The fixture does this for its own lamp; a test that adds another Lamp must do it as well.
class Lamp : public Component {
 public:
  Journal* journal = nullptr;
  float intensity = 1;
  int mode = 0;
  bool on = false;
  std::string label;
  Ref<SceneObject> target;
  bool codeOwned = false;

  void Alert(std::string message) { journal->push_back("lamp " + message); }
  void Switch(bool value) { on = value; }
  void Dim(float amount) { intensity -= amount; }
  void Aim(SceneObject* object) { target = Ref<SceneObject>(object); }
  // The suspension at NextFrame separates the two entries. RecordingScheduler resumes once and
  // then destroys the frame, so in these tests "blink end" is not written.
  Routine Blink() {
    journal->push_back("blink start");
    co_await NextFrame{};
    journal->push_back("blink end");
  }

  static void describe(TypeBuilder<Lamp>& t) {
    t.name("Lamp");
    t.field("intensity", &Lamp::intensity);
    t.field("mode", &Lamp::mode);
    t.field("on", &Lamp::on);
    t.field("label", &Lamp::label);
    t.field("target", &Lamp::target);
    // With FieldAccess::Code, setField may still write the field, while setFieldFromData refuses
    // it.
    t.field("codeOwned", &Lamp::codeOwned, FieldAccess::Code);
    t.operation("Alert", &Lamp::Alert);
    t.operation("Switch", &Lamp::Switch);
    t.operation("Dim", &Lamp::Dim);
    t.operation("Aim", &Lamp::Aim);
    t.operation("Blink", &Lamp::Blink);
    // A lambda that takes the component works like a member function. It has no second parameter,
    // so the operation takes no argument and refuses one given through call().
    t.operation("Reset", [](Lamp& l) { l.intensity = 1; });
  }
};

class Bell : public Component {
 public:
  Journal* journal = nullptr;
  void Alert(std::string message) { journal->push_back("bell " + message); }
  static void describe(TypeBuilder<Bell>& t) {
    t.name("Bell");
    t.operation("Alert", &Bell::Alert);
  }
};

// Records the routines handed to it, so registry calls can be seen to start them.
class RecordingScheduler : public RoutineScheduler {
 public:
  int started = 0;
  RoutineId start(Component&, Routine routine) override {
    // release() hands the coroutine frame to this function, so the destroy() below is what frees
    // it.
    auto handle = routine.release();
    handle.resume();  // the first step runs at once
    handle.destroy();
    // Counting up before use makes the first id 1 and keeps started equal to the number of
    // routines begun.
    return RoutineId{static_cast<std::uint64_t>(++started)};
  }
  void stop(RoutineId) override {}
  void stopAll(const Component&) override {}
  void stopAll(const SceneObject&) override {}
  bool isRunning(RoutineId) const override { return false; }
  void schedule(Component&, std::string_view, float) override {}
  void cancelScheduled(const Component&, std::string_view) override {}
};

class RegistryTest : public CoreTest {
 protected:
  // The default initialisers of the members below run before this body, so host and lamp already
  // exist when their types are registered. Adding a component by its C++ type therefore does not
  // wait for add<Lamp>().
  RegistryTest() {
    registry.add<Lamp>();
    registry.add<Bell>();
    context.setScheduler(&scheduler);
    lamp.journal = &journal;
  }
  // The scheduler goes before the scene the base class owns: the scene must not reach it.
  ~RegistryTest() override { context.setScheduler(nullptr); }
  Registry& registry = context.registry();
  RecordingScheduler scheduler;
  SceneObject& host = scene.createObject("host");
  // Has to stay below host: members are initialised in declaration order, and this one is created
  // on host.
  Lamp& lamp = host.addComponent<Lamp>();
};

TEST_F(RegistryTest, FieldsInDeclarationOrder) {
  const TypeInfo* type = registry.find("Lamp");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // The order is that of the t.field calls in Lamp::describe, not of the members in the class.
  EXPECT_EQ(names,
            (std::vector<std::string>{"intensity", "mode", "on", "label", "target", "codeOwned"}));
  EXPECT_EQ(type->field("target")->type, ValueType::Object);
  EXPECT_EQ(type->field("codeOwned")->access, FieldAccess::Code);
}

TEST_F(RegistryTest, CreateByName) {
  std::string error;
  auto made = registry.create("Lamp", &error);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<Lamp*>(made.get()), nullptr);
  EXPECT_EQ(registry.create("Lampe", &error), nullptr);
  EXPECT_EQ(error, "unknown component type 'Lampe'");
  // This name is known to the registry but is not a component, so it gets a different refusal from
  // the misspelt 'Lampe'.
  EXPECT_EQ(registry.create("GameObject", &error), nullptr);
  EXPECT_EQ(error, "'GameObject' is not a component type");
}

// The error text is compared just for refused rows; accepted rows leave it empty.
struct FieldCase {
  const char* field;
  Value value;
  bool accepted;
  const char* error;
};

// The rows run in order on one lamp, so an accepted value stays until a later row replaces it and
// a refused one must leave the field alone.
TEST_F(RegistryTest, SetFieldTable) {
  SceneObject& other = scene.createObject("other");
  const std::vector<FieldCase> cases = {
      {"intensity", Value(0.5f), true, ""},
      {"intensity", Value(2), true, ""},  // whole numbers fit floats
      {"mode", Value(3), true, ""},
      {"mode", Value(3.5f), false, "field 'Lamp.mode' takes int, not float"},
      {"on", Value(true), true, ""},
      {"label", Value("x"), true, ""},
      {"label", Value(true), false, "field 'Lamp.label' takes string, not bool"},
      {"target", Value(Ref<Object>(other)), true, ""},
      {"target", Value(Ref<Object>(lamp)), false,
       "field 'Lamp.target' takes object reference, and this value does not fit it"},
      {"missing", Value(1), false, "'Lamp' has no field 'missing'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Status s = registry.setField(lamp, c.field, c.value);
    EXPECT_EQ(s.isOk(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(s.error(), c.error);
    }
  }
  // Intensity went to 0.5 and then to 2. Mode still holds 3 because the later 3.5 was refused, and
  // target still holds other because lamp is a component, not a SceneObject.
  EXPECT_FLOAT_EQ(lamp.intensity, 2.0f);
  EXPECT_EQ(lamp.mode, 3);
  EXPECT_EQ(lamp.target.get(), &other);
  Value read;
  ASSERT_TRUE(registry.getField(lamp, "label", read));
  EXPECT_EQ(read, Value("x"));
}

TEST_F(RegistryTest, SceneDataCannotSetCodeFields) {
  Status s = registry.setFieldFromData(lamp, "codeOwned", Value(true));
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error(), "field 'Lamp.codeOwned' is set by the code, not by scene data");
  EXPECT_FALSE(lamp.codeOwned);
  // The same field and value pass here, which shows that the refusal above depends on the way in
  // and not on the value.
  EXPECT_TRUE(registry.setField(lamp, "codeOwned", Value(true)));
}

struct CallCase {
  const char* operation;
  Value argument;
  const char* error;  // empty: accepted
};

TEST_F(RegistryTest, CallByNameTable) {
  const std::vector<CallCase> cases = {
      {"Switch", Value(true), ""},
      {"Dim", Value(0.25f), ""},
      {"Dim", Value(1), ""},
      {"Aim", Value(Ref<Object>(host)), ""},
      {"Reset", Value(), ""},
      {"Switch", Value(), "operation 'Lamp.Switch' takes bool, not none"},
      {"Switch", Value(1), "operation 'Lamp.Switch' takes bool, not int"},
      {"Reset", Value(3), "operation 'Lamp.Reset' takes no argument, not int"},
      {"Aim", Value(Ref<Object>(lamp)),
       "operation 'Lamp.Aim': the argument does not fit object reference"},
      {"Explode", Value(), "'Lamp' has no operation 'Explode'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    Status s = registry.call(lamp, c.operation, c.argument);
    EXPECT_EQ(s.isOk(), std::string(c.error).empty());
    if (!s) {
      EXPECT_EQ(s.error(), c.error);
    }
  }
  // Switch was refused twice after its one accepted call, so on is still true. Intensity ran 1,
  // 0.75, then -0.25 with the whole number 1 taken as a float, until Reset put it back to 1.
  EXPECT_TRUE(lamp.on);
  EXPECT_EQ(lamp.target.get(), &host);
  EXPECT_FLOAT_EQ(lamp.intensity, 1.0f);  // Reset ran after the dims
}

TEST_F(RegistryTest, RoutineOperationsStartOnTheComponent) {
  EXPECT_TRUE(registry.find("Lamp")->operation("Blink")->startsRoutine);
  ASSERT_TRUE(registry.call(lamp, "Blink"));
  EXPECT_EQ(scheduler.started, 1);
  // Checked before the second start, which would add another "blink start".
  EXPECT_EQ(journal, (Journal{"blink start"}));
  ASSERT_TRUE(lamp.startRoutine("Blink"));
  EXPECT_EQ(scheduler.started, 2);
  LogCapture capture(context.log());
  // Switch exists and would accept this argument through call(); it is refused here because it
  // does not return a Routine.
  EXPECT_FALSE(lamp.startRoutine("Switch", Value(true)));  // not a routine
  EXPECT_TRUE(capture.contains("no routine 'Switch' on 'host'"));
}

TEST_F(RegistryTest, DeliverReachesEveryComponentThatHasTheOperation) {
  auto& bell = host.addComponent<Bell>();
  bell.journal = &journal;
  host.addComponent<Quiet>();
  auto& second = host.addComponent<Lamp>();
  second.journal = &journal;
  // Quiet adds nothing to the count. The journal shows the components answering in the order they
  // were added to host, with both Lamps reached.
  EXPECT_EQ(registry.deliver(host, "Alert", Value("Started")), 3);
  EXPECT_EQ(journal, (Journal{"lamp Started", "bell Started", "lamp Started"}));
  EXPECT_EQ(registry.deliver(host, "Unknown", Value("x")), 0);
}

// An animation event always carries a text; a plain operation it names is called without it.
TEST_F(RegistryTest, EventsReachOperationsWithoutArgumentsAndMessagesDoNot) {
  // Moved away from 1 so that the effect of Reset can be seen.
  lamp.intensity = 0.2f;
  LogCapture capture(context.log());
  EXPECT_EQ(registry.deliverEvent(host, "Reset", Value("")), 1);
  EXPECT_FLOAT_EQ(lamp.intensity, 1.0f);
  // A component that has the operation but refuses the argument is not counted; the refusal goes
  // to the log instead.
  EXPECT_EQ(registry.deliver(host, "Reset", Value("now")), 0);  // a text it cannot take
  EXPECT_TRUE(capture.containsSubstring("takes no argument"));
  EXPECT_EQ(registry.deliverEvent(host, "Alert", Value("")), 1);  // text operations get the text
  EXPECT_EQ(journal.back(), "lamp ");
}

TEST_F(RegistryTest, DuplicateOrNamelessTypesAreRefused) {
  struct Nameless : Component {
    static void describe(TypeBuilder<Nameless>&) {}
  };
  EXPECT_EQ(registry.add<Nameless>(), nullptr);
  EXPECT_EQ(registry.lastError(), "a registered type needs a name");
  // A different C++ type that claims a name already taken: the clash is on the registered name.
  struct Impostor : Component {
    static void describe(TypeBuilder<Impostor>& t) { t.name("Lamp"); }
  };
  EXPECT_EQ(registry.add<Impostor>(), nullptr);
  EXPECT_EQ(registry.lastError(), "type 'Lamp' is already registered");
}

}  // namespace
}  // namespace platform::test

/*
 * Plays small scripted tours, written as JSON inside the tests, against a one-scene engine and
 * compares the outcome with an exact failure text. A tour goes from JSON text through Tour::parse,
 * which reports structural faults, into a TourPlayer, where validate checks the steps without
 * performing them and beforeFrame performs the steps that are due. The fixture's helpers,
 * validated and play, cover those two routes so that one broken step can be checked along both.
 * Custom steps must be added to the player before either route, or their names count as unknown
 * inputs. The TourParse tests need no engine, since parsing needs nothing but the JSON and a fault
 * list.
 */
#include <nlohmann/json.hpp>

#include "platform/tour/TourPlayer.h"

#include "platform/core/registry/TypeBuilder.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

// Counts its own updates, which makes level a frame counter that a "field" expectation can read.
// The names given in describe are the ones tour JSON uses for "component" and "name", so renaming
// either string breaks those expectations.
class Gauge : public Component {
 public:
  float level = 0;
  void update() override { level += 1; }
  static void describe(TypeBuilder<Gauge>& t) {
    t.name("Gauge");
    t.field("level", &Gauge::level);
  }
};

class TourTest : public EngineTest {
 protected:
  // Builds the scene the tours look at: one active object that carries a counter and one inactive
  // object. "Hidden" exists but is switched off, which keeps it distinct from a name that matches
  // no object.
  TourTest() {
    source.add("intro", [](Scene& s) {
      s.createObject("Panel").addComponent<Gauge>();
      s.createObject("Hidden").setActive(false);
    });
  }

  // "say" logs its text; "count" reads "n" as a whole number without declaring it one, and
  // "peek" reads a member it does not declare: faults of a step's code, not of the tour.
  static void addSteps(TourPlayer& player) {
    // The text is optional, so a bare {"do": "say"} is a valid step; a later test uses one as a
    // passing first step.
    player.addAction("say", StepShape().optional("text", MemberKind::text()),
                     [](const StepMembers& step, TourPlayer& p) {
                       p.engine().log().info(step.text("text"));
                       return Status::ok();
                     });
    // Accepting anything for "n" lets a string through validation, so that get<int>() throws while
    // the step is being performed.
    player.addAction("count", StepShape().required("n", MemberKind::anything()),
                     [](const StepMembers& step, TourPlayer& p) {
                       p.engine().log().info(std::to_string(step.raw("n").get<int>()));
                       return Status::ok();
                     });
    // The empty shape declares no members, so asking for "secret" is itself the error and neither
    // status is returned.
    player.addAction("peek", StepShape(), [](const StepMembers& step, TourPlayer&) {
      return step.flag("secret") ? Status::ok() : Status::fail("unreachable");
    });
  }

  // The faults validation finds in a tour written inline, as "path: message".
  std::vector<std::string> validated(const char* text) {
    Engine run(configFor(source, {"intro"}));
    Tour tour;
    DataFaults faults("tour.json");
    EXPECT_TRUE(Tour::parse(nlohmann::json::parse(text), "inline", tour, faults));
    // The tour is moved into the player and must not be read through the local variable
    // afterwards.
    TourPlayer player(run, std::move(tour));
    addSteps(player);
    const bool valid = player.validate(faults);
    // Ties the two results together: validate returns true exactly when it has left the fault list
    // empty.
    EXPECT_EQ(valid, faults.empty());
    std::vector<std::string> out;
    for (const DataFault& f : faults.all()) out.push_back(f.path + ": " + f.message);
    return out;
  }

  // Plays a tour written inline on a fresh engine; returns the failure, empty when it passed.
  std::string play(const char* text, int maxFrames = 600) {
    Engine run(configFor(source, {"intro"}));
    // Must come before the scene is played, because "field" expectations find the component type
    // and its fields by name.
    run.registry().add<Gauge>();
    Tour tour;
    DataFaults faults("tour.json");
    EXPECT_TRUE(Tour::parse(nlohmann::json::parse(text), "inline", tour, faults));
    TourPlayer player(run, std::move(tour));
    addSteps(player);
    run.scenes().loadScene(0);
    for (int i = 0; i < maxFrames && run.isRunning(); ++i) {
      // The player acts before the frame is stepped, so a step on frame N sees the result of N - 1
      // updates: Gauge.level reads 2 on frame 3 and 10 on frame 11.
      if (!player.beforeFrame()) return player.failure();
      if (player.finished()) return {};
      run.step();
    }
    // Covers a tour whose last step also ended the loop, for example by stopping the engine.
    return player.finished() ? "" : "unfinished";
  }
};

TEST_F(TourTest, APassingTourChecksLogsObjectsFieldsAndScenes) {
  // Steps need not be listed in playing order. At 1/60 s a frame, frame 11 begins about 0.17 s in,
  // before the 0.2 s step listed above it, and level must be exactly 10 at that moment. "Nowhere"
  // shows that a missing object counts as not active, and "intro:Panel" names an object together
  // with its scene.
  EXPECT_EQ(play(R"({"steps": [
    {"at": 0.1, "do": "say", "text": "hello"},
    {"at": 0.2, "expect": {"log": "hello"}},
    {"frame": 3, "expect": {"active": "Panel"}},
    {"frame": 3, "expect": {"active": "Hidden", "is": false}},
    {"frame": 3, "expect": {"active": "Nowhere", "is": false}},
    {"frame": 11, "expect": {"field": "intro:Panel", "component": "Gauge", "name": "level", "equals": 10}},
    {"at": 0.5, "expect": {"scene": "intro"}},
    {"at": 0.5, "expect": {"activeScene": "intro"}}
  ]})"),
            "");
}

struct FailingCase {
  const char* tour;
  const char* failure;
};

// The texts are compared whole: tour name, step number counted from 1, the moment in the unit the
// step used, what was expected and what was found. The known inputs are listed alphabetically
// (count, peek, say), not in the order addSteps adds them.
TEST_F(TourTest, AFailedStepSaysWhichAndWhatWasSeen) {
  const std::vector<FailingCase> cases = {
      {R"({"steps": [{"at": 0.5, "expect": {"log": "never"}}]})",
       "tour 'inline' step 1 (at 0.5 s): expected the log line 'never', but it has not appeared "
       "(last line: nothing)"},
      {R"({"steps": [{"frame": 2, "expect": {"active": "Hidden"}}]})",
       "tour 'inline' step 1 (frame 2): expected 'Hidden' to be active, but it is inactive"},
      {R"({"steps": [{"frame": 3, "expect": {"field": "Panel", "component": "Gauge", "name": "level", "equals": 99}}]})",
       "tour 'inline' step 1 (frame 3): expected Gauge.level of 'Panel' to be 99, but it is 2"},
      {R"({"steps": [{"at": 0, "do": "fly"}]})",
       "tour 'inline' step 1 (at 0 s): /steps/0/do: there is no input 'fly' (count, peek, say)"},
      {R"({"steps": [{"at": 1, "expect": {"activeScene": "hub"}}]})",
       "tour 'inline' step 1 (at 1 s): expected the active scene to be 'hub', but it is 'intro'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tour);
    EXPECT_EQ(play(c.tour), c.failure);
  }
}

// Each broken step is found by validation, with its path, and fails the same way when it is
// played without validation first: never an exception out of the player.
TEST_F(TourTest, ABrokenStepIsAFaultBeforeTheRunAndAFailedStepDuringIt) {
  struct Case {
    const char* step;
    const char* fault;
  };
  // A fault's path points at the offending member when there is one. A missing "name" or an
  // unrecognised expectation has no such member, so its path stops at the enclosing expect object.
  const Case cases[] = {
      {R"({"at": 0, "expect": {"active": "Panel", "is": "yes"}})",
       "/steps/0/expect/is: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"scene": "intro", "loaded": 1}})",
       "/steps/0/expect/loaded: expects true or false, not a whole number"},
      {R"({"at": 0, "expect": {"setting": "k", "present": "no"}})",
       "/steps/0/expect/present: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"running": "yes"}})",
       "/steps/0/expect/running: expects true or false, not a string"},
      {R"({"at": 0, "expect": {"enabled": "Panel", "component": "Gauge", "is": {}}})",
       "/steps/0/expect/is: expects true or false, not an object"},
      {R"({"at": 0, "expect": {"log": 3}})",
       "/steps/0/expect/log: expects a string, not a whole number"},
      {R"({"at": 0, "expect": {"field": "Panel", "component": "Gauge", "equals": 1}})",
       "/steps/0/expect: the \"field\" expectation needs \"name\": a string"},
      {R"({"at": 0, "expect": {"active": "Panel", "iss": false}})",
       "/steps/0/expect/iss: is not a member of the \"active\" expectation (active, is)"},
      {R"({"at": 0, "expect": {"active": "Panel"}, "comment": "x"})",
       "/steps/0/comment: is not a member of an expectation step (at, frame, expect)"},
      {R"({"at": 0, "expect": {"lgo": "hello"}})",
       "/steps/0/expect: states no known expectation (log, active, field, enabled, scene, "
       "activeScene, setting, running)"},
      {R"({"at": 0, "do": "say", "text": ["hello"]})",
       "/steps/0/text: expects a string, not an array"},
      {R"({"at": 0, "do": "say", "txt": "hello"})",
       "/steps/0/txt: is not a member of the \"say\" input (at, frame, do, text)"},
      {R"({"at": 0, "do": "fly"})", "/steps/0/do: there is no input 'fly' (count, peek, say)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // With a single step at time 0, the played failure has the constant prefix "step 1 (at 0 s)",
    // and the rest must equal the validation fault word for word.
    const std::string tour = std::string(R"({"steps": [)") + c.step + "]}";
    // Comparing with a one-element vector also proves that a broken step yields no follow-up
    // faults.
    EXPECT_EQ(validated(tour.c_str()), std::vector<std::string>{c.fault});
    EXPECT_EQ(play(tour.c_str()), std::string("tour 'inline' step 1 (at 0 s): ") + c.fault);
  }
}

TEST_F(TourTest, AStepWhoseCodeThrowsFailsWithItsNumberAndWhatWentWrong) {
  // Both steps pass validation because their shapes permit them; the errors lie in the step code,
  // which validate does not run.
  EXPECT_EQ(
      validated(R"({"steps": [{"at": 0, "do": "count", "n": "four"}, {"at": 0, "do": "peek"}]})"),
      std::vector<std::string>{});
  struct Throwing {
    const char* tour;
    const char* failure;
  };
  // The JSON library begins its exception texts with a bracketed id, which is absent from the
  // expected failure. An undeclared read is reported with its own message, without the "could not
  // be performed" lead-in.
  const Throwing cases[] = {
      {R"({"steps": [{"at": 0, "do": "say"}, {"frame": 2, "do": "count", "n": "four"}]})",
       "tour 'inline' step 2 (frame 2): the step could not be performed: type must be number, but "
       "is string"},
      {R"({"steps": [{"at": 0.1, "do": "peek"}]})",
       "tour 'inline' step 1 (at 0.1 s): the \"peek\" input reads \"secret\", which its shape "
       "does not declare"},
  };
  for (const Throwing& c : cases) {
    SCOPED_TRACE(c.tour);
    EXPECT_EQ(play(c.tour), c.failure);
  }
  // The same input with a real number passes, so the failure above comes from the value and not
  // from the step.
  EXPECT_EQ(play(R"({"steps": [{"at": 0, "do": "count", "n": 4}]})"), "");
}

// A step that did not come from Tour::parse has skipped the check for "do" or "expect". Both
// validate and beforeFrame must therefore make that check themselves and give the same text.
TEST_F(TourTest, AStepMadeByHandWithoutItsInputIsRefusedUnread) {
  Tour tour;
  tour.name = "byhand";
  tour.steps.push_back({0, 0.0, std::nullopt,
                        std::make_shared<const nlohmann::json>(nlohmann::json{{"target", "x"}}),
                        false});
  Engine run(configFor(source, {"intro"}));
  TourPlayer player(run, std::move(tour));
  addSteps(player);
  player.setNarrator([](const std::string&) {});
  DataFaults faults("tour.json");
  EXPECT_FALSE(player.validate(faults));
  // Has to be an ASSERT, since the next line indexes the first fault and would read past the end
  // of an empty list.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults.all()[0].path, "/steps/0");
  // A step at time 0 is due before the first frame, so the failure appears without a single engine
  // step.
  EXPECT_FALSE(player.beforeFrame());
  EXPECT_EQ(player.failure(),
            "tour 'byhand' step 1 (at 0 s): /steps/0: a step has either \"do\" (an input) or "
            "\"expect\" (an expectation)");
}

TEST_F(TourTest, SettingsAreSeededBeforeTheRun) {
  Tour tour;
  DataFaults faults("tour.json");
  ASSERT_TRUE(Tour::parse(nlohmann::json::parse(R"({"settings": {
      "DONT_PLAY_INTRO": 1, "volume": 0.5, "langue": "ar"}, "steps": []})"),
                          "seeded", tour, faults));
  // Checked here because the tour is moved into the player below.
  ASSERT_EQ(tour.settings.size(), 3u);
  Engine run(configFor(source, {"intro"}));
  // A stored 7 that turns into 1 proves that seeding overwrites existing values instead of filling
  // gaps.
  ASSERT_TRUE(run.settings().setInt("DONT_PLAY_INTRO", 7));  // left by an earlier run
  TourPlayer player(run, std::move(tour));
  // The JSON type picks the kind of setting: 1 is read back as an int, 0.5 as a float and "ar" as
  // a string.
  ASSERT_TRUE(player.seedSettings());
  EXPECT_EQ(run.settings().getInt("DONT_PLAY_INTRO"), 1);
  EXPECT_FLOAT_EQ(run.settings().getFloat("volume"), 0.5f);
  EXPECT_EQ(run.settings().getString("langue"), "ar");
}

TEST(TourParse, SettingsTakeWholeNumbersNumbersAndTexts) {
  struct Case {
    const char* settings;
    const char* fault;
  };
  // The two large numbers guard against silent narrowing: cut to 32 bits, 4294967296 would become
  // 0 and 18446744073709551615 would become -1.
  const Case cases[] = {
      {R"([1])",
       "tours/bad.json: /settings: expects an object of keys and their values, not an "
       "array"},
      {R"({"k": true})",
       "tours/bad.json: /settings/k: expects a whole number, a number or a "
       "text, not a bool"},
      {R"({"k": {"a": 1}})",
       "tours/bad.json: /settings/k: expects a whole number, a number or "
       "a text, not an object"},
      {R"({"k": 4294967296})",
       "tours/bad.json: /settings/k: expects a whole number from -2147483648 to 2147483647, not "
       "4294967296"},
      {R"({"k": 18446744073709551615})",
       "tours/bad.json: /settings/k: expects a whole number from -2147483648 to 2147483647, not "
       "18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Tour tour;
    DataFaults faults("tours/bad.json");
    // The step is well formed, as parsing does not know which inputs exist, so the single fault
    // must come from the settings.
    const std::string text =
        std::string(R"({"settings": )") + c.settings + R"(, "steps": [{"at": 1, "do": "x"}]})";
    EXPECT_FALSE(Tour::parse(nlohmann::json::parse(text), "bad", tour, faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.all()[0].text(), c.fault);
    // A failed parse hands over nothing, not even the good step, so a caller cannot play half a
    // tour.
    EXPECT_TRUE(tour.settings.empty());
    EXPECT_TRUE(tour.steps.empty());
  }
}

TEST(TourParse, FaultsCarryTheirJsonPath) {
  Tour tour;
  DataFaults faults("tours/bad.json");
  // Parsing carries on after a bad step and reports the faults in step order. The empty "expect"
  // in the first step adds no fault here, because what an expectation contains is checked by
  // validate.
  EXPECT_FALSE(Tour::parse(nlohmann::json::parse(R"({"steps": [
      {"at": -1, "expect": {}},
      {"at": 1, "frame": 2, "do": "x"},
      {"at": 1}
  ]})"),
                           "bad", tour, faults));
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults.all()[0].text(),
            "tours/bad.json: /steps/0/at: expects a time in seconds, not a whole number");
  EXPECT_EQ(faults.all()[1].text(),
            "tours/bad.json: /steps/1: a step happens \"at\" a time or on a \"frame\", not both");
  EXPECT_EQ(faults.all()[2].text(),
            "tours/bad.json: /steps/2: a step has either \"do\" (an input) or \"expect\" (an "
            "expectation)");
  EXPECT_TRUE(tour.steps.empty());
}

TEST(TourParse, ATourHasOnlyItsOwnMembers) {
  struct Case {
    const char* tour;
    const char* fault;
  };
  // An unknown member is a fault and not ignored; otherwise the misspelt "setings" would drop its
  // values unnoticed.
  const Case cases[] = {
      {R"({"name": "t", "setings": {"k": 1}, "steps": []})",
       "tours/bad.json: /setings: is not a member of a tour (name, steps, settings, failure)"},
      {R"({"name": 7, "steps": []})",
       "tours/bad.json: /name: expects a string, not a whole number"},
      {R"({"failure": ["x"], "steps": []})",
       "tours/bad.json: /failure: expects a string, not an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tour);
    Tour tour;
    DataFaults faults("tours/bad.json");
    EXPECT_FALSE(Tour::parse(nlohmann::json::parse(c.tour), "bad", tour, faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.all()[0].text(), c.fault);
  }
  // The accepted counterpart. The name in the JSON wins over the one passed to parse, which serves
  // when the JSON has none, as with 'inline' in the failures above.
  Tour tour;
  DataFaults faults("tours/fine.json");
  EXPECT_TRUE(Tour::parse(nlohmann::json::parse(R"({"name": "n", "failure": "why", "steps": []})"),
                          "fine", tour, faults));
  EXPECT_EQ(tour.name, "n");
}

}  // namespace
}  // namespace platform::test

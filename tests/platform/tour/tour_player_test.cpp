#include <nlohmann/json.hpp>

#include "platform/tour/TourPlayer.h"

#include "platform/core/registry/TypeBuilder.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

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
  TourTest() {
    source.add("intro", [](Scene& s) {
      s.createObject("Panel").addComponent<Gauge>();
      s.createObject("Hidden").setActive(false);
    });
  }

  // Plays a tour written inline on a fresh engine; returns the failure, empty when it passed.
  std::string play(const char* text, int maxFrames = 600) {
    Engine run(configFor(source, {"intro"}));
    run.registry().add<Gauge>();
    Tour tour;
    DataFaults faults("tour.json");
    EXPECT_TRUE(Tour::parse(nlohmann::json::parse(text), "inline", tour, faults));
    TourPlayer player(run, std::move(tour));
    player.addAction("say", StepShape().optional("text", MemberKind::text()),
                     [](const StepMembers& step, TourPlayer& p) {
                       p.engine().log().info(step.text("text"));
                       return Status::ok();
                     });
    run.scenes().loadScene(0);
    for (int i = 0; i < maxFrames && run.isRunning(); ++i) {
      if (!player.beforeFrame()) return player.failure();
      if (player.finished()) return {};
      run.step();
    }
    return player.finished() ? "" : "unfinished";
  }
};

TEST_F(TourTest, APassingTourChecksLogsObjectsFieldsAndScenes) {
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
       "tour 'inline' step 1 (at 0 s): /steps/0/do: there is no input 'fly' (say)"},
      {R"({"steps": [{"at": 1, "expect": {"activeScene": "hub"}}]})",
       "tour 'inline' step 1 (at 1 s): expected the active scene to be 'hub', but it is 'intro'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tour);
    EXPECT_EQ(play(c.tour), c.failure);
  }
}

TEST_F(TourTest, SettingsAreSeededBeforeTheRun) {
  Tour tour;
  DataFaults faults("tour.json");
  ASSERT_TRUE(Tour::parse(nlohmann::json::parse(R"({"settings": {
      "DONT_PLAY_INTRO": 1, "volume": 0.5, "langue": "ar"}, "steps": []})"),
                          "seeded", tour, faults));
  ASSERT_EQ(tour.settings.size(), 3u);
  Engine run(configFor(source, {"intro"}));
  ASSERT_TRUE(run.settings().setInt("DONT_PLAY_INTRO", 7));  // left by an earlier run
  TourPlayer player(run, std::move(tour));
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
    const std::string text =
        std::string(R"({"settings": )") + c.settings + R"(, "steps": [{"at": 1, "do": "x"}]})";
    EXPECT_FALSE(Tour::parse(nlohmann::json::parse(text), "bad", tour, faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.all()[0].text(), c.fault);
    EXPECT_TRUE(tour.settings.empty());
    EXPECT_TRUE(tour.steps.empty());
  }
}

TEST(TourParse, FaultsCarryTheirJsonPath) {
  Tour tour;
  DataFaults faults("tours/bad.json");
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

}  // namespace
}  // namespace platform::test

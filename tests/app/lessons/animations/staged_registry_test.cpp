/*
 * Holds the registration of the staged animation members to a written table, so a renamed,
 * reordered or re-flagged field, or an added or dropped operation, fails here. The tests look
 * types up by name in the engine's registry and make instances through it to read their starting
 * values. They rely on the members being registered before a test body runs, because the first two
 * never install anything themselves. The last one installs again on purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lessons/animations/InstallAnimations.h"
#include "tests/app/lessons/animations/StagedFixture.h"

namespace app::test {
namespace {

// What scene data sees of each member: its fields in declaration order (code-only ones
// marked), and the operations bindings and animation events may call.
struct Registered {
  const char* type;
  std::vector<std::string> fields;
  std::vector<std::string> codeOnly;
  std::vector<std::string> operations;
};

// Adds nothing to the fixture; it only gives these tests their own suite name.
class StagedRegistryTest : public StagedTest {};

TEST_F(StagedRegistryTest, EveryMemberShowsItsFieldsInOrderAndItsOperations) {
  const Registered table[] = {
      {"ANimationStart",
       {"devision_cellulaire", "devision", "Buttons", "TargetButton", "Started"},
       {"TargetButton", "Started"},
       {"StartAnimation", "Alert"}},
      {"State", {"script"}, {}, {"Alert"}},
      {"AnimControl", {"slider", "animator"}, {"animator"}, {}},
      {"Animate_Cardio",
       {"Cardio_Animator", "button", "normal", "playing", "reverse", "FirsTime", "Started"},
       {"reverse", "FirsTime", "Started"},
       {"Animate", "Alert"}},
      {"Animate_betterFly",
       {"BetterFly_Animator", "button", "reverse", "Started", "Transparent", "Opaque", "Worm"},
       {"reverse", "Started"},
       {"Animate", "Alert"}},
      {"Animate_eye",
       {"BetterFly_Animator", "button", "reverse", "Started", "i"},
       {"reverse", "Started", "i"},
       {"Animate", "Alert"}},
      {"Cycle",
       {"Water_Animator", "button", "Rain", "pRain", "started"},
       {"pRain", "started"},
       {"StartAnimate", "Alert"}},
      {"stomachPLay", {"Stomach_Animator", "button"}, {}, {"StartAnimate", "Alert"}},
      {"WaterDam",
       {"Stomach_Animator", "button", "audioSource", "open_loop", "close", "VoixOff", "started",
        "Open"},
       {"started", "Open"},
       {"StartAnimate", "Alert", "Ended", "Close", "StopVoice", "ResetVolume"}},
      {"ZahraScript", {"PauseAnimator", "button", "started"}, {"started"}, {"StartAnimate"}},
      {"batterfly", {"AnimatorStat", "animator", "playButton"}, {"AnimatorStat"}, {"Animate"}},
      {"PlayPause", {"PauseAnimator", "button"}, {}, {"StartAnimate", "EndReached"}},
      {"eclipse", {"PauseAnimator", "button", "lunaire", "Solaire"}, {}, {"StartAnimate", "Alert"}},
      {"fecondation",
       {"PauseAnimator", "button", "one", "two", "three", "four", "five"},
       {},
       {"StartAnimate", "Alert"}},
      {"glissement", {"PauseAnimator", "button"}, {}, {"StartAnimate", "Alert"}},
      {"SVolcane", {"VolcanoM", "mainSlider", "smoke", "Volcano", "VolcanoSound"}, {}, {}},
  };
  // ASSERT_NE stops the whole test at the first type that is not found, since the pointer is read
  // right after; the EXPECT checks let the remaining rows run.
  for (const Registered& r : table) {
    SCOPED_TRACE(r.type);
    const platform::TypeInfo* type = engine.registry().find(r.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    std::vector<std::string> codeOnly;
    for (const auto& f : type->fields) {
      fields.push_back(f.name);
      if (f.access == platform::FieldAccess::Code) codeOnly.push_back(f.name);
    }
    EXPECT_EQ(fields, r.fields);
    EXPECT_EQ(codeOnly, r.codeOnly);
    // The lookups prove that each listed name exists, and the size check below then leaves no room
    // for an extra one. Operation order is not compared, unlike the order of fields.
    for (const std::string& op : r.operations) EXPECT_NE(type->operation(op), nullptr) << op;
    EXPECT_EQ(type->operations.size(), r.operations.size());
  }
}

TEST_F(StagedRegistryTest, CodeOnlyFieldsAreRefusedFromSceneDataAndStartAsGiven) {
  auto made = engine.registry().create("Animate_Cardio");
  ASSERT_NE(made, nullptr);
  // The refusal has to leave the field alone too: the write offers true, and Started is still
  // expected to read false below.
  EXPECT_FALSE(engine.registry().setFieldFromData(*made, "Started", platform::Value(true)));
  EXPECT_TRUE(code<bool>(*made, "FirsTime"));
  EXPECT_FALSE(code<bool>(*made, "Started"));
  EXPECT_FALSE(code<bool>(*made, "reverse"));
  auto eye = engine.registry().create("Animate_eye");
  EXPECT_EQ(code<int>(*eye, "i"), 0);
}

TEST_F(StagedRegistryTest, InstallingTwiceChangesNothing) {
  // Counted after the fixture's own installation, so a second pass that appended types would raise
  // the number.
  const std::size_t before = engine.registry().types().size();
  installAnimations(engine);
  EXPECT_EQ(engine.registry().types().size(), before);
}

}  // namespace
}  // namespace app::test

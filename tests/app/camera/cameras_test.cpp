// What installCameras registers: the four types under the names scene data uses, their
// fields in declaration order with the code's own fields closed to data, and the strategy
// assets' defaults as data reads them.
#include <string>
#include <vector>

#include "app/camera/CamController.h"
#include "app/camera/GravityCamera.h"
#include "tests/app/camera/CameraFixture.h"

namespace app::test {
namespace {

using CamerasTest = CameraEngineTest;

// Checks what scene data can see of the camera types after installCameras has run in the fixture's
// constructor. The registry is asked for each type by name, its field list is compared in order,
// and an asset made through the registry is then filled from a data record. Fields marked as
// code-only must be listed but refuse to be set from data.
std::vector<std::string> fieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const auto& f : type.fields) names.push_back(f.name);
  return names;
}

TEST_F(CamerasTest, RegistersEachTypeWithItsFieldsInOrder) {
  struct Case {
    std::string type;
    std::vector<std::string> fields;
    std::vector<std::string> codeOnly;
  };
  const std::vector<Case> cases{
      {"MobileCamera", {"Camera", "PanSpeed", "ZoomSpeed", "Moving"}, {"Moving"}},
      {"DesktopCamera", {"Camera"}, {}},
      {"CamController",
       {"MainCamera", "PortalCameras", "DesktopCamera", "MobileCamera", "PreviousPosition",
        "CameraIndex", "AllCameras"},
       {"PreviousPosition", "CameraIndex", "AllCameras"}},
      {"GravityCamera",
       {"target", "centerOffset", "horizontalRange", "verticalRange", "filterWindowSize",
        "initialPosition", "initialRotation", "filter"},
       {"initialPosition", "initialRotation", "filter"}},
  };
  // The field lists below would show doubled entries if the second call added to them.
  installCameras(engine);  // a second call changes nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = engine.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(fieldNames(*type), c.fields);
    for (const auto& f : type->fields) {
      // This checks both ways: a listed field must have Code access, and a field that is not
      // listed must not.
      const bool code = std::find(c.codeOnly.begin(), c.codeOnly.end(), f.name) != c.codeOnly.end();
      EXPECT_EQ(f.access == FieldAccess::Code, code) << f.name;
    }
  }
  // Components are made through create, strategy assets through createAsset.
  EXPECT_TRUE(engine.registry().find("CamController")->create);
  EXPECT_TRUE(engine.registry().find("MobileCamera")->createAsset);
}

TEST_F(CamerasTest, StrategyAssetsReadTheirSpeedsFromData) {
  auto asset = engine.registry().find("MobileCamera")->createAsset();
  auto& mobile = dynamic_cast<MobileCamera&>(*asset);
  EXPECT_EQ(mobile.PanSpeed, 1.0f);
  EXPECT_EQ(mobile.ZoomSpeed, 1.0f);
  EXPECT_FALSE(mobile.Moving);

  // LookSpeed is given as an integer on purpose: it must read back as the float 3.0.
  const Value speeds(Value::Record{{"MoveSpeed", Value(2.5f)}, {"LookSpeed", Value(3)}});
  ASSERT_TRUE(engine.registry().setFieldFromData(mobile, "Camera", speeds));
  EXPECT_EQ(mobile.Camera.MoveSpeed, 2.5f);
  EXPECT_EQ(mobile.Camera.LookSpeed, 3.0f);
  // Moving is run-time state, so the registry turns the write down and returns false.
  EXPECT_FALSE(engine.registry().setFieldFromData(mobile, "Moving", Value(true)));
}

TEST_F(CamerasTest, GravityDefaults) {
  GravityCamera g;
  EXPECT_EQ(g.horizontalRange, 60.0f);
  EXPECT_EQ(g.verticalRange, 30.0f);
  EXPECT_EQ(g.filterWindowSize, 5);
  EXPECT_EQ(g.centerOffset, kVec3Zero);
}

}  // namespace
}  // namespace app::test

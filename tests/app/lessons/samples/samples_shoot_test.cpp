#include <gtest/gtest.h>

#include <vector>

#include "app/lessons/samples/Shoot.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Vec2;
using platform::Vec3;

// The main camera at z = -10 looks at a 2 x 2 x 2 wall at the origin; the mark template
// is a child of an inactive shelf.
class ShootTest : public GuideTest {
 protected:
  ShootTest() {
    platform::SceneObject& camera = object("Main Camera");
    camera.setTag(platform::Camera::kMainCameraTag);
    camera.transform().setPosition(Vec3(0.0f, 0.0f, -10.0f));
    camera.addComponent<platform::Camera>();
    platform::SceneObject& wall = object("Wall");
    wall.addComponent<platform::BoxCollider>().setSize(Vec3(2.0f));
    platform::SceneObject& shelf = object("Shelf");
    mark = &object("Mark", &shelf.transform());
    shelf.setActive(false);
    mark->setActive(true);
    shoot = &object("Gun").addComponent<Shoot>();
    shoot->bulletHole = platform::Ref<platform::SceneObject>(mark);
    shoot->shootDistance = 20.0f;
    engine.step();
  }

  // A click of the left button at a screen point, one frame pressed, one released.
  void clickAt(Vec2 screen) {
    device().moveMouse(screen);
    device().pressMouse(0);
    engine.step();
    device().releaseMouse(0);
    engine.step();
  }
  std::vector<platform::SceneObject*> marks() const {
    std::vector<platform::SceneObject*> out;
    for (platform::SceneObject* root : scene->rootObjects()) {
      if (root->name().starts_with("Mark")) out.push_back(root);  // the template is no root
    }
    return out;
  }

  platform::SceneObject* mark = nullptr;
  Shoot* shoot = nullptr;
};

TEST_F(ShootTest, AReleaseOverTheWallLeavesAMarkJustOffItsSurface) {
  EXPECT_EQ(fieldsOf("Shoot"), (std::vector<std::string>{"bulletHole", "shootDistance"}));
  clickAt(Vec2(640.0f, 360.0f));
  const auto made = marks();
  ASSERT_EQ(made.size(), 1u);
  platform::SceneObject& hole = *made[0];
  EXPECT_EQ(hole.parent(), nullptr);
  EXPECT_TRUE(hole.activeInHierarchy());
  // The wall's face is at z = -1, its normal (0, 0, -1).
  expectNear(hole.transform().position(), Vec3(-0.02f, 0.02f, -1.03f));
  expectNear(hole.transform().up(), Vec3(0.0f, 0.0f, -1.0f));

  clickAt(Vec2(650.0f, 370.0f));
  EXPECT_EQ(marks().size(), 2u);  // marks are never removed
}

TEST_F(ShootTest, NothingIsMadeWithoutAHitOrARelease) {
  struct Case {
    const char* name;
    float distance;
    Vec2 screen;
  };
  const std::vector<Case> cases{{"the wall beyond the ray's reach", 8.0f, {640.0f, 360.0f}},
                                {"nothing under the pointer", 20.0f, {10.0f, 10.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shoot->shootDistance = c.distance;
    clickAt(c.screen);
    EXPECT_TRUE(marks().empty());
  }
  // Pressed and held over the wall: nothing until it is released.
  shoot->shootDistance = 20.0f;
  device().moveMouse(Vec2(640.0f, 360.0f));
  device().pressMouse(0);
  for (int i = 0; i < 5; ++i) engine.step();
  EXPECT_TRUE(marks().empty());
  // The right button does not shoot.
  device().releaseMouse(0);
  engine.step();
  device().pressMouse(1);
  engine.step();
  device().releaseMouse(1);
  engine.step();
  EXPECT_EQ(marks().size(), 1u);
}

TEST_F(ShootTest, WithoutATemplateOrAMainCameraNothingHappens) {
  shoot->bulletHole.reset();
  clickAt(Vec2(640.0f, 360.0f));
  EXPECT_TRUE(marks().empty());
  shoot->bulletHole = platform::Ref<platform::SceneObject>(mark);
  scene->find("Main Camera")->setTag("Untagged");
  clickAt(Vec2(640.0f, 360.0f));
  EXPECT_TRUE(marks().empty());
}

}  // namespace
}  // namespace app::test

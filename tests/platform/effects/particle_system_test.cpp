#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/InstallEffects.h"
#include "platform/effects/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

// A rain of three systems: the root, a child and a grandchild, none playing on awake.
class ParticleTest : public EngineTest {
 protected:
  ParticleTest() {
    installEffects(engine);
    Scene& scene = open("lesson", LoadSceneMode::Additive);
    SceneObject& rootObject = scene.createObject("Rain");
    SceneObject& childObject = scene.createObject("Drops", &rootObject.transform());
    SceneObject& grandchildObject = scene.createObject("Splash", &childObject.transform());
    root = &make(rootObject);
    child = &make(childObject);
    grandchild = &make(grandchildObject);
  }
  ParticleSystem& make(SceneObject& object) {
    auto made = makeComponent<ParticleSystem>();
    made->setPlayOnAwake(false);
    made->setEmissionRate(10);
    return static_cast<ParticleSystem&>(object.addComponent(std::move(made)));
  }
  std::vector<bool> playing() const {
    return {root->isPlaying(), child->isPlaying(), grandchild->isPlaying()};
  }

 public:  // the table's actions reach them through the fixture
  ParticleSystem* root = nullptr;
  ParticleSystem* child = nullptr;
  ParticleSystem* grandchild = nullptr;
};

TEST_F(ParticleTest, PlayStopAndClearReachChildSystems) {
  struct Case {
    const char* name;
    std::function<void(ParticleTest&)> act;
    std::vector<bool> playing;
  };
  const std::vector<Case> cases = {
      {"play on the root plays all", [](ParticleTest& t) { t.root->play(); }, {true, true, true}},
      {"play without children plays one",
       [](ParticleTest& t) { t.root->play(false); },
       {true, false, false}},
      {"play on a child reaches down only",
       [](ParticleTest& t) { t.child->play(); },
       {false, true, true}},
      {"stop on the root stops all",
       [](ParticleTest& t) {
         t.root->play();
         t.root->stop();
       },
       {false, false, false}},
      {"stop without children stops one",
       [](ParticleTest& t) {
         t.root->play();
         t.root->stop(false);
       },
       {false, true, true}},
      {"inactive children are reached too",
       [](ParticleTest& t) {
         t.child->sceneObject().setActive(false);
         t.root->play();
       },
       {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root->stop();
    child->sceneObject().setActive(true);
    c.act(*this);
    EXPECT_EQ(playing(), c.playing);
  }
}

TEST_F(ParticleTest, EmitsWhilePlayingAndClearEmptiesTheTree) {
  root->play();
  for (int i = 0; i < 5; ++i) engine.step(0.25f);  // 1.25 s at 10 per second
  EXPECT_EQ(root->particleCount(), 12u);
  EXPECT_EQ(grandchild->particleCount(), 12u);
  root->stop();
  engine.step(1.0f);
  EXPECT_EQ(root->particleCount(), 12u);  // stopping keeps what was emitted
  child->clear(false);
  EXPECT_EQ(child->particleCount(), 0u);
  EXPECT_EQ(grandchild->particleCount(), 12u);
  root->clear();
  EXPECT_EQ(root->particleCount(), 0u);
  EXPECT_EQ(grandchild->particleCount(), 0u);
}

TEST_F(ParticleTest, InactiveSystemEmitsNothing) {
  root->play();
  child->sceneObject().setActive(false);
  engine.step(1.0f);
  EXPECT_EQ(root->particleCount(), 10u);
  EXPECT_EQ(child->particleCount(), 0u);
  EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleTest, RegisteredOperationsActOnChildren) {
  const Registry& r = engine.registry();
  const TypeInfo* type = r.find("ParticleSystem");
  ASSERT_NE(type, nullptr);
  ASSERT_TRUE(r.call(*root, "Play").isOk());
  EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
  ASSERT_TRUE(r.call(*root, "Stop").isOk());
  EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
  ASSERT_TRUE(r.setFieldFromData(*root, "emissionRate", Value(-5)).isOk());
  EXPECT_EQ(root->emissionRate(), 0.0f);
}

}  // namespace
}  // namespace platform::test

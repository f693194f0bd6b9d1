/*
 * Tests the particle component inside a running engine: how play, stop and clear pass down a tree
 * of systems, how the registry reads and sets its fields, and what cameras draw of its particles.
 * The fixture builds the tree in one additive scene; tests change a system and then step the
 * engine, since emission, ageing and drawing happen during a step. particleCount is the number
 * emitted since the last clear and aliveCount the number still live, so the two part once
 * particles die or the pool is full. Drawing is checked through the render recorder, which gives
 * the recorded frame of a camera.
 */
#include "platform/core/registry/TypeBuilder.h"
#include "platform/effects/InstallEffects.h"
#include "platform/effects/ParticleResources.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

// A rain of three systems: the root, a child and a grandchild, none playing on awake.
class ParticleTest : public EngineTest {
 protected:
  ParticleTest() {
    // Done before the scene is built, so the effects module is in place when the first system is
    // added; later tests look up its ParticleResources service and its registered type.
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
    // Set before the component joins its object, so being added cannot start it.
    made->setPlayOnAwake(false);
    made->setEmissionRate(10);
    // Ownership of the component moves to the object here, so the fixture keeps plain references
    // to what addComponent returns.
    return static_cast<ParticleSystem&>(object.addComponent(std::move(made)));
  }
  // The order is root, child, grandchild, matching the flag lists in the tables.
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
  // play and stop take in the whole subtree by default, and false limits them to the one system.
  // They reach down and not up, so playing the child leaves the root stopped.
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
         // All are started first, as a stop on idle systems would pass without doing anything.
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
         // Playing is a flag kept apart from the object's active state, so the call sets it on the
         // inactive child and on the grandchild below it.
         t.child->sceneObject().setActive(false);
         t.root->play();
       },
       {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one tree, so each starts with all stopped and the child active. Without this
    // a case would inherit flags from the one before: playing the child would still find the root
    // playing.
    root->stop();
    child->sceneObject().setActive(true);
    c.act(*this);
    EXPECT_EQ(playing(), c.playing);
  }
}

TEST_F(ParticleTest, EmitsWhilePlayingAndClearEmptiesTheTree) {
  root->play();
  for (int i = 0; i < 5; ++i) engine.step(0.25f);  // 1.25 s at 10 per second
  // 10 a second for 1.25 s is 12.5 births, and the unfinished one is not counted.
  EXPECT_EQ(root->particleCount(), 12u);
  EXPECT_EQ(grandchild->particleCount(), 12u);
  root->stop();
  engine.step(1.0f);
  EXPECT_EQ(root->particleCount(), 12u);  // stopping keeps what was emitted
  // The false keeps the clear to the child, so the grandchild's count stands until the root clears
  // the whole tree.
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
  // The root emits its 10 in this second. The inactive child emits nothing, though its playing
  // flag stays set.
  engine.step(1.0f);
  EXPECT_EQ(root->particleCount(), 10u);
  EXPECT_EQ(child->particleCount(), 0u);
  EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleTest, RegisteredOperationsActOnChildren) {
  const Registry& r = engine.registry();
  const TypeInfo* type = r.find("ParticleSystem");
  ASSERT_NE(type, nullptr);
  // Called by name without arguments, the operation must act as play() does with its default,
  // which takes in the children.
  ASSERT_TRUE(r.call(*root, "Play").isOk());
  EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
  ASSERT_TRUE(r.call(*root, "Stop").isOk());
  EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
  // A negative rate is not refused: the call succeeds and 0 is stored.
  ASSERT_TRUE(r.setFieldFromData(*root, "emissionRate", Value(-5)).isOk());
  EXPECT_EQ(root->emissionRate(), 0.0f);
}

// Settings whose births fall on exact binary times at a quarter-second frame: every 1/8 s.
ParticleSettings eightASecond(float lifetime) {
  ParticleSettings s;
  s.emissionRate = 8;
  s.startLifetime = lifetime;
  // No speed and a point shape keep each particle on its emitter, so places in the draw tests come
  // from the emitter alone.
  s.startSpeed = 0;
  s.shape.shape = ParticleShape::Point;
  return s;
}

TEST_F(ParticleTest, StopLetsTheParticlesAgeOutAndClearRemovesThem) {
  root->setSettings(eightASecond(1));
  root->play(false);
  // Births fall from 0.125 s to 1.0 s. The oldest is 0.875 s old at the end, so all 8 are alive.
  for (int i = 0; i < 4; ++i) engine.step(0.25f);
  EXPECT_EQ(root->aliveCount(), 8u);
  root->stop(false);
  // The clock goes on to 1.5 s. The births up to 0.5 s are then at least 1 s old and die, the last
  // of them exactly on its lifetime, which leaves the 4 from 0.625 s to 1.0 s.
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_EQ(root->aliveCount(), 4u) << "the births of the first half second have died";
  EXPECT_EQ(root->particleCount(), 8u) << "and nothing new was emitted";
  root->clear(false);
  EXPECT_EQ(root->aliveCount(), 0u);
  EXPECT_EQ(root->particleCount(), 0u);
  root->play(false);
  // 2 births in 0.25 s is what a fresh system gives, so the clear left nothing over.
  engine.step(0.25f);
  EXPECT_EQ(root->aliveCount(), 2u) << "playing again after a clear";
}

TEST_F(ParticleTest, AFrameOfNoGameTimeHoldsTheParticlesWhereTheyAre) {
  ParticleSettings s = eightASecond(1);
  // With a speed, the first particle has already moved 0.25 when its frame ends, so an unwanted
  // advance would show in positions as well as in ages.
  s.startSpeed = 2;
  root->setSettings(s);
  root->play(false);
  engine.step(0.25f);
  const std::vector<Particle> before(root->particles().begin(), root->particles().end());
  ASSERT_EQ(before.size(), 2u);
  // The system is still playing, so these steps also show that no time brings no births.
  for (int i = 0; i < 3; ++i) engine.step(0.0f);
  ASSERT_EQ(root->aliveCount(), 2u);
  EXPECT_EQ(root->particleCount(), 2u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(root->particles()[i].position, before[i].position);
    EXPECT_EQ(root->particles()[i].age, before[i].age);
  }
}

// Each camera that sees the system's layer draws its particles: one instanced draw of the
// quad, one instance per live particle, with the built-in particle material.
TEST_F(ParticleTest, CamerasThatSeeTheLayerDrawOneInstancePerLiveParticle) {
  RenderSystem& render = *engine.service<RenderSystem>();
  Scene& scene = *engine.scenes().findByName("lesson");
  Camera& seesAll = scene.createObject("Camera").addComponent<Camera>();
  Camera& seesOther = scene.createObject("Other").addComponent<Camera>();
  // A culling mask has one bit for each layer. This one has bit 3 alone, so a system on layer 5 is
  // left out.
  seesOther.setCullingMask(1u << 3);
  root->sceneObject().setLayer(5);
  root->setSettings(eightASecond(10));
  root->play(false);
  engine.step(0.25f);
  engine.step(0.25f);
  ASSERT_EQ(root->aliveCount(), 4u);

  const RecordedCameraFrame* frame = render.recorder().frameOf(seesAll);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->instancedDrawCount(), 1);
  EXPECT_EQ(frame->instanceCount(), 4);
  const RecordedDraw& draw = frame->draws.at(0);
  EXPECT_EQ(draw.mesh.get(), render.primitive(PrimitiveType::Quad).get());
  // The system was given no material, so it draws with the default one held by ParticleResources.
  EXPECT_EQ(draw.material.get(), engine.service<ParticleResources>()->defaultMaterial().get());
  EXPECT_EQ(draw.material->shaderName(), kShaderParticle);
  EXPECT_EQ(draw.layer, 5);
  const RecordedCameraFrame* other = render.recorder().frameOf(seesOther);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->drawCount(), 0u) << "its mask leaves the layer out";

  // Local particles follow their emitter into the next frame's draw.
  root->stop(false);
  // Copied out before the next step, because draw refers into the frame recorded so far. The
  // system is stopped and lives last 10 s, so the first instance is the same particle in the next
  // frame.
  const Vec3 first(draw.matrix[3]);
  root->transform().setPosition(root->transform().position() + Vec3(0, 4, 0));
  engine.step(0.25f);
  // Asked for again after each step, so that the pointer is to the newest recording.
  frame = render.recorder().frameOf(seesAll);
  ASSERT_NE(frame, nullptr);
  EXPECT_NEAR(glm::length(Vec3(frame->draws.at(0).matrix[3]) - (first + Vec3(0, 4, 0))), 0.0f,
              1e-5f);

  root->sceneObject().setActive(false);
  engine.step(0.25f);
  frame = render.recorder().frameOf(seesAll);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->drawCount(), 0u) << "an inactive system draws nothing";
  root->sceneObject().setActive(true);

  // The object is active again and the system still stopped, so a missing draw now comes from
  // having no particles and not from the object's state.
  root->clear(false);
  engine.step(0.25f);
  frame = render.recorder().frameOf(seesAll);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->drawCount(), 0u) << "an empty system draws nothing";
}

TEST_F(ParticleTest, AMaterialThatCannotInstanceIsToldOnceAndDrawsNothing) {
  RenderSystem& render = *engine.service<RenderSystem>();
  Scene& scene = *engine.scenes().findByName("lesson");
  Camera& camera = scene.createObject("Camera").addComponent<Camera>();
  // An unlit material with instancing left off. The system draws its particles as instances, so it
  // cannot use this one until the flag is set.
  Material plain(*render.shaders().find(kShaderUnlit));
  plain.setName("Plain");
  root->setMaterial(Ref<Material>(plain));
  root->setSettings(eightASecond(10));
  root->play(false);
  // A system that did not remember having spoken would log the line once a frame, three times in
  // all.
  for (int i = 0; i < 3; ++i) engine.step(0.25f);
  EXPECT_EQ(render.recorder().frameOf(camera)->drawCount(), 0u);
  EXPECT_EQ(capture.count("particle system 'Rain': material 'Plain' does not allow instancing; "
                          "its particles are not drawn"),
            1u);

  // Allowed: drawn with it, each particle under a plain matrix (no colour in it).
  plain.setEnableInstancing(true);
  engine.step(0.25f);
  const RecordedCameraFrame* frame = render.recorder().frameOf(camera);
  ASSERT_EQ(frame->instancedDrawCount(), 1);
  EXPECT_EQ(frame->draws.at(0).material.get(), &plain);
  EXPECT_EQ(frame->draws.at(0).matrix[0].w, 0.0f);
  // A plain matrix keeps its real z axis in the third column. The emitter is neither turned nor
  // scaled, so that is the start size along z.
  EXPECT_EQ(frame->draws.at(0).matrix[2], Vec4(0, 0, root->settings().startSize, 0));
}

TEST_F(ParticleTest, SceneDataSetsTheSettings) {
  EXPECT_EQ(fieldsOf("ParticleSystem"),
            (std::vector<std::string>{"emissionRate", "playOnAwake", "maxParticles", "seed",
                                      "startLifetime", "startSpeed", "startSize", "endSize",
                                      "startColor", "endColor", "gravity", "shape", "radius",
                                      "angle", "boxSize", "simulationSpace", "material"}));
  const Registry& r = engine.registry();
  ParticleSystem& p = *root;
  // Until set, the end of a life looks like its start.
  ASSERT_TRUE(r.setFieldFromData(p, "startSize", Value(0.5f)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "startColor", Value(kColorRed)).isOk());
  Value end;
  // An unset end value reads back as the current start value, so reading the field does not tell
  // whether it was set.
  ASSERT_TRUE(r.getField(p, "endSize", end).isOk());
  EXPECT_EQ(end, Value(0.5f));
  ASSERT_TRUE(r.getField(p, "endColor", end).isOk());
  EXPECT_EQ(end, Value(kColorRed));

  ASSERT_TRUE(r.setFieldFromData(p, "maxParticles", Value(200)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "seed", Value(9)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "startLifetime", Value(3)).isOk());
  // A speed may be negative and is kept as given, unlike sizes and lifetimes, which stop at zero.
  ASSERT_TRUE(r.setFieldFromData(p, "startSpeed", Value(-1.5f)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "endSize", Value(2)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "endColor", Value(Color{0, 0, 0, 0})).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "gravity", Value(Vec3(0, -9.8f, 0))).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "shape", Value("Box")).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "radius", Value(0.1f)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "angle", Value(10)).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "boxSize", Value(Vec3(2, 0.1f, 1))).isOk());
  ASSERT_TRUE(r.setFieldFromData(p, "simulationSpace", Value("World")).isOk());
  // An unknown name fails and leaves the field as it was: Box and World are still found below.
  EXPECT_FALSE(r.setFieldFromData(p, "shape", Value("Donut")).isOk());
  EXPECT_FALSE(r.setFieldFromData(p, "simulationSpace", Value("Screen")).isOk());
  const ParticleSettings& s = p.settings();
  EXPECT_EQ(s.maxParticles, 200);
  EXPECT_EQ(s.seed, 9);
  EXPECT_EQ(s.startLifetime, 3.0f);
  EXPECT_EQ(s.startSpeed, -1.5f);
  EXPECT_EQ(s.startSize, 0.5f);
  EXPECT_EQ(s.finalSize(), 2.0f);
  EXPECT_EQ(s.startColor, kColorRed);
  EXPECT_EQ(s.finalColor(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(s.gravity, Vec3(0, -9.8f, 0));
  EXPECT_EQ(s.shape.shape, ParticleShape::Box);
  EXPECT_EQ(s.shape.radius, 0.1f);
  EXPECT_EQ(s.shape.angle, 10.0f);
  EXPECT_EQ(s.shape.boxSize, Vec3(2, 0.1f, 1));
  EXPECT_EQ(s.space, ParticleSpace::World);

  // A copy, as a prefab's clone is made, keeps the settings and starts stopped and empty.
  p.play(false);
  // The original gets live particles first; otherwise an empty copy would prove nothing about what
  // copying leaves behind.
  engine.step(0.25f);
  ASSERT_GT(p.aliveCount(), 0u);
  ParticleSystem copy(p);
  EXPECT_EQ(copy.settings().seed, 9);
  EXPECT_EQ(copy.settings().space, ParticleSpace::World);
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_EQ(copy.aliveCount(), 0u);
}

TEST_F(ParticleTest, SettingsOutOfRangeAreKeptSensible) {
  struct Case {
    const char* field;
    Value value;
    Value expected;
  };
  // Setting a number out of range succeeds and stores the nearest bound, so 400 degrees becomes
  // 180. Box edges are bounded one by one: (-1, 2, -3) becomes (0, 2, 0).
  const std::vector<Case> cases = {
      {"maxParticles", Value(-4), Value(0)},
      {"maxParticles", Value(5000), Value(ParticleSystem::kMaxParticles)},
      {"startLifetime", Value(-1), Value(0.0f)},
      {"startSize", Value(-1), Value(0.0f)},
      {"endSize", Value(-2), Value(0.0f)},
      {"radius", Value(-1), Value(0.0f)},
      {"angle", Value(-5), Value(0.0f)},
      {"angle", Value(400), Value(180.0f)},
      {"boxSize", Value(Vec3(-1, 2, -3)), Value(Vec3(0, 2, 0))},
  };
  const Registry& r = engine.registry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(r.setFieldFromData(*root, c.field, c.value).isOk());
    Value out;
    ASSERT_TRUE(r.getField(*root, c.field, out).isOk());
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(ParticleTest, ALowerBoundLetsTheLiveParticlesBeyondItGo) {
  root->setSettings(eightASecond(10));
  root->play(false);
  for (int i = 0; i < 4; ++i) engine.step(0.25f);
  ASSERT_EQ(root->aliveCount(), 8u);
  // setSettings takes a whole set, so the change starts from a copy of the current one and alters
  // the bound alone.
  ParticleSettings s = root->settings();
  s.maxParticles = 3;
  // The bound acts at once, without waiting for a step: 8 live particles become 3, and the run
  // goes on with its emitted count.
  root->setSettings(s);
  EXPECT_EQ(root->aliveCount(), 3u);
  // Two more births fall due in 0.25 s. The pool is full, so both are dropped, yet the count goes
  // from 8 to 10.
  engine.step(0.25f);
  EXPECT_EQ(root->aliveCount(), 3u);
  EXPECT_EQ(root->particleCount(), 10u) << "the dropped births still count as emitted";
}

}  // namespace
}  // namespace platform::test

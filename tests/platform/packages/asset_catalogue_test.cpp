/*
 * Checks how the asset catalogue turns templates into copies in the active scene. The fixture adds
 * a template with a child and two components; a request returns an unfinished operation, and a
 * later engine step makes the copy or marks the failure. Components write to a shared journal,
 * which shows what woke, started or resumed and in which order, while the captured log shows the
 * errors.
 */
#include <optional>
#include <string>

#include "PackagesFixture.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

// Unregistered, so a copy is made with its copy constructor and keeps the journal.
class Witness : public Component {
 public:
  // May stay null, in which case note() writes nothing.
  Journal* journal = nullptr;

  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void note(const std::string& what) {
    if (journal) journal->push_back(sceneObject().name() + ":" + what);
  }
};

// Registered: its copy shows that registered settings travel with the asset.
class Fuse : public Component {
 public:
  float seconds = 1;
  static void describe(TypeBuilder<Fuse>& t) {
    t.name("Fuse");
    t.field("seconds", &Fuse::seconds);
  }
};

// Creates its referenced asset when it starts and waits for it in a routine.
class Spawner : public Component {
 public:
  Journal* journal = nullptr;
  AssetReference explosion;
  std::optional<std::uint64_t> size;

  void start() override { startRoutine(spawn()); }
  // Notes a line before and after the wait, so the journal shows whether the routine went on. A
  // failed operation resumes it too, so succeeded() has to be asked before result() is used.
  Routine spawn() {
    AssetCatalogue* catalogue = service<AssetCatalogue>();
    // Held as a local across the wait, because the result and the error are read from it
    // afterwards.
    InstantiateOperationPtr op = catalogue->instantiateAsync(explosion, kVec3Zero, quatIdentity());
    size = catalogue->getDownloadSize(explosion);
    journal->push_back("requested");
    co_await op;
    journal->push_back(op->succeeded() ? "created " + op->result()->name()
                                       : "failed: " + op->error());
  }
  static void describe(TypeBuilder<Spawner>& t) {
    t.name("Spawner");
    t.field("explosion", &Spawner::explosion);
  }
};

class AssetCatalogueTest : public PackagesTest {
 protected:
  AssetCatalogueTest() {
    engine.registry().add<Fuse>();
    engine.registry().add<Spawner>();
    // The 2048 is the download size reported for this key; it is given here, not measured.
    SceneObject& root = *catalogue().addTemplate("effects/explosion", 2048);
    root.transform().setLocalScale({2, 2, 2});
    // The template has the journal too, so if it ever woke, an extra entry would break the exact
    // comparison in the copy test.
    root.addComponent<Witness>().journal = &journal;
    root.addComponent<Fuse>().seconds = 3;
    // Sits at local y = 1 under a root scaled by 2, so its place in a copy depends on both the
    // parent link and the scale.
    SceneObject& spark = root.scene().createObject("spark", &root.transform());
    spark.transform().setLocalPosition({0, 1, 0});
  }

  const AssetReference explosion{"effects/explosion"};
};

TEST_F(AssetCatalogueTest, CreatesACopyOnTheNextFrameWherePlacedWithNoParent) {
  Scene& lesson = open("lesson");
  // Starts from an empty journal, so the comparison at the end sees only what this copy wrote.
  journal.clear();
  const Vec3 where{1, 2, 3};
  const Quat turn = fromEuler({0, 90, 0});
  InstantiateOperationPtr op = catalogue().instantiateAsync(explosion, where, turn);
  EXPECT_FALSE(op->isDone());
  bool called = false;
  // Subscribed while the operation is still open. `called` turns true only if the operation
  // already reads as succeeded when the callback runs.
  op->onCompleted([&](InstantiateOperation& done) { called = done.succeeded(); });
  EXPECT_EQ(lesson.find("explosion(Clone)"), nullptr);

  engine.step();
  ASSERT_TRUE(op->succeeded());
  EXPECT_TRUE(called);
  EXPECT_FALSE(op->failed());
  ASSERT_TRUE(op->result());
  SceneObject& made = *op->result();
  // The request named no scene: the copy goes to the active one.
  EXPECT_EQ(&made.scene(), &lesson);
  EXPECT_EQ(made.name(), "explosion(Clone)");
  EXPECT_EQ(made.parent(), nullptr);
  EXPECT_EQ(lesson.find("explosion(Clone)"), &made);
  expectNear(made.transform().position(), where);
  EXPECT_TRUE(approximately(made.transform().rotation(), turn));
  expectNear(made.transform().localScale(), {2, 2, 2});
  ASSERT_EQ(made.childCount(), 1u);
  // The spark's (0, 1, 0) is doubled by the root's scale to (0, 2, 0), then turned and moved with
  // the root. A turn about y leaves that offset as it is, so the spark ends at (1, 4, 3).
  expectNear(made.child(0).transform().position(), where + rotate(turn, Vec3(0, 2, 0)));
  ASSERT_NE(made.getComponent<Fuse>(), nullptr);
  EXPECT_FLOAT_EQ(made.getComponent<Fuse>()->seconds, 3);
  // The copy wakes and starts within the frame it was made; the template never does.
  EXPECT_EQ(journal, (Journal{"explosion(Clone):awake", "explosion(Clone):start"}));
  EXPECT_NE(catalogue().findTemplate(explosion), nullptr);
}

TEST_F(AssetCatalogueTest, ARoutineAwaitsTheCopyAndReadsTheSize) {
  Scene& lesson = open("lesson");
  Spawner& spawner = lesson.createObject("spawner").addComponent<Spawner>();
  spawner.journal = &journal;
  // Goes through the registered field, so a plain string has to be decoded into the reference's
  // key.
  ASSERT_TRUE(engine.registry().setFieldFromData(spawner, "explosion", Value("effects/explosion")));
  // The first step starts the spawner, which makes its request and reads the size; the copy comes
  // only with the second step.
  engine.step();
  EXPECT_EQ(journal, (Journal{"requested"}));
  EXPECT_EQ(spawner.size, 2048u);
  engine.step();
  EXPECT_EQ(journal.back(), "created explosion(Clone)");
}

TEST_F(AssetCatalogueTest, UnknownKeysFailOnALaterFrameWithALoggedError) {
  Scene& lesson = open("lesson");
  const std::size_t objects = lesson.objectCount();
  for (const AssetReference& ref : {AssetReference("effects/missing"), AssetReference()}) {
    SCOPED_TRACE(ref.key);
    // Cleared for each reference, since exactly one line is expected, logged by the request itself
    // before any step.
    capture.clear();
    InstantiateOperationPtr op = catalogue().instantiateAsync(ref, kVec3Zero, quatIdentity());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines().front().level, LogLevel::Error);
    // An unset reference has no key to look for, so its message must say "no asset" instead.
    EXPECT_NE(capture.lines().front().text.find(ref.isSet() ? ref.key : "no asset"),
              std::string::npos);
    engine.step();
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->result());
    EXPECT_FALSE(op->error().empty());
    EXPECT_EQ(lesson.objectCount(), objects);
  }
}

TEST_F(AssetCatalogueTest, ARoutineAwaitingAnUnknownKeyGoesOn) {
  Scene& lesson = open("lesson");
  Spawner& spawner = lesson.createObject("spawner").addComponent<Spawner>();
  spawner.journal = &journal;
  spawner.explosion = AssetReference("nowhere");
  // One frame starts the routine and makes the request, the next lets the failure resume it.
  frames(2);
  EXPECT_EQ(spawner.size, std::nullopt);
  ASSERT_EQ(journal.size(), 2u);
  // rfind() from position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(journal.back().rfind("failed: ", 0), 0u) << journal.back();
}

TEST_F(AssetCatalogueTest, ARequestMadeEarlyInAFrameStillCompletesOnALaterOne) {
  open("lesson");
  // Null until the handler fills it during the first step, hence the check before it is used.
  InstantiateOperationPtr op;
  // Push messages are raised in the input phase, before the catalogue's own work there.
  messaging().messageReceived.subscribe([&](const PushMessage&) {
    op = catalogue().instantiateAsync(explosion, kVec3Zero, quatIdentity());
  });
  messaging().deliverMessage(PushMessage{});
  // The request is made inside this step, so the catalogue's own work later in the same phase must
  // leave it for the next frame.
  engine.step();
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  engine.step();
  EXPECT_TRUE(op->succeeded());
}

TEST_F(AssetCatalogueTest, ReportsCataloguedDownloadSizes) {
  (void)catalogue().addTemplate("empty", 0);
  EXPECT_EQ(catalogue().getDownloadSize(explosion), 2048u);
  EXPECT_EQ(catalogue().getDownloadSize(AssetReference("empty")), 0u);
  // A size of 0 is a known size and logs nothing, whereas an unknown key gives nullopt and is
  // named in the log.
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(catalogue().getDownloadSize(AssetReference("missing")), std::nullopt);
  EXPECT_TRUE(capture.containsSubstring("missing"));
}

TEST_F(AssetCatalogueTest, FailsWithoutAnActiveScene) {
  // The key is known, so the missing scene is what makes the request fail.
  InstantiateOperationPtr op = catalogue().instantiateAsync(explosion, kVec3Zero, quatIdentity());
  engine.step();
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(capture.containsSubstring("no active scene"));
}

TEST_F(AssetCatalogueTest, ALaterTemplateUnderTheSameKeyReplacesTheFirst) {
  Scene& lesson = open("lesson");
  SceneObject* replaced = catalogue().addTemplate("effects/explosion", 10);
  // The second template has this tag and no Fuse, so a copy shows which of the two it was made
  // from.
  replaced->setTag("second");
  EXPECT_EQ(catalogue().size(), 1u);
  EXPECT_EQ(catalogue().getDownloadSize(explosion), 10u);
  InstantiateOperationPtr op = catalogue().instantiateAsync(explosion, kVec3Zero, quatIdentity());
  engine.step();
  ASSERT_TRUE(op->succeeded());
  EXPECT_EQ(op->result()->tag(), "second");
  EXPECT_EQ(op->result()->getComponent<Fuse>(), nullptr);
  EXPECT_EQ(&op->result()->scene(), &lesson);
  // An empty key gets null instead of a template, so the result has to be checked where a key may
  // be empty.
  EXPECT_EQ(catalogue().addTemplate("", 1), nullptr);
}

TEST(AssetReferenceTest, ReadsFromSceneDataAsItsKey) {
  AssetReference ref;
  EXPECT_TRUE(ValueCodec<AssetReference>::decode(Value("effects/explosion"), ref));
  EXPECT_EQ(ref.key, "effects/explosion");
  // A value of the wrong kind is refused and leaves the old key alone, while an empty Value is
  // accepted and clears the reference.
  EXPECT_FALSE(ValueCodec<AssetReference>::decode(Value(3), ref));
  EXPECT_EQ(ref.key, "effects/explosion");
  EXPECT_TRUE(ValueCodec<AssetReference>::decode(Value(), ref));
  EXPECT_FALSE(ref.isSet());
  EXPECT_EQ(ValueCodec<AssetReference>::encode(AssetReference("a/b")), Value("a/b"));
}

}  // namespace
}  // namespace platform::test

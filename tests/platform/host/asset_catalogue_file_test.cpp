/*
 * Tests how the addressables.json of a content folder becomes the engine's asset catalogue when a
 * host opens that folder. The fixture writes a prefab; a test that wants a catalogue file must
 * write it before opening, because the file is read during the open. The tests then compare what
 * was logged with what the catalogue holds.
 */
#include <memory>
#include <string>

#include "platform/assets/InstallAssets.h"
#include "platform/core/Log.h"
#include "platform/packages/assets/AssetCatalogue.h"
#include "tests/platform/host/HostFixture.h"

namespace platform::test {
namespace {

class AssetCatalogueFileTest : public HostTest {
 protected:
  // The base fixture has already made a clean root folder. The subfolder must exist first, since
  // ofstream creates no directories, and the temporary stream closes at the end of its statement,
  // so the file is complete before a host reads it.
  AssetCatalogueFileTest() {
    std::filesystem::create_directories(root / "prefabs");
    std::ofstream(root / "prefabs/boum.json") << R"({"type": "Prefab", "fields": {"object": {
      "name": "Boum", "transform": {"position": [1, 2, 3]}, "children": [{"name": "Eclat"}]}}})";
  }

  // Every module and asset kind; the log is captured from the moment the engine exists, so
  // what opening the content says is kept.
  void openWithAssets(Host& host, std::unique_ptr<LogCapture>& capture) {
    openOrFail(host,
               {[&capture](Engine& engine) {
                  // The capture needs the engine's log, so it is made in this callback; the
                  // caller's pointer stays null until the open has run it.
                  installPlatform(engine);
                  capture = std::make_unique<LogCapture>(engine.log());
                },
                [](Engine& engine, AssetDatabase& assets) { installAssets(engine, assets); }});
  }

  // Opening the stream truncates the file, so a second call replaces the earlier catalogue.
  void writeCatalogue(const std::string& text) {
    std::ofstream(root / "addressables.json") << text;
  }
};

TEST_F(AssetCatalogueFileTest, TheContentsAddressablesFillTheEnginesCatalogue) {
  writeCatalogue(R"({"type": "AssetCatalogue", "fields": {"assets": [
    {"address": "effets/boum", "prefab": {"asset": "prefabs/boum.json"}, "downloadSize": 4096},
    {"address": "effets/encore", "prefab": {"asset": "prefabs/boum.json"},
     "downloadSize": 12}]}})");
  Host host;
  // Declared after the host so that it is destroyed first, while the engine whose log it captures
  // still exists.
  std::unique_ptr<LogCapture> capture;
  openWithAssets(host, capture);
  EXPECT_TRUE(capture->lines().empty());
  AssetCatalogue& catalogue = *host.engine().service<AssetCatalogue>();
  EXPECT_EQ(catalogue.size(), 2u);
  EXPECT_EQ(catalogue.getDownloadSize(AssetReference("effets/boum")), 4096u);
  EXPECT_EQ(catalogue.getDownloadSize(AssetReference("effets/encore")), 12u);
  const SceneObject* boum = catalogue.findTemplate(AssetReference("effets/boum"));
  ASSERT_NE(boum, nullptr);
  EXPECT_EQ(boum->name(), "Boum");  // a copy that keeps the prefab's name
  EXPECT_EQ(boum->transform().localPosition(), Vec3(1, 2, 3));
  ASSERT_EQ(boum->childCount(), 1u);
  EXPECT_EQ(boum->child(0).name(), "Eclat");
  // Both addresses name the same prefab file, yet each has a template of its own.
  EXPECT_NE(boum, catalogue.findTemplate(AssetReference("effets/encore")));

  // A copy arrives in the active scene, as from a template built in code.
  host.engine().scenes().loadScene(0);
  host.engine().step();
  InstantiateOperationPtr made =
      catalogue.instantiateAsync(AssetReference("effets/boum"), kVec3Zero, quatIdentity());
  // The copy is made asynchronously, so a step has to run before its result is read.
  host.engine().step();
  ASSERT_TRUE(made->succeeded()) << made->error();
  EXPECT_EQ(made->result()->name(), "Boum(Clone)");
  EXPECT_EQ(&made->result()->scene(), host.engine().scenes().activeScene());
}

TEST_F(AssetCatalogueFileTest, AFaultyFileIsLoggedWithItsPathAndGivesNoCatalogue) {
  struct Case {
    const char* what;
    const char* text;
    const char* line;
  };
  // Each line is the start of the expected error; for broken JSON it stops after the file name,
  // leaving the parser's wording open. One bad entry empties the whole catalogue: the sound
  // 'effets/boum' beside it is not kept either.
  const Case cases[] = {
      {"a broken entry beside a sound one",
       R"({"type": "AssetCatalogue", "fields": {"assets": [
         {"address": "effets/boum", "prefab": {"asset": "prefabs/boum.json"}, "downloadSize": 1},
         {"address": "effets/loin", "prefab": {"asset": "../boum.json"}, "downloadSize": 1}]}})",
       "addressables.json: /fields/assets/1/prefab/asset: '../boum.json' leaves the content "
       "folder"},
      {"not JSON", "{\"type\": ", "addressables.json: "},
      {"another kind of asset", R"({"type": "Sprite", "fields": {}})",
       "addressables.json: is not an asset catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeCatalogue(c.text);
    Host host;
    std::unique_ptr<LogCapture> capture;
    openWithAssets(host, capture);
    ASSERT_TRUE(host.isOpen());  // the run goes on without addressable assets
    EXPECT_EQ(host.engine().service<AssetCatalogue>()->size(), 0u);
    bool found = false;
    for (const LogLine& l : capture->lines()) {
      // rfind from position 0 can match at the very start alone, which makes this a prefix test.
      found = found || (l.level == LogLevel::Error && l.text.rfind(c.line, 0) == 0);
    }
    EXPECT_TRUE(found) << c.line;
  }
}

TEST_F(AssetCatalogueFileTest, ContentWithoutTheFileHasAnEmptyCatalogueAndSaysNothing) {
  Host host;
  std::unique_ptr<LogCapture> capture;
  openWithAssets(host, capture);
  // The catalogue service exists even without the file, and a missing file is a normal case, so no
  // line may be logged.
  EXPECT_EQ(host.engine().service<AssetCatalogue>()->size(), 0u);
  EXPECT_TRUE(capture->lines().empty());
}

}  // namespace
}  // namespace platform::test

/*
 * Reads prefabs and asset catalogues from JSON text and checks both the objects that result and
 * the faults that damaged text must give. A sound file is written into the fixture's content
 * folder and loaded with loadClean. A damaged one goes to expectFault with the file, the JSON path
 * and a part of the message it has to report. The fault tests are tables whose rows hold just the
 * differing "fields" value, and a loop wraps each row in its type envelope. Catalogue entries name
 * prefabs by asset path, so those tests write the prefab files first.
 */
#include "AssetsFixture.h"
#include "platform/assets/AssetCatalogueAsset.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace platform::test {
namespace {

// A panel whose scroll view refers to its own child, as prefabs refer inside themselves.
constexpr const char* kPanel = R"({"type": "Prefab", "fields": {"object": {
  "name": "Panel", "transform": {"position": [1, 2, 3]},
  "components": [{"type": "RectTransform"},
                 {"type": "ScrollView", "fields": {"content": {"ref": "Panel/Content"}}}],
  "children": [{"name": "Content", "active": false,
                "components": [{"type": "RectTransform", "fields": {"size": [40, 20]}}]}]}}})";

TEST_F(AssetsTest, PrefabHoldsOneObjectTreeWhoseReferencesPointInsideIt) {
  write("prefabs/panel.json", kPanel);
  Prefab* prefab = loadClean<Prefab>("prefabs/panel.json");
  // ASSERT rather than EXPECT, because the lines below dereference the pointer and a test that
  // went on after a failed load would crash.
  ASSERT_NE(prefab, nullptr);
  const SceneObject* top = prefab->root();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name(), "Panel");
  EXPECT_EQ(top->transform().localPosition(), Vec3(1, 2, 3));
  ASSERT_EQ(top->childCount(), 1u);
  const SceneObject& content = top->child(0);
  EXPECT_FALSE(content.activeSelf());
  const auto* view = top->getComponent<ScrollView>();
  ASSERT_NE(view, nullptr);
  // The file names the object by its path from the top, "Panel/Content", while the field holds
  // that object's RectTransform. Comparing addresses shows that the reference leads to the child
  // in this very tree and not to a copy of it.
  EXPECT_EQ(view->content.get(), content.getComponent<RectTransform>());
  EXPECT_FALSE(top->scene().isLive());  // its components never wake
}

TEST_F(AssetsTest, PrefabFaults) {
  const std::string file = "prefabs/bad.json";
  // One damaged prefab: what labels the row in failure output, fields is the JSON put after
  // "fields", and path and message say where the fault must be reported and what its text must
  // contain.
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // Paths count list positions from 0 and follow the nesting, so a bad layer in the first child is
  // reported at children/0/layer and not at the top object. Its value, 40, lies beyond the highest
  // layer, 31.
  const std::vector<Case> cases = {
      {"no object", R"({})", "/fields/object", "is missing"},
      {"an unknown member", R"({"object": {"name": "A"}, "objects": []})", "/fields/objects",
       "is not a member of a prefab"},
      {"an object that is a list", R"({"object": [{"name": "A"}]})", "/fields/object",
       "expects an object"},
      {"an object without a name", R"({"object": {"active": true}})", "/fields/object/name",
       "an object needs a name"},
      {"an unknown component", R"({"object": {"name": "A", "components": [{"type": "Nope"}]}})",
       "/fields/object/components/0/type", "Nope"},
      {"a reference to nothing",
       R"({"object": {"name": "A", "components": [
           {"type": "ScrollView", "fields": {"content": {"ref": "A/Gone"}}}]}})",
       "/fields/object/components/0/fields/content/ref", "'A/Gone' names nothing"},
      {"a fault deep in a child",
       R"({"object": {"name": "A", "children": [{"name": "B", "layer": 40}]}})",
       "/fields/object/children/0/layer", "a layer number from 0 to 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The std::string has to come first: two character pointers cannot be joined with +.
    expectFault(file, std::string(R"({"type": "Prefab", "fields": )") + c.fields + "}",
                {file, c.path, c.message});
  }
}

// Three entries share one prefab file, so two assets are loaded in all, the catalogue and the
// prefab. The release counts at the end rest on that.
TEST_F(AssetsTest, AssetCatalogueListsAddressesPrefabsAndSizes) {
  write("prefabs/panel.json", kPanel);
  write("addressables.json", R"({"type": "AssetCatalogue", "fields": {"assets": [
    {"address": "ui/panel", "prefab": {"asset": "prefabs/panel.json"}, "downloadSize": 4096},
    {"address": "ui/big", "prefab": {"asset": "prefabs/panel.json"}, "downloadSize": 5000000000},
    {"address": "ui/free", "prefab": {"asset": "prefabs/panel.json"}, "downloadSize": 0}]}})");
  auto* file = loadClean<AssetCatalogueFile>("addressables.json");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->entries.size(), 3u);
  EXPECT_EQ(file->entries[0].address, "ui/panel");
  EXPECT_EQ(file->entries[0].downloadSize, 4096u);
  // Held in 32 bits, 5000000000 would wrap to 705032704, so this fails if the size is narrowed
  // anywhere on the way from the text to the field.
  EXPECT_EQ(file->entries[1].downloadSize, 5000000000u);  // beyond 32 bits
  EXPECT_EQ(file->entries[2].downloadSize, 0u);
  // Checked before the comparison below, since two empty references would be equal as well.
  ASSERT_TRUE(file->entries[0].prefab);
  EXPECT_EQ(file->entries[0].prefab, file->entries[2].prefab);  // one prefab, loaded once

  // The file holds its prefab: both stay while it is held, and go together.
  Ref<Object> held(file);
  // The test holds the catalogue alone. The prefab has no holder here but the catalogue's entries,
  // so a count of 0 shows that those entries keep it loaded.
  EXPECT_EQ(assets.releaseUnreferenced(), 0u);
  held.reset();
  // The catalogue and its prefab make 2; being listed three times does not count the prefab again.
  // The raw pointer file must not be used after this.
  EXPECT_EQ(assets.releaseUnreferenced(), 2u);
}

TEST_F(AssetsTest, AssetCatalogueFaults) {
  write("prefabs/panel.json", kPanel);
  // The rows below need three kinds of target: a sound prefab, a prefab whose name is a number,
  // and an asset that exists but is a sprite.
  write("prefabs/broken.json", R"({"type": "Prefab", "fields": {"object": {"name": 3}}})");
  write("sprites/star.json", R"({"type": "Sprite", "fields": {}})");
  const std::string file = "addressables.json";
  // Pastes its arguments in as raw JSON, so a text value must bring its own quotes: the address
  // R"("a")" gives "a", while 7 gives a number. That is how rows put a value of the wrong type in
  // any one member.
  auto entry = [](const std::string& address, const std::string& prefab, const std::string& size) {
    return R"({"address": )" + address + R"(, "prefab": )" + prefab + R"(, "downloadSize": )" +
           size + "}";
  };
  const std::string panel = R"({"asset": "prefabs/panel.json"})";
  // Holds std::string because many rows are joined at run time, and a character pointer into such
  // a temporary would dangle. The fault carries its own file, since a fault inside a prefab is
  // reported against the prefab and not against the catalogue.
  struct Case {
    std::string what;
    std::string fields;
    ExpectedFault fault;
  };
  // The row about every missing member leaves out both address and downloadSize but expects the
  // later one, so reading must go on after the first fault. A repeated address is reported at the
  // second entry, index 1, even though the two sizes differ.
  const std::vector<Case> cases = {
      {"no list", R"({})", {file, "/fields/assets", "is missing"}},
      {"a list that is not one",
       R"({"assets": {"a": 1}})",
       {file, "/fields/assets", "expects a list of assets"}},
      {"an unknown member",
       R"({"assets": [], "bundles": []})",
       {file, "/fields/bundles", "is not a member of an asset catalogue"}},
      {"an entry that is not an object",
       R"({"assets": ["ui/panel"]})",
       {file, "/fields/assets/0", "expects"}},
      {"an entry without a prefab",
       R"({"assets": [{"address": "a", "downloadSize": 1}]})",
       {file, "/fields/assets/0/prefab", "is missing"}},
      {"every missing member, not only the first",
       R"({"assets": [{"prefab": {"asset": "prefabs/panel.json"}}]})",
       {file, "/fields/assets/0/downloadSize", "is missing"}},
      {"an unknown entry member",
       R"({"assets": [{"address": "a", "prefab": {"asset": "prefabs/panel.json"},
                       "downloadSize": 1, "bundle": "b"}]})",
       {file, "/fields/assets/0/bundle", "is not a member of a catalogued asset"}},
      {"an empty address",
       R"({"assets": [)" + entry(R"("")", panel, "1") + "]}",
       {file, "/fields/assets/0/address", "an address is not empty"}},
      {"an address that is no text",
       R"({"assets": [)" + entry("7", panel, "1") + "]}",
       {file, "/fields/assets/0/address", "expects a string"}},
      {"an address listed twice",
       R"({"assets": [)" + entry(R"("a")", panel, "1") + ", " + entry(R"("a")", panel, "2") + "]}",
       {file, "/fields/assets/1/address", "the address 'a' is listed twice"}},
      {"a prefab outside the content",
       R"({"assets": [)" + entry(R"("a")", R"({"asset": "../outside.json"})", "1") + "]}",
       {file, "/fields/assets/0/prefab/asset", "leaves the content folder"}},
      {"a prefab that is not there",
       R"({"assets": [)" + entry(R"("a")", R"({"asset": "prefabs/gone.json"})", "1") + "]}",
       {file, "/fields/assets/0/prefab/asset", "there is no asset 'prefabs/gone.json'"}},
      {"a prefab that is a sprite",
       R"({"assets": [)" + entry(R"("a")", R"({"asset": "sprites/star.json"})", "1") + "]}",
       {file, "/fields/assets/0/prefab/asset", "not an asset of the kind"}},
      {"no prefab named",
       R"({"assets": [)" + entry(R"("a")", "null", "1") + "]}",
       {file, "/fields/assets/0/prefab", "names no prefab"}},
      {"a fault inside the prefab",
       R"({"assets": [)" + entry(R"("a")", R"({"asset": "prefabs/broken.json"})", "1") + "]}",
       {"prefabs/broken.json", "/fields/object/name", "an object needs a name"}},
      {"a negative size",
       R"({"assets": [)" + entry(R"("a")", panel, "-1") + "]}",
       {file, "/fields/assets/0/downloadSize", "a size in bytes is not negative"}},
      {"a fractional size",
       R"({"assets": [)" + entry(R"("a")", panel, "1.5") + "]}",
       {file, "/fields/assets/0/downloadSize", "expects a size in bytes"}},
      {"a size in text",
       R"({"assets": [)" + entry(R"("a")", panel, R"("4 kB")") + "]}",
       {file, "/fields/assets/0/downloadSize", "expects a size in bytes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault(file, R"({"type": "AssetCatalogue", "fields": )" + c.fields + "}", c.fault);
  }
}

}  // namespace
}  // namespace platform::test

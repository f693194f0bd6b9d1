/*
 * Checks the referenceImage and printedWidth fields of ImageTarget, both when they are read from a
 * scene file and when code sets them. Each data test writes a one-object scene into a temporary
 * content folder, builds it, and compares the texts of the faults that were collected. Values that
 * pass are read back from the built component, and a refused one must be reported with its file
 * and the path of the field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/InstallTracking.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/Registry.h"
#include "tests/platform/data/ContentFolderFixture.h"

namespace platform::test {
namespace {

class ImageTargetDataTest : public ContentFolderTest {
 protected:
  ImageTargetDataTest() : ContentFolderTest("image-target") {
    // Tracking is installed before any scene is built, as the scenes name the ImageTarget type.
    installTracking(engine);
    write("targets/coeur.png", "a picture");  // only its presence is checked here
  }

  // Builds a scene of one object with an ImageTarget of these fields; the faults' texts.
  std::vector<std::string> build(const std::string& fields, ImageTarget** made = nullptr) {
    // The fields are pasted in as raw JSON, so they must be a complete object, "{}" at the least.
    write("scenes/page.json", R"({"objects": [{"name": "Page", "components": [)"
                              R"({"type": "ImageTarget", "fields": )" +
                                  fields + "}]}]}");
    // This destroys the scene of an earlier build, and pointers into it with it; ask for the
    // component again after each build.
    scene = std::make_unique<Scene>(engine.context(), "page");
    DataFaults faults(sceneFilePath("page"));
    source.buildNow("page", *scene, faults);
    std::vector<std::string> texts;
    for (const auto& f : faults.all()) texts.push_back(f.text());
    // With no root object in the scene, made keeps the value the caller gave it.
    if (made != nullptr && !scene->rootObjects().empty()) {
      *made = scene->rootObjects()[0]->getComponent<ImageTarget>();
    }
    return texts;
  }

  std::unique_ptr<Scene> scene;
};

TEST_F(ImageTargetDataTest, ScenesThatSayNothingGetNoPictureAndAnA4Width) {
  ImageTarget* t = nullptr;
  ASSERT_EQ(build("{}", &t), std::vector<std::string>{});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->referenceImage(), "");
  EXPECT_FLOAT_EQ(t->printedWidth(), 0.21f);

  ASSERT_EQ(build(R"({"referenceImage": "targets/coeur.png", "printedWidth": 0.18})", &t),
            std::vector<std::string>{});
  EXPECT_EQ(t->referenceImage(), "targets/coeur.png");
  EXPECT_FLOAT_EQ(t->printedWidth(), 0.18f);
  // A copy is the same page.
  SceneObject& copy = scene->instantiate(t->sceneObject());
  EXPECT_EQ(copy.getComponent<ImageTarget>()->referenceImage(), "targets/coeur.png");
  EXPECT_FLOAT_EQ(copy.getComponent<ImageTarget>()->printedWidth(), 0.18f);
}

TEST_F(ImageTargetDataTest, BadPicturesAndWidthsAreRefusedWithFileAndPath) {
  // A fault names the file, then the path inside it: first object, first component, its fields.
  const std::string at = "scenes/page.json: /objects/0/components/0/fields/";
  struct Case {
    const char* fields;
    std::string fault;
  };
  // In "targets/../../secret.png" the first ".." only returns to the content folder and the second
  // leaves it, so a check of the path's start would not be enough. The backslash case holds a
  // single backslash once JSON has been read.
  const std::vector<Case> cases = {
      {R"({"referenceImage": "../secret.png"})",
       at + "referenceImage: '../secret.png' leaves the content folder"},
      {R"({"referenceImage": "targets/../../secret.png"})",
       at + "referenceImage: 'targets/../../secret.png' leaves the content folder"},
      {R"({"referenceImage": "/etc/passwd"})",
       at + "referenceImage: '/etc/passwd' is absolute; content paths are relative to the "
            "content folder"},
      {R"({"referenceImage": "targets\\coeur.png"})",
       at + "referenceImage: 'targets\\coeur.png' uses '\\'; content paths use '/'"},
      {R"({"referenceImage": "targets/poumons.png"})",
       at + "referenceImage: there is no file 'targets/poumons.png'"},
      {R"({"referenceImage": "targets"})", at + "referenceImage: 'targets' is not a regular file"},
      {R"({"referenceImage": 3})", at + "referenceImage: expects a string, not a whole number"},
      {R"({"printedWidth": 0})",
       at + "printedWidth: field 'ImageTarget.printedWidth' takes a positive width in metres"},
      {R"({"printedWidth": -0.2})",
       at + "printedWidth: field 'ImageTarget.printedWidth' takes a positive width in metres"},
      {R"({"printedWidth": "wide"})", at + "printedWidth: expects a number, not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // The whole list is compared, so a second fault for the same mistake fails the test too.
    EXPECT_EQ(build(c.fields), std::vector<std::string>{c.fault});
  }

  // A link inside the folder that leads out of it is refused as well.
  const std::filesystem::path outside = root.string() + "-outside";
  std::filesystem::create_directories(outside);
  // Paths given to write start at the content folder, so "../" reaches the folder beside it.
  write("../" + outside.filename().string() + "/secret.png", "not ours");
  // The path "linked/secret.png" has no ".." and names a file that exists; it takes following the
  // link to see that it leads outside.
  std::filesystem::create_directory_symlink(outside, root / "linked");
  EXPECT_EQ(build(R"({"referenceImage": "linked/secret.png"})"),
            std::vector<std::string>{at + "referenceImage: 'linked/secret.png' leaves the content "
                                          "folder"});
  // This folder lies beside the content folder, not in it, so the test removes it itself.
  std::filesystem::remove_all(outside);
}

TEST_F(ImageTargetDataTest, CodeCannotSetAWidthThatIsNotPositiveEither) {
  ImageTarget target;
  const Registry& registry = engine.registry();
  EXPECT_TRUE(registry.setField(target, "printedWidth", Value(0.3f)));
  Status zero = registry.setField(target, "printedWidth", Value(0.0f));
  EXPECT_EQ(zero.error(), "field 'ImageTarget.printedWidth' takes a positive width in metres");
  EXPECT_FALSE(target.setPrintedWidth(-1.0f));
  // Infinity is greater than zero, so a test for a positive width alone would let it through.
  EXPECT_FALSE(target.setPrintedWidth(std::numeric_limits<float>::infinity()));
  // The refused widths have left the last good one in place.
  EXPECT_FLOAT_EQ(target.printedWidth(), 0.3f);
  // A value of the wrong kind is still the setter's to refuse, with its usual message.
  EXPECT_EQ(registry.setField(target, "printedWidth", Value(true)).error(),
            "field 'ImageTarget.printedWidth' takes float, not bool");
}

}  // namespace
}  // namespace platform::test

/*
 * Checks that book pages and the scene's image targets and virtual buttons fit together.
 * checkPageWidthFile starts from a page's JSON file and looks for its picture;
 * warnTargetsWithoutPages starts from the scene and looks for the files. Missing counterparts are
 * warnings, while a path that does not resolve is added as a fault.
 */
#include "apps/kitab/TargetCheck.h"

#include <filesystem>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/PrintedPage.h"
#include "platform/ar/VirtualButton.h"
#include "platform/core/FileRead.h"
#include "platform/core/Scene.h"
#include "platform/data/ContentRoot.h"
#include "platform/data/DataFaults.h"

namespace kitab {

namespace {

// A path that the content root refuses counts as a missing file.
bool contentHasFile(const platform::ContentRoot& root, const std::string& relative) {
  std::filesystem::path file;
  return root.resolve(relative, file) && platform::isRegularFile(file);
}

// A button only a camera presses needs its region in its page's file; a page with no
// picture is warned about on its own.
void warnButtonWithoutRegion(const platform::VirtualButton& button,
                             const platform::ContentRoot& root, platform::DataFaults& faults) {
  const platform::ImageTarget* target = button.imageTarget();
  if (target == nullptr || !target->referenceImage().empty()) return;
  const std::string& name = target->targetName();
  // Without a picture the target itself gets the warning from warnTargetsWithoutPages, so the
  // button adds no second one.
  if (!contentHasFile(root, platform::pagePicturePath(name))) return;
  const std::string pageFile = platform::pageWidthPath(name);
  std::filesystem::path file;
  platform::PrintedPage page;
  // When there is no page file, page keeps its empty button list and the warning below is reached.
  if (contentHasFile(root, pageFile) && root.resolve(pageFile, file)) {
    // The page file's own faults are reported with it.
    platform::DataFaults pageFaults(pageFile);
    if (!platform::readPrintedPage(file, page, pageFaults)) return;
  }
  for (const platform::PageButton& b : page.buttons) {
    if (b.name == button.buttonName()) return;
  }
  faults.warn("", "the virtual button '" + button.buttonName() + "' of the image target '" + name +
                      "' cannot be pressed by a camera: " + pageFile +
                      " names no button of that name");
}

}  // namespace

bool isPageWidthFile(const std::string& relative) {
  // Only files directly in the folder match: targets/cover.json does, targets/old/cover.json does
  // not. The extension is compared with its case.
  const std::filesystem::path path(relative);
  return path.parent_path() == "targets" && path.extension() == ".json";
}

void checkPageWidthFile(const platform::ContentRoot& root, const std::string& relative,
                        platform::DataFaults& faults) {
  std::filesystem::path file;
  if (platform::Status s = root.resolve(relative, file); !s) {
    faults.add("", s.error());
    return;
  }
  platform::PrintedPage page;
  // The result is not tested, so a page with a faulty file is still checked for its picture.
  platform::readPrintedPage(file, page, faults);
  // targets/cover.json gives the name cover, from which the picture's path is built.
  const std::string name = std::filesystem::path(relative).stem().string();
  if (!contentHasFile(root, platform::pagePicturePath(name))) {
    faults.warn("", "is the width of a page with no picture: there is no " +
                        platform::pagePicturePath(name));
  }
}

void warnTargetsWithoutPages(const platform::Scene& scene, const platform::ContentRoot& root,
                             platform::DataFaults& faults) {
  scene.forEachComponent([&](const platform::Component& c) {
    if (const auto* button = dynamic_cast<const platform::VirtualButton*>(&c)) {
      warnButtonWithoutRegion(*button, root, faults);
      return;
    }
    const auto* target = dynamic_cast<const platform::ImageTarget*>(&c);
    // A target with a reference image of its own does not depend on the targets folder.
    if (target == nullptr || !target->referenceImage().empty()) return;
    const std::string picture = platform::pagePicturePath(target->targetName());
    if (!contentHasFile(root, picture)) {
      faults.warn("", "the image target '" + target->targetName() +
                          "' has no page for a camera to find: there is no " + picture);
    }
  });
}

}  // namespace kitab

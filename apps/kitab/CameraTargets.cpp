/*
 * Turns a folder of page pictures into what recognition needs: a target library and, beside it, a
 * list of sizes copied out by index. loadCameraTargets fills the shared CameraTargets;
 * makeRecogniser then passes the library on, and sizeOf searches the list by name.
 */
#include "apps/kitab/CameraTargets.h"

#include <system_error>

#include "apps/kitab/CameraOption.h"
#include "platform/ar/vision/PageTracker.h"
#include "platform/core/Log.h"

namespace kitab {

bool loadCameraTargets(const std::filesystem::path& folder, platform::Log& log, CameraTargets& out,
                       std::string& failure) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    failure = "no targets folder " + folder.string();
    return false;
  }
  out.library = platform::TargetLibrary::load(folder, targetCacheFolder(), log);
  // A null library and an empty one both count as failure, so a caller that gets true has at least
  // one target.
  if (!out.library || out.library->count() == 0) {
    failure = "no page in " + folder.string() +
              " can be recognised (each is a <name>.png, with its printed width in <name>.json)";
    return false;
  }
  // Loading into the same object again must not keep the sizes of an earlier folder.
  out.sizes.clear();
  for (std::size_t i = 0; i < out.library->count(); ++i) {
    out.sizes.push_back(platform::PageSize{out.library->name(i), out.library->referenceWidth(i),
                                           out.library->referenceHeight(i),
                                           out.library->printedWidth(i)});
  }
  return true;
}

std::unique_ptr<platform::PageRecogniser> makeRecogniser(const CameraTargets& targets,
                                                         bool stills) {
  platform::PageTrackerOptions options;
  options.stills = stills;
  return platform::makePageTracker(targets.library, options);
}

// The pointer leads into targets.sizes, so it lasts only until that vector changes or goes.
const platform::PageSize* sizeOf(const CameraTargets& targets, std::string_view name) {
  for (const platform::PageSize& s : targets.sizes) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace kitab

// What `kitab check` makes of the book pages the tracker looks for (targets/<name>.png and
// targets/<name>.json, see platform/ar/PrintedPage.h): a page's file (its width and buttons)
// is read as one, not as an asset, and an image target with no page, or a virtual button its
// page file does not place, is worth a warning, since a tour may script either without it. Main
// thread, while the check runs.
#pragma once

#include <string>

namespace platform {
class ContentRoot;
class DataFaults;
class Scene;
}  // namespace platform

namespace kitab {

// A page's width file (targets/*.json), which the check reads itself.
bool isPageWidthFile(const std::string& relative);
// Its faults, its buttons' among them; a warning when there is no picture of the page beside
// it.
void checkPageWidthFile(const platform::ContentRoot& root, const std::string& relative,
                        platform::DataFaults& faults);
// A warning for each image target of the scene that names no picture of its own and has no
// page in the targets folder, and for each virtual button on a page of the targets folder
// whose page file names no button of its name.
void warnTargetsWithoutPages(const platform::Scene& scene, const platform::ContentRoot& root,
                             platform::DataFaults& faults);

}  // namespace kitab

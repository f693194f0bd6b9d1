// The book pages the tracker looks for, as the content ships them: the picture of a printed
// page, targets/<name>.png, and beside it targets/<name>.json, {"width": 0.21}, the page's
// printed width in metres. <name> is the image target's name. Plain functions; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class DataFaults;

// "targets/ar_coeur.png" and "targets/ar_coeur.json" for the target "ar_coeur".
std::string pagePicturePath(std::string_view targetName);
std::string pageWidthPath(std::string_view targetName);

// The printed width of a page file: a positive number of metres that a float can hold.
// Members it does not know are warnings. False, with the faults, when it cannot be used;
// `metres` is then left as it was.
bool readPageWidth(const std::filesystem::path& file, double& metres, DataFaults& faults);
// The same for text already read.
bool readPageWidthText(std::string_view text, double& metres, DataFaults& faults);

}  // namespace platform

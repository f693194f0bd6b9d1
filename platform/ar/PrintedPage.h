// The book pages the tracker looks for, as the content ships them: the picture of a printed
// page, targets/<name>.png, and beside it its page file targets/<name>.json,
// {"width": 0.21, "buttons": [{"name": "ar_poumons_respirer", "rect": [x, y, w, h]}]}: the
// page's printed width in metres and the regions of it a hand presses as virtual buttons.
// <name> is the image target's name. Plain functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DataFaults;

inline constexpr std::size_t kMaxPageButtons = 16;
inline constexpr std::size_t kMaxPageButtonNameBytes = 64;

// A region of the page named after the virtual button it is: x, y, width and height as
// fractions of the page picture's width and height, from its top-left corner as the picture
// reads. Always within the page and not empty.
struct PageButton {
  std::string name;
  std::array<double, 4> rect{};
};

struct PrintedPage {
  double width = 0.0;  // metres
  std::vector<PageButton> buttons;
};

// "targets/ar_coeur.png" and "targets/ar_coeur.json" for the target "ar_coeur".
std::string pagePicturePath(std::string_view targetName);
std::string pageWidthPath(std::string_view targetName);

// A whole page file: its width as readPageWidth takes it and its buttons (none when it names
// none), at most kMaxPageButtons of distinct names. Members it does not know are warnings.
// False, with every fault, when any of it cannot be used; `out` is then left as it was.
bool readPrintedPage(const std::filesystem::path& file, PrintedPage& out, DataFaults& faults);
bool readPrintedPageText(std::string_view text, PrintedPage& out, DataFaults& faults);

// The printed width of a page file: a positive number of metres that a float can hold.
// Members it does not know are warnings; its buttons are not looked at. False, with the
// faults, when it cannot be used; `metres` is then left as it was.
bool readPageWidth(const std::filesystem::path& file, double& metres, DataFaults& faults);
// The same for text already read.
bool readPageWidthText(std::string_view text, double& metres, DataFaults& faults);

// The "buttons" member of a page document already parsed (none when it has no such member),
// for a reader that takes the width its own way. False, with the faults, when any button
// cannot be used; `out` is then left as it was.
bool readPageButtons(const nlohmann::json& page, std::vector<PageButton>& out, DataFaults& faults);

}  // namespace platform

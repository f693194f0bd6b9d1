// swipe_menu: a paging carousel over the children of its own scene object, one page per
// child in child order. It reads the scroll position from a scroll bar, snaps to the nearest
// page while nothing is held, draws the current page full size and full colour (the others
// shrink and tint) and lets only the current page's button take clicks. ClickBook plays the
// opening of the current book and raises BookOpened at its end; resetUI plays it back.
// Pages belong to the scene; the carousel only refers to them. Main thread only.
//
// Choices of ours: the page array is recounted whenever the child count no longer matches
// it, so the step never reaches a page that is gone; a single page is always current; a
// book opened before any page was current is the page nearest the scroll position. The
// per-frame tint is written before the frame's tweens, so a running fade shows over it;
// the scales it sets change x and y and keep the depth (a zero depth is a singular matrix).
// The step keeps what it found on each page (its button, its picture) and the bar's
// scrollbar, and looks again only where a page, its picture holder or their components
// changed. The mouse wheel pages the carousel: while nothing is held, each whole notch that
// scrolled the view (the bar moved since the step last left it) makes the next page that way
// current, so the snap carries the list there instead of back; a notch of a few pixels would
// otherwise never leave the page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Color.h"
#include "platform/ui/ScrollView.h"

namespace platform {
template <class T>
class TypeBuilder;
class Button;
class Input;
class Scrollbar;
class Image;
}  // namespace platform

namespace app {

class swipe_menu : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<swipe_menu>& t);

  platform::Ref<platform::SceneObject> scrollbar;
  platform::Ref<platform::ScrollView> scrollRect;
  platform::SceneEvent<> OnChange;
  platform::SceneEvent<> BookOpening;
  platform::SceneEvent<> BookOpened;
  float scroll_pos = 0.0f;
  std::vector<float> pos;
  float distance = 0.0f;
  platform::Color color{1.0f, 1.0f, 1.0f, 0.5f};
  platform::Color fullcolor{1.0f, 1.0f, 1.0f, 1.0f};
  bool reset = false;
  platform::Ref<platform::Transform> interactable;

  // Sizes the page array from the child count.
  void RecountPages();
  void ClickBook();
  void resetUI();
  // A book opening is under way (from ClickBook until BookOpened or resetUI).
  bool opening() const { return opening_; }
  // Gives up the opening under way without raising BookOpened: its tweens stop where they
  // are, the other books show again and the carousel takes input. For pages about to go, whose
  // tweens would otherwise end without their completion and leave the carousel locked.
  void endOpening();
  // Destroys every page, the last first, and scrolls back to the start.
  void resetPageScroll();

  void start() override;
  void update() override;

 private:
  std::size_t pageCount() const { return pos.size(); }
  platform::SceneObject& page(std::size_t i) const;
  // Whether scroll_pos lies inside page i's window.
  bool isCurrent(std::size_t i) const;
  platform::Scrollbar* bar() const;
  // The picture of page i's first child, or null.
  platform::Image* pictureOf(std::size_t i) const;
  // The current page's picture holder, picking the page nearest the scroll position when
  // none has been current yet; null without pages.
  platform::Transform* holder();
  // Switches the picture of every page but the opened book's on or off.
  void showOtherBooks(const platform::SceneObject& book, bool show) const;
  void setAcceptsInput(bool accepts);
  // Makes the page the wheel turned to current; `scroll` is the bar as the frame found it.
  void followWheel(const platform::Input& input, const platform::Scrollbar& scroll);

  bool opening_ = false;
  float barLeft_ = 0.0f;     // the bar's value when the step last ran
  float wheelCarry_ = 0.0f;  // notches towards the next page, signed as the bar moved

  // What the step reads of one page, valid while the page is still there at its place, its
  // first child is the same and neither's components changed.
  struct PageParts {
    platform::Ref<platform::SceneObject> page;
    platform::Ref<platform::SceneObject> holder;  // the page's first child, or empty
    std::uint32_t pageVersion = 0;
    std::uint32_t holderVersion = 0;
    platform::Ref<platform::Image> picture;
    platform::Ref<platform::Button> button;
  };
  // Brings parts_ in line with the pages as they are now, looking up only what changed.
  void refreshParts();
  // bar(), looked up again only when the scrollbar object or its components changed.
  platform::Scrollbar* keptBar();

  std::vector<PageParts> parts_;
  platform::Ref<platform::SceneObject> barObject_;
  std::uint32_t barVersion_ = 0;
  platform::Ref<platform::Scrollbar> bar_;
};

}  // namespace app

/*
 * Runs a carousel whose state is scroll_pos: the page whose window contains it is current. Each
 * update takes scroll_pos from the bar while the pointer is held; otherwise the wheel may move it,
 * and the bar eases towards the current page. The same step then scales and tints the pages and
 * remembers the current page's first child in interactable. ClickBook opens that child through a
 * chain of tweens, with scrolling and input switched off; resetUI and endOpening switch them on
 * again.
 */
#include "app/navigation/swipe_menu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/core/math/Scalar.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"

namespace app {

using platform::Ref;
using platform::SceneObject;
using platform::Transform;
using platform::TweenLibrary;
using platform::Vec2;
using platform::Vec3;

namespace {

// Applied once per update, not per second, so the easing speed follows the frame rate: after 10
// frames about 35% of a gap is left (0.9 to the power 10).
constexpr float kApproach = 0.1f;  // share of the remaining gap closed per frame
constexpr float kRestScale = 0.8f;
// ClickBook adds this to the book's height and resetUI subtracts it again, so both must use the
// same value.
constexpr float kLift = 30.0f;
// This scale and the next apply to the book, the page's first child; the carousel's own scaling
// works on the page, so the two do not overwrite each other.
constexpr float kOpenedScale = 5.0f;
constexpr float kClosedScale = 0.65191f;

// Carousel scales are flat: x and y change, the depth keeps its value. A zero depth would
// make the page's matrix singular, and the book's world-height tweens would read NaN.
void approachScale(Transform& t, Vec2 to) {
  const Vec3 s = t.localScale();
  const Vec2 xy = platform::lerp(Vec2(s.x, s.y), to, kApproach);
  t.setLocalScale(Vec3(xy, s.z));
}

Vec3 flatScale(const SceneObject& o, float xy) {
  return Vec3(xy, xy, o.transform().localScale().z);
}

}  // namespace

void swipe_menu::describe(platform::TypeBuilder<swipe_menu>& t) {
  using platform::FieldAccess;
  t.name("swipe_menu");
  t.field("scrollbar", &swipe_menu::scrollbar);
  t.field("scrollRect", &swipe_menu::scrollRect);
  t.field("OnChange", &swipe_menu::OnChange);
  t.field("BookOpening", &swipe_menu::BookOpening);
  t.field("BookOpened", &swipe_menu::BookOpened);
  t.field("scroll_pos", &swipe_menu::scroll_pos, FieldAccess::Code);
  t.field("pos", &swipe_menu::pos, FieldAccess::Code);
  t.field("distance", &swipe_menu::distance, FieldAccess::Code);
  t.field("color", &swipe_menu::color);
  t.field("fullcolor", &swipe_menu::fullcolor, FieldAccess::Code);
  t.field("reset", &swipe_menu::reset, FieldAccess::Code);
  t.field("interactable", &swipe_menu::interactable, FieldAccess::Code);
  t.operation("RecountPages", &swipe_menu::RecountPages);
  t.operation("ClickBook", &swipe_menu::ClickBook);
  t.operation("resetUI", &swipe_menu::resetUI);
  t.operation("resetPageScroll", &swipe_menu::resetPageScroll);
}

// The size of pos is the page count used by the rest of the step. The positions stay 0 until the
// next update fills them in.
void swipe_menu::RecountPages() {
  const std::size_t n = sceneObject().childCount();
  pos.assign(n, 0.0f);
  // One page has no neighbour to be spaced from; it is current wherever the bar is.
  distance = n == 1 ? 0.0f : 1.0f / (static_cast<float>(n) - 1.0f);
}

void swipe_menu::start() {
  RecountPages();
}

SceneObject& swipe_menu::page(std::size_t i) const {
  return sceneObject().child(i);
}

bool swipe_menu::isCurrent(std::size_t i) const {
  if (pageCount() == 1) return true;
  const float half = distance / 2.0f;
  return scroll_pos < pos[i] + half && scroll_pos > pos[i] - half;
}

platform::Scrollbar* swipe_menu::bar() const {
  return scrollbar ? scrollbar->getComponent<platform::Scrollbar>() : nullptr;
}

platform::Image* swipe_menu::pictureOf(std::size_t i) const {
  SceneObject& p = page(i);
  return p.childCount() > 0 ? p.child(0).getComponent<platform::Image>() : nullptr;
}

// Must run before parts_ is indexed, since it also makes parts_ as long as the page list.
void swipe_menu::refreshParts() {
  const std::size_t n = pageCount();
  if (parts_.size() > n) parts_.resize(n);
  while (parts_.size() < n) parts_.emplace_back();
  for (std::size_t i = 0; i < n; ++i) {
    PageParts& parts = parts_[i];
    SceneObject& p = page(i);
    SceneObject* holder = p.childCount() > 0 ? &p.child(0) : nullptr;
    // Both identity and version count: another object at this index fails the first test, while a
    // button or picture added to the same object shows only in the version.
    if (parts.page.get() == &p && parts.pageVersion == p.componentsVersion() &&
        parts.holder.get() == holder &&
        (holder == nullptr || parts.holderVersion == holder->componentsVersion())) {
      continue;
    }
    parts.page = Ref<SceneObject>(p);
    parts.pageVersion = p.componentsVersion();
    parts.holder = Ref<SceneObject>(holder);
    parts.holderVersion = holder != nullptr ? holder->componentsVersion() : 0;
    parts.picture = Ref<platform::Image>(pictureOf(i));
    parts.button = Ref<platform::Button>(p.getComponent<platform::Button>());
  }
}

// The object and its version are stored even when the lookup finds no scrollbar, so a failed
// lookup is not repeated every frame.
platform::Scrollbar* swipe_menu::keptBar() {
  SceneObject* object = scrollbar.get();
  if (object == nullptr) return nullptr;
  if (barObject_.get() != object || barVersion_ != object->componentsVersion()) {
    barObject_ = Ref<SceneObject>(object);
    barVersion_ = object->componentsVersion();
    bar_ = Ref<platform::Scrollbar>(bar());
  }
  return bar_.get();
}

void swipe_menu::update() {
  // Children added or removed without a recount: follow the children actually there.
  if (pos.size() != sceneObject().childCount()) RecountPages();
  const std::size_t n = pageCount();
  // Spreads the pages evenly over the bar's range: 5 pages lie at 0, 0.25, 0.5, 0.75 and 1.
  for (std::size_t i = 0; i < n; ++i) pos[i] = distance * static_cast<float>(i);

  const platform::Input* input = service<platform::Input>();
  platform::Scrollbar* scroll = keptBar();
  if (input != nullptr && input->primaryPointerHeld()) {
    if (scroll != nullptr) {
      // Compared before scroll_pos is overwritten below: OnChange fires on a held frame where the
      // bar still stands at the stored position. Clearing reset limits it to once per hold, as
      // only a frame without a held pointer sets it again.
      if (reset && scroll_pos == scroll->value()) {
        OnChange.invoke();
        reset = false;
      }
      scroll_pos = scroll->value();
    }
  } else {
    // Comes before the snap because it may change scroll_pos, which decides the page the bar is
    // drawn to.
    if (input != nullptr && scroll != nullptr) followWheel(*input, *scroll);
    for (std::size_t i = 0; i < n; ++i) {
      if (isCurrent(i) && scroll != nullptr) {
        // Moves only the bar and leaves scroll_pos alone, so the target stays the same from frame
        // to frame: a bar at 0.40 with its page at 0.50 goes to 0.41, then 0.419.
        scroll->setValue(platform::lerp(scroll->value(), pos[i], kApproach));
      }
    }
    reset = true;
  }
  // Taken after the snap, so that the snap's own movement does not count as wheel scrolling in the
  // next frame.
  if (scroll != nullptr) barLeft_ = scroll->value();

  refreshParts();
  for (std::size_t i = 0; i < n; ++i) {
    if (!isCurrent(i)) continue;
    approachScale(page(i).transform(), Vec2(1.0f));
    for (std::size_t j = 0; j < n; ++j) {
      SceneObject& other = page(j);
      platform::Image* picture = parts_[j].picture.get();
      platform::Button* button = parts_[j].button.get();
      if (j == i) {
        if (picture != nullptr) picture->color = fullcolor;
        // Remembered beyond this frame: ClickBook, endOpening and resetUI all act on this
        // transform.
        if (other.childCount() > 0) interactable = Ref<Transform>(other.child(0).transform());
        if (button != nullptr) button->interactable = true;
      } else {
        approachScale(other.transform(), Vec2(kRestScale));
        if (picture != nullptr) picture->color = color;
        if (button != nullptr) button->interactable = false;
      }
    }
  }
}

// Turns wheel notches into whole pages. With 5 pages, scroll_pos 0.25 and one notch that moved the
// bar up, the start is page 1 and scroll_pos becomes 0.5, the position of page 2. It needs pos
// filled for this frame and at least two pages, which also keeps distance above zero for the
// division.
void swipe_menu::followWheel(const platform::Input& input, const platform::Scrollbar& scroll) {
  const Vec2 notches = input.mouseScrollDelta();
  const float moved = scroll.value() - barLeft_;
  if (notches == platform::kVec2Zero || moved == 0.0f || !scrollRect || pageCount() < 2) return;
  // Only the axes the view scrolls moved the bar.
  const float turned = (scrollRect->vertical ? std::fabs(notches.y) : 0.0f) +
                       (scrollRect->horizontal ? std::fabs(notches.x) : 0.0f);
  // An infinite or NaN amount would stay in wheelCarry_ for later frames and spoil the index
  // computed below.
  if (!std::isfinite(turned)) return;
  // The direction comes from the bar, not from the sign of the notches.
  const float way = moved > 0.0f ? 1.0f : -1.0f;
  if (wheelCarry_ * way < 0.0f) wheelCarry_ = 0.0f;  // turned back: start afresh
  wheelCarry_ += way * turned;
  // Truncation goes towards zero in both directions: a carry of 1.3 turns one page and keeps 0.3,
  // and -1.3 turns one page back and keeps -0.3.
  const float pages = std::trunc(wheelCarry_);
  wheelCarry_ -= pages;
  if (pages == 0.0f) return;
  const float last = static_cast<float>(pageCount() - 1);
  const float from = std::clamp(std::round(scroll_pos / distance), 0.0f, last);
  scroll_pos = pos[static_cast<std::size_t>(std::clamp(from + pages, 0.0f, last))];
}

Transform* swipe_menu::holder() {
  if (interactable) return interactable.get();
  const std::size_t n = sceneObject().childCount();
  if (n == 0) return nullptr;
  // Computed from the child count rather than read from distance and pos, which may not match the
  // children until the next update.
  const float spacing = n == 1 ? 0.0f : 1.0f / (static_cast<float>(n) - 1.0f);
  std::size_t nearest = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < n; ++i) {
    const float gap = std::fabs(scroll_pos - spacing * static_cast<float>(i));
    // On a tie the lower index wins. With 3 pages and scroll_pos 0.6 the gaps are 0.6, 0.1 and
    // 0.4, so page 1 is chosen.
    if (gap < best) {
      best = gap;
      nearest = i;
    }
  }
  if (page(nearest).childCount() == 0) return nullptr;
  interactable = Ref<Transform>(page(nearest).child(0).transform());
  return interactable.get();
}

void swipe_menu::showOtherBooks(const SceneObject& book, bool show) const {
  const std::size_t n = sceneObject().childCount();
  for (std::size_t i = 0; i < n; ++i) {
    // The book is a page's first child, so its parent identifies the page to leave alone.
    if (&page(i) == book.parent()) continue;
    if (platform::Image* picture = pictureOf(i)) picture->setEnabled(show);
  }
}

void swipe_menu::setAcceptsInput(bool accepts) {
  if (auto* group = getComponent<platform::CanvasGroup>()) group->acceptsInput = accepts;
}

// Plays the opening in stages: a 2 second lift, then a 1 second scale-up with a fade beside it,
// and BookOpened when the fade completes. The completions run in later frames, so they hold
// references and test them before use.
void swipe_menu::ClickBook() {
  Transform* book = holder();
  TweenLibrary* tweens = TweenLibrary::of(*this);
  // Nothing to open: leave the menu usable rather than locked without an opening.
  if (book == nullptr || tweens == nullptr) return;
  if (scrollRect) scrollRect->setEnabled(false);
  // OnChange stays silent for as long as the pointer is held after this click.
  reset = false;
  setAcceptsInput(false);
  opening_ = true;

  SceneObject& object = book->sceneObject();
  Ref<swipe_menu> self(this);
  Ref<SceneObject> opened(object);
  tweens->moveY(object, book->position().y + kLift, 2.0f)
      .ease(platform::Ease::OutElastic)
      .onComplete([self, opened, tweens] {
        if (!self || !opened) return;
        tweens->scale(*opened, flatScale(*opened, kOpenedScale), 1.0f)
            .ease(platform::Ease::OutCubic);
        self->BookOpening.invoke();
        if (auto* picture = opened->getComponent<platform::Image>()) {
          tweens->alpha(*picture, 0.0f, 1.0f).onComplete([self, opened, tweens] {
            if (opened) opened->setActive(false);
            tweens->cancelAll();
            if (!self) return;
            // Cleared before the event, so that handlers of BookOpened already see opening() as
            // false.
            self->opening_ = false;
            self->BookOpened.invoke();
          });
        }
        if (self && opened) self->showOtherBooks(*opened, false);
      });
}

// Does nothing unless an opening is under way. Only the book's tweens are cancelled, whereas
// resetUI cancels them all.
void swipe_menu::endOpening() {
  if (!opening_) return;
  opening_ = false;
  if (interactable) {
    SceneObject& book = interactable->sceneObject();
    if (TweenLibrary* tweens = TweenLibrary::of(*this)) tweens->cancel(book);
    showOtherBooks(book, true);
  }
  if (scrollRect) scrollRect->setEnabled(true);
  setAcceptsInput(true);
}

void swipe_menu::resetUI() {
  opening_ = false;
  TweenLibrary* tweens = TweenLibrary::of(*this);
  if (tweens != nullptr) tweens->cancelAll();
  if (interactable && tweens != nullptr) {
    SceneObject& object = interactable->sceneObject();
    // A completed opening left the book inactive, so it is switched on before its tweens start.
    object.setActive(true);
    tweens->scale(object, flatScale(object, kClosedScale), 1.0f).ease(platform::Ease::OutCubic);
    if (auto* picture = object.getComponent<platform::Image>()) {
      Ref<swipe_menu> self(this);
      Ref<SceneObject> closed(object);
      tweens->alpha(*picture, 0.0f, 1.0f).onComplete([self, closed, tweens] {
        // Must precede moveY, or it would cancel the move that lowers the book by kLift.
        tweens->cancelAll();
        if (!closed) return;
        tweens->moveY(*closed, closed->transform().position().y - kLift, 1.0f)
            .ease(platform::Ease::OutElastic);
        if (self) self->showOtherBooks(*closed, true);
      });
    }
  }
  // Outside the book's branch, so scrolling and input return even when there is no book or tween
  // library.
  if (scrollRect) scrollRect->setEnabled(true);
  setAcceptsInput(true);
}

void swipe_menu::resetPageScroll() {
  SceneObject& own = sceneObject();
  // Counts down so that the remaining indices stay valid whether or not a destroyed child leaves
  // the list at once.
  for (std::size_t i = own.childCount(); i > 0; --i) own.scene().destroy(own.child(i - 1));
  if (platform::Scrollbar* scroll = bar()) scroll->setValue(0.0f);
  // Reset together with the bar; otherwise the next snap would pull the bar back towards the old
  // position.
  scroll_pos = 0.0f;
}

}  // namespace app

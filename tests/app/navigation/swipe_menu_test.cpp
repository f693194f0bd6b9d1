/*
 * Checks a carousel whose pages sit at even positions from 0 to 1 along a scrollbar. Two numbers
 * matter throughout: scroll_pos, the recorded position that selects the current page, and the
 * bar's value, which eases towards that page. Most tests set one or both, run frames and read back
 * the bar, page scales, picture tints and button states. Touches and wheel notches are scripted
 * before the frame that should see them. The opening and closing of a book are timed sequences, so
 * those tests step by seconds and look at set moments.
 */
#include "NavigationFixture.h"

namespace app::test {
namespace {

using SwipeMenuTest = NavigationTest;

TEST_F(SwipeMenuTest, PagesAreSpacedEvenlyOnTheBar) {
  struct Case {
    std::size_t pages;
    float distance;
  };
  // The distance is 1 / (pages - 1): three pages give 0.5 and five give 0.25. No pages gives 1 /
  // -1 = -1, while a single page, where the division has no answer, gets 0.
  const std::vector<Case> cases = {{0, -1.0f}, {1, 0.0f}, {2, 1.0f}, {3, 0.5f}, {5, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    Carousel carousel = liveCarousel(c.pages);
    EXPECT_FLOAT_EQ(carousel.menu->distance, c.distance);
    ASSERT_EQ(carousel.menu->pos.size(), c.pages);
    for (std::size_t i = 0; i < c.pages; ++i) {
      EXPECT_FLOAT_EQ(carousel.menu->pos[i], c.distance * static_cast<float>(i));
    }
  }
}

TEST_F(SwipeMenuTest, TheWindowHoldingTheScrollPositionMakesItsPageCurrent) {
  struct Case {
    float scrollPos;
    int current;  // −1: on a window's edge, no page is current
  };
  // With three pages the centres are 0, 0.5 and 1, and each window reaches 0.25 to either side. So
  // 0.3 falls to page 1, between 0.25 and 0.75, while 0.25 and 0.75 themselves belong to neither
  // neighbour.
  const std::vector<Case> cases = {{0.3f, 1}, {0.1f, 0}, {0.9f, 2}, {0.25f, -1}, {0.75f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scrollPos);
    Carousel carousel = makeCarousel(lessonScene(), 3);  // its first frame is the one below
    // Half size lies below both target scales, so one step shows each: 0.5 + (1 - 0.5) * 0.1 =
    // 0.55 for the current page and 0.5 + (0.8 - 0.5) * 0.1 = 0.53 for the others.
    for (std::size_t i = 0; i < 3; ++i) carousel.page(i).transform().setLocalScale(Vec3(0.5f));
    carousel.menu->scroll_pos = c.scrollPos;
    carousel.bar->setValue(c.scrollPos);
    frames(1);
    // On an edge the frame must leave everything as it was: the bar does not snap, and scales and
    // tints keep the values set up above.
    if (c.current < 0) {
      EXPECT_FLOAT_EQ(carousel.bar->value(), c.scrollPos);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(carousel.page(i).transform().localScale(), Vec3(0.5f));
        EXPECT_EQ(carousel.picture(i).color, kColorWhite);
      }
      EXPECT_FALSE(carousel.menu->interactable);
      continue;
    }
    const auto current = static_cast<std::size_t>(c.current);
    const float target = 0.5f * static_cast<float>(current);
    // One frame covers a tenth of the way to the page: from 0.3 towards 0.5 the bar reaches 0.32.
    EXPECT_FLOAT_EQ(carousel.bar->value(), c.scrollPos + (target - c.scrollPos) * 0.1f);
    EXPECT_TRUE(carousel.menu->reset);
    // What is stored is the page's first child, the picture holder, and not the page itself.
    EXPECT_EQ(carousel.menu->interactable.get(), &carousel.page(current).child(0).transform());
    for (std::size_t i = 0; i < 3; ++i) {
      const bool isCurrent = i == current;
      const float scale = isCurrent ? 0.55f : 0.53f;  // 10 % towards 1 or towards 0.8
      EXPECT_FLOAT_EQ(carousel.page(i).transform().localScale().x, scale) << i;
      EXPECT_FLOAT_EQ(carousel.page(i).transform().localScale().z, 0.5f) << i;  // kept
      const Color tint = isCurrent ? carousel.menu->fullcolor : Color{1.0f, 1.0f, 1.0f, 0.5f};
      EXPECT_EQ(carousel.picture(i).color, tint);
      EXPECT_EQ(carousel.button(i).interactable, isCurrent) << i;
    }
  }
}

TEST_F(SwipeMenuTest, ReleasingKeepsTheRecordedPositionWhileTheBarSnaps) {
  Carousel carousel = liveCarousel(3);
  script().pressTouch(0, {10, 10});
  frames(1);
  carousel.bar->setValue(0.3f);
  frames(1);
  // While the touch is held, the bar's value is copied into the record.
  EXPECT_FLOAT_EQ(carousel.menu->scroll_pos, 0.3f);
  script().releaseTouch(0);
  // Each frame leaves nine tenths of the gap, so after 120 frames the initial 0.2 has shrunk to
  // less than a millionth, far inside the tolerance.
  frames(120);
  // The record still holds the place of release, not the page's position. It keeps selecting page
  // 1 because 0.3 lies in that page's window.
  EXPECT_FLOAT_EQ(carousel.menu->scroll_pos, 0.3f);
  EXPECT_NEAR(carousel.bar->value(), 0.5f, 1e-4f);
  EXPECT_NEAR(carousel.page(1).transform().localScale().x, 1.0f, 1e-4f);
}

// The view moves the bar a few pixels per notch; the carousel turns that into whole pages.
// Each turn here is what the view does in one frame: the wheel's notches and how far it
// moved the bar.
TEST_F(SwipeMenuTest, EachWheelNotchThatScrollsTheViewTurnsOnePage) {
  struct Turn {
    Vec2 notches;
    float barMoved;
  };
  struct Case {
    const char* what;
    float from;  // the page the carousel rests on
    std::vector<Turn> turns;
    float to;
  };
  // Down is negative and leads to later pages, each 0.5 further on. Two notches from 0 reach 1.0,
  // and five from 0.5 are held at 1.0. Fractions are kept between frames, so two halves make a
  // page and opposite halves cancel. A turn needs both a notch on a scrolling axis and a bar that
  // moved.
  const std::vector<Case> cases = {
      {"a notch down", 0.0f, {{{0, -1}, 0.02f}}, 0.5f},
      {"a notch up", 0.5f, {{{0, 1}, -0.02f}}, 0.0f},
      {"two notches in a frame", 0.0f, {{{0, -2}, 0.04f}}, 1.0f},
      {"past the last page", 0.5f, {{{0, -5}, 0.1f}}, 1.0f},
      {"halves add up", 0.0f, {{{0, -0.5f}, 0.01f}, {{0, -0.5f}, 0.01f}}, 0.5f},
      {"halves turned back", 0.5f, {{{0, -0.5f}, 0.01f}, {{0, 0.5f}, -0.01f}}, 0.5f},
      {"a wheel over something else", 0.5f, {{{0, -1}, 0.0f}}, 0.5f},
      {"the bar moved without the wheel", 0.5f, {{{0, 0}, 0.1f}}, 0.5f},
      {"an axis the view does not scroll", 0.5f, {{{-1, 0}, 0.02f}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Carousel carousel = liveCarousel(3);
    // Leaves only the vertical axis, which makes the sideways notch in the last case one the view
    // does not scroll.
    carousel.view->horizontal = false;
    carousel.menu->scroll_pos = c.from;
    carousel.bar->setValue(c.from);
    // One frame at rest lets the carousel take in the starting position, so the bar movement in
    // the first turn is measured from there.
    frames(1);
    for (const Turn& t : c.turns) {
      script().scrollMouse(t.notches);
      // The wheel and the bar change before the same frame, since the carousel has to see the two
      // together to count the notch.
      carousel.bar->setValue(carousel.bar->value() + t.barMoved);
      frames(1);
    }
    frames(120);
    EXPECT_FLOAT_EQ(carousel.menu->scroll_pos, c.to);
    EXPECT_NEAR(carousel.bar->value(), c.to, 1e-4f);
  }
}

TEST_F(SwipeMenuTest, OnChangeIsRaisedOncePerPress) {
  Carousel carousel = liveCarousel(3);
  int changes = 0;
  carousel.menu->OnChange.addListener([&] { ++changes; });
  script().pressTouch(0, {10, 10});
  frames(1);  // the bar still stands where the last release left it
  EXPECT_EQ(changes, 1);
  // Dragging the bar during the same press must not raise the event again, nor must holding it
  // still afterwards.
  for (float v : {0.1f, 0.2f, 0.3f}) {
    carousel.bar->setValue(v);
    frames(1);
  }
  frames(5);
  EXPECT_EQ(changes, 1);
  script().releaseTouch(0);
  // Thirty frames of snapping take the bar from 0.3 to about 0.49, while the record stays at 0.3.
  // The next press relies on that gap.
  frames(30);
  EXPECT_EQ(changes, 1);
  // The bar snapped away from the recorded 0.3: the press is noticed once it holds still.
  script().pressTouch(0, {10, 10});
  frames(1);
  EXPECT_EQ(changes, 1);
  frames(5);
  EXPECT_EQ(changes, 2);
}

TEST_F(SwipeMenuTest, ASinglePageIsAlwaysCurrentAndOpens) {
  Carousel carousel = liveCarousel(1);
  int opened = 0;
  carousel.menu->BookOpened.addListener([&] { ++opened; });
  // With one page the distance is 0, so a window of half that distance has no width. Both
  // positions lie away from 0, yet the page must still be current.
  for (float v : {1.0f, 0.6f}) {
    carousel.menu->scroll_pos = v;
    carousel.bar->setValue(v);
    frames(1);
    EXPECT_EQ(carousel.menu->interactable.get(), &carousel.page(0).child(0).transform());
    EXPECT_TRUE(carousel.button(0).interactable);
    EXPECT_EQ(carousel.picture(0).color, kColorWhite);
  }
  EXPECT_LT(carousel.bar->value(), 0.6f);  // snapping towards its only position, 0
  carousel.menu->ClickBook();
  // Long enough for the whole opening, which ends between 2.5 and 3 seconds after the click in the
  // three-page test.
  seconds(3.0f);
  EXPECT_EQ(opened, 1);
}

TEST_F(SwipeMenuTest, PagesThatGoWithoutARecountAreNeverTouched) {
  Carousel carousel = liveCarousel(3);
  // The page is destroyed behind the menu's back. The menu has to notice the smaller child count
  // by itself and space the remaining two at 1 / (2 - 1) = 1.
  lessonScene().destroy(carousel.page(2));
  frames(2);
  ASSERT_EQ(carousel.menu->sceneObject().childCount(), 2u);
  EXPECT_EQ(carousel.menu->pos.size(), 2u);
  EXPECT_FLOAT_EQ(carousel.menu->distance, 1.0f);

  carousel.bar->setValue(0.7f);
  carousel.menu->scroll_pos = 0.7f;
  carousel.menu->resetPageScroll();
  // Bar and record return to 0 at once; the pages themselves are gone two frames later.
  EXPECT_FLOAT_EQ(carousel.bar->value(), 0.0f);
  EXPECT_FLOAT_EQ(carousel.menu->scroll_pos, 0.0f);
  frames(2);
  EXPECT_EQ(carousel.menu->sceneObject().childCount(), 0u);
  EXPECT_TRUE(carousel.menu->pos.empty());
  EXPECT_FLOAT_EQ(carousel.menu->distance, -1.0f);
  // Opening normally turns input off until a reset. With no page it must leave input on, or the
  // menu would stay locked with no book to close.
  carousel.menu->ClickBook();  // nothing to open
  frames(1);
  EXPECT_TRUE(carousel.view->enabled());
  EXPECT_TRUE(carousel.group->acceptsInput);
}

TEST_F(SwipeMenuTest, TheBookOpensAndResetPlaysItBack) {
  Carousel carousel = liveCarousel(3);
  carousel.menu->scroll_pos = 0.5f;
  carousel.bar->setValue(0.5f);
  // Gives the menu time to make page 1 current and to settle its scale before the rest position is
  // read.
  frames(60);
  Transform& holder = carousel.page(1).child(0).transform();
  // The x and y scales differ from z, so the reset must bring back the holder's own scale, not a
  // uniform one.
  holder.setLocalScale(Vec3(0.65191f, 0.65191f, 1.0f));
  const float restY = holder.position().y;
  int opening = 0;
  int opened = 0;
  carousel.menu->BookOpening.addListener([&] { ++opening; });
  carousel.menu->BookOpened.addListener([&] { ++opened; });

  carousel.menu->ClickBook();
  // Input is blocked within the click itself, before any frame runs, so a second click or a drag
  // cannot disturb the opening.
  EXPECT_FALSE(carousel.view->enabled());
  EXPECT_FALSE(carousel.group->acceptsInput);
  EXPECT_FALSE(carousel.menu->reset);
  seconds(2.0f);
  EXPECT_EQ(opening, 1);
  // Two seconds in, the holder has risen by 30 and the pictures on the other pages are hidden;
  // growing and fading are checked half a second later.
  EXPECT_FLOAT_EQ(holder.position().y, restY + 30.0f);
  EXPECT_FALSE(carousel.picture(0).enabled());
  EXPECT_FALSE(carousel.picture(2).enabled());
  EXPECT_TRUE(carousel.picture(1).enabled());
  seconds(0.5f);
  // The fade shows over the per-frame tint.
  EXPECT_LT(carousel.picture(1).color.a, 0.9f);
  EXPECT_GT(holder.localScale().x, 1.0f);
  EXPECT_EQ(opened, 0);
  seconds(0.5f);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(holder.sceneObject().activeSelf());

  carousel.menu->resetUI();
  // The holder was hidden when the opening ended. It must be visible again before the first frame
  // of playing back, and input returns at the same moment.
  EXPECT_TRUE(holder.sceneObject().activeSelf());
  EXPECT_TRUE(carousel.view->enabled());
  EXPECT_TRUE(carousel.group->acceptsInput);
  seconds(2.2f);
  EXPECT_FLOAT_EQ(holder.localScale().x, 0.65191f);
  EXPECT_FLOAT_EQ(holder.localScale().y, 0.65191f);
  EXPECT_FLOAT_EQ(holder.localScale().z, 1.0f);
  EXPECT_NEAR(holder.position().y, restY, 1e-3f);
  EXPECT_TRUE(carousel.picture(0).enabled());
  EXPECT_TRUE(carousel.picture(2).enabled());
  EXPECT_EQ(carousel.picture(1).color, kColorWhite);  // the tint again once the fade is over
  EXPECT_NEAR(carousel.page(1).transform().localScale().x, 1.0f, 1e-3f);
  // Playing back must not raise BookOpened a second time.
  EXPECT_EQ(opened, 1);
}

TEST_F(SwipeMenuTest, BeforeAnyPageWasCurrent) {
  // Opening picks the page nearest the scroll position.
  Carousel carousel = makeCarousel(lessonScene(), 3);
  // No frame has run, so no page has been made current yet and the click has to choose one itself.
  carousel.menu->ClickBook();
  EXPECT_EQ(carousel.menu->interactable.get(), &carousel.page(0).child(0).transform());
  EXPECT_FALSE(carousel.group->acceptsInput);

  // Resetting with nothing opened only gives input back.
  Carousel fresh = makeCarousel(lessonScene(), 0);
  // Input is switched off by hand, as an opening would leave it, with no pages and thus nothing to
  // play back.
  fresh.view->setEnabled(false);
  fresh.group->acceptsInput = false;
  fresh.menu->resetUI();
  EXPECT_TRUE(fresh.view->enabled());
  EXPECT_TRUE(fresh.group->acceptsInput);
  frames(1);
}

// The step keeps what it found on each page: every change to the pages, their picture holders,
// their components or the bar must show in the next frame as if it looked everything up again.
// Page 0 stays current (the bar at 0): its picture in full colour, its button the only one
// taking clicks; the other pages tinted.
TEST_F(SwipeMenuTest, ChangesToThePagesShowInTheNextFrame) {
  Carousel carousel = liveCarousel(3);
  const Color tint = carousel.menu->color;
  // Neither the tint nor the full colour, so a new picture the step fails to reach keeps this
  // colour and is caught.
  const Color marked{0.2f, 0.3f, 0.4f, 1.0f};
  SceneObject& container = carousel.menu->sceneObject();
  // Looks up every picture and button afresh, so it sees what is on the pages now and not what the
  // menu remembers. A failed assertion leaves just this lambda, and the remaining changes still
  // run.
  const auto expectCurrentIsFirst = [&] {
    const std::size_t n = container.childCount();
    ASSERT_EQ(carousel.menu->pos.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      Image* picture = carousel.page(i).child(0).getComponent<Image>();
      Button* button = carousel.page(i).getComponent<Button>();
      ASSERT_NE(picture, nullptr);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(picture->color, i == 0 ? carousel.menu->fullcolor : tint);
      EXPECT_EQ(button->interactable, i == 0);
    }
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // The changes build on one another in the same carousel. Page counts go from 3 to 4 with the
  // added page and back to 3 with the removed one.
  const std::vector<Case> cases = {
      {"as made", [] {}},
      {"a page added",
       [&] {
         SceneObject& page = addPage(lessonScene(), container, "Added");
         // A page that is not current must have its button turned off, so it starts turned on to
         // make the step's work visible.
         page.getComponent<Button>()->interactable = true;
       }},
      {"a page's picture holder replaced",
       [&] {
         SceneObject& holder =
             lessonScene().createObject("New picture", &carousel.page(2).transform());
         holder.addComponent<Image>().color = marked;
         // The menu uses a page's first child as the picture holder, so the new one is moved to
         // the front; the old holder stays behind it as a later child.
         holder.transform().setAsFirstSibling();
       }},
      {"a page's button replaced",
       [&] {
         lessonScene().destroyImmediate(*carousel.page(1).getComponent<Button>());
         carousel.page(1).addComponent<Button>().interactable = true;
       }},
      {"the current page's picture replaced",
       [&] {
         SceneObject& holder = carousel.page(0).child(0);
         lessonScene().destroy(*holder.getComponent<Image>());
         holder.addComponent<Image>().color = marked;
       }},
      {"the pages reordered", [&] { carousel.page(2).transform().setAsFirstSibling(); }},
      {"a page removed", [&] { lessonScene().destroyImmediate(carousel.page(1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    frames(1);
    expectCurrentIsFirst();
  }

  // A new scrollbar on the bar's object is the one that snaps.
  SceneObject& barObject = carousel.bar->sceneObject();
  lessonScene().destroyImmediate(*carousel.bar);
  Scrollbar& bar = barObject.addComponent<Scrollbar>();
  bar.setValue(0.3f);
  frames(1);
  // The record still says 0, so page 0 stays current and the new bar moves a tenth of the way to
  // it: 0.3 - 0.03 = 0.27. Had 0.3 been recorded, page 1 would have pulled it to 0.32.
  EXPECT_FLOAT_EQ(bar.value(), 0.27f);
}

}  // namespace
}  // namespace app::test

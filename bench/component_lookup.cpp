// getComponent<T> over objects laid out as the carousel's pages (a rectangle, a picture, a
// canvas group and a button): by exact type, by a base class and for a type the object lacks,
// against a plain walk of the same component lists that stops at the one wanted. And the
// carousel's per-frame work over a hub-sized set of pages, which looks up every page's parts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/navigation/InstallNavigation.h"
#include "app/navigation/swipe_menu.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"

namespace {

// Objects per pass; each benchmark iteration looks up once on every one of them.
constexpr int kObjects = 1000;
constexpr std::size_t kPages = 12;

// Objects with four added components each, the Button last. buttons[i] is the button of
// objects[i], and the baseline depends on the two lists staying in step.
struct PageWorld : bench::EngineWorld {
  std::vector<platform::SceneObject*> objects;
  std::vector<platform::Component*> buttons;

  PageWorld() {
    app::installNavigation(engine());
    for (int i = 0; i < kObjects; ++i) {
      platform::SceneObject& o = scene().createObject("page");
      o.addComponent<platform::RectTransform>();
      o.addComponent<platform::Image>();
      o.addComponent<platform::CanvasGroup>();
      buttons.push_back(&o.addComponent<platform::Button>());
      objects.push_back(&o);
    }
    // Runs one frame now, so that what the engine does for new objects on its first frame stays
    // out of the timed loops.
    engine().step();
  }
};

// Shared body of the lookup benchmarks, which differ only in T. The world is built outside the
// timed loop, and the allocation count is read after that, so only the lookups are measured.
template <class T>
void lookUp(benchmark::State& state) {
  PageWorld world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (const platform::SceneObject* o : world.objects) {
      // The result is otherwise unused, and without this the compiler could remove the lookup.
      benchmark::DoNotOptimize(o->getComponent<T>());
    }
  }
  bench::setCounters(state, "ns_per_lookup", kObjects, before, bench::allocations());
}

void BM_ComponentLookup(benchmark::State& state) {
  lookUp<platform::Button>(state);
}
BENCHMARK(BM_ComponentLookup)->Name("component_lookup")->Unit(benchmark::kMicrosecond);

// Compares addresses instead of types, because the wanted button is already known. What remains is
// the cost of walking the list up to the match, the least a search in list order has to do.
void BM_ComponentLookup_baseline(benchmark::State& state) {
  PageWorld world;
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (std::size_t i = 0; i < world.objects.size(); ++i) {
      const platform::Component* wanted = world.buttons[i];
      platform::Component* found = nullptr;
      for (const auto& c : world.objects[i]->components()) {
        // The address is compared first, so isDestroyPending() is asked only of the matching
        // component.
        if (c.get() == wanted && !c->isDestroyPending()) {
          found = c.get();
          break;
        }
      }
      benchmark::DoNotOptimize(found);
    }
  }
  bench::setCounters(state, "ns_per_lookup", kObjects, before, bench::allocations());
}
BENCHMARK(BM_ComponentLookup_baseline)
    ->Name("component_lookup_baseline")
    ->Unit(benchmark::kMicrosecond);

// No component is added as a plain Graphic, so the match has to come through inheritance.
void BM_ComponentLookupBaseClass(benchmark::State& state) {
  lookUp<platform::Graphic>(state);  // finds the Image
}
BENCHMARK(BM_ComponentLookupBaseClass)
    ->Name("component_lookup_base_class")
    ->Unit(benchmark::kMicrosecond);

// PageWorld adds no Scrollbar, so this is the cost of a search that finds nothing.
void BM_ComponentLookupMissing(benchmark::State& state) {
  lookUp<platform::Scrollbar>(state);
}
BENCHMARK(BM_ComponentLookupMissing)
    ->Name("component_lookup_missing")
    ->Unit(benchmark::kMicrosecond);

// The hub's carousel: a scroll view holding the pages, each a button with its picture holder.
void BM_SwipeMenuUpdate(benchmark::State& state) {
  // A bare world instead of PageWorld, so the thousand lookup objects are not part of this scene.
  bench::EngineWorld world;
  app::installNavigation(world.engine());
  platform::Scene& scene = world.scene();
  platform::SceneObject& barObject = scene.createObject("Scrollbar");
  barObject.addComponent<platform::RectTransform>();
  auto& bar = barObject.addComponent<platform::Scrollbar>();
  platform::SceneObject& view = scene.createObject("Pages");
  view.addComponent<platform::RectTransform>();
  auto& scroll = view.addComponent<platform::ScrollView>();
  platform::SceneObject& container = scene.createObject("Container", &view.transform());
  container.addComponent<platform::RectTransform>();
  container.addComponent<platform::CanvasGroup>();
  auto& menu = container.addComponent<app::swipe_menu>();
  // The bar is handed over as its scene object, the scroll view as the component itself. Both are
  // set before the first step, so the menu has them from its first frame.
  menu.scrollbar = platform::Ref(barObject);
  menu.scrollRect = platform::Ref(scroll);
  // Each page is two objects, the button with its own picture and a child holding another, so 12
  // pages make 24 objects under the container.
  for (std::size_t i = 0; i < kPages; ++i) {
    platform::SceneObject& page =
        scene.createObject("Page" + std::to_string(i), &container.transform());
    page.addComponent<platform::RectTransform>();
    page.addComponent<platform::Image>();
    page.addComponent<platform::Button>();
    platform::SceneObject& holder = scene.createObject("Picture", &page.transform());
    holder.addComponent<platform::RectTransform>();
    holder.addComponent<platform::Image>();
  }
  bar.setValue(0.5f);
  world.engine().step();
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    // Called directly instead of through the engine's step, so the rest of the frame is not timed
    // with it.
    menu.update();
    benchmark::ClobberMemory();
  }
  // Passes the number of pages as the item count, since one update covers all 12 and the figure is
  // wanted per page.
  bench::setCounters(state, "ns_per_page", static_cast<double>(kPages), before,
                     bench::allocations());
}
BENCHMARK(BM_SwipeMenuUpdate)->Name("swipe_menu_update")->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main(), so it has to stand outside the unnamed namespace; a main inside a namespace
// would not be the program's entry point.
BENCHMARK_MAIN();

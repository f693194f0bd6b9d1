/*
 * Fills the carousel with one entry per topic and takes a clicked topic through opening, loading
 * and return. A click does not load at once: onEntryClicked starts the book opening and leaves a
 * listener on BookOpened, which calls ClickTopic, which starts LoadScene. SceneHdri, subscribed in
 * start, hides the menu when the scene arrives, and OnSceneUnloaded later runs ReturnToTopicMenu.
 * The entry animations share delay, which grows per entry and is put back to kDelay by ResetDelay.
 */
#include "app/navigation/NewMenuManager.h"

#include "app/navigation/ShownCatalogue.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace app {

using platform::Ref;
using platform::SceneObject;
using platform::TransitionEase;
using platform::Vec2;

namespace {

constexpr float kStagger = 0.1f;
constexpr float kDelayAfterReplace = 0.3f;
constexpr float kShownX = 347.1f;
constexpr float kStartX = 540.0f;
constexpr Vec2 kEntryScale{0.9182875f, 1.0f};

}  // namespace

void NewMenuManager::describe(platform::TypeBuilder<NewMenuManager>& t) {
  using platform::FieldAccess;
  t.name("NewMenuManager");
  t.field("Position", &NewMenuManager::Position);
  t.field("TopicItem", &NewMenuManager::TopicItem);
  t.field("thumbnail", &NewMenuManager::thumbnail, FieldAccess::Code);
  t.field("description", &NewMenuManager::description, FieldAccess::Code);
  t.field("TopicTitle", &NewMenuManager::TopicTitle);
  t.field("retourBtn", &NewMenuManager::retourBtn);
  t.field("LoadingText", &NewMenuManager::LoadingText);
  t.field("VerticalLayout", &NewMenuManager::VerticalLayout);
  t.field("PagesScroll", &NewMenuManager::PagesScroll);
  t.field("TopicList", &NewMenuManager::TopicList, FieldAccess::Code);
  t.field("topics", &NewMenuManager::topics, FieldAccess::Code);
  t.field("delay", &NewMenuManager::delay);
  t.field("Menu", &NewMenuManager::Menu);
  t.field("TopicCanvas", &NewMenuManager::TopicCanvas);
  t.field("Swipe_Menu", &NewMenuManager::Swipe_Menu);
  t.field("Swipe_Menu_books", &NewMenuManager::Swipe_Menu_books);
  t.field("clicksound", &NewMenuManager::clicksound);
  t.field("backgroundMusic", &NewMenuManager::backgroundMusic);
  t.field("CanClick", &NewMenuManager::CanClick, FieldAccess::Code);
  t.operation("ShowMyData", [](NewMenuManager& m, TopicMenuData* data) { m.ShowMyData(data); });
  t.operation("ShowTopics", &NewMenuManager::ShowTopics);
  t.operation("AdjustTopicToStartPoint", &NewMenuManager::AdjustTopicToStartPoint);
  t.operation("ReturnFromARScene", &NewMenuManager::ReturnFromARScene);
  t.operation("TransitionLean", &NewMenuManager::TransitionLean);
  // Bindings carry the scene's name; the editor-only asset link has no run-time use.
  t.operation("ClickTopic", [](NewMenuManager& m, std::string sceneName) {
    SceneField field;
    field.m_SceneName = std::move(sceneName);
    m.ClickTopic(field);
  });
  t.operation("ExitApp", &NewMenuManager::ExitApp);
}

void NewMenuManager::awake() {
  TopicList.clear();
  if (PagesScroll) PagesScroll->setEnabled(false);
}

void NewMenuManager::start() {
  platform::Engine& engine = this->engine();
  engine.clock().setTargetFrameRate(60);
  // This subscription is made once and is not dropped here, so SceneHdri answers each scene load
  // reported while it lasts, not only those begun by a click.
  engine.scenes().sceneLoaded.subscribe(
      *this, "SceneHdri", [this](platform::SceneHandle scene, platform::LoadSceneMode mode) {
        SceneHdri(scene, mode);
      });
}

void NewMenuManager::setLayoutEnabled(bool on) {
  if (!VerticalLayout) return;
  if (auto* layout = VerticalLayout->sceneObject().getComponent<platform::VerticalLayoutGroup>()) {
    layout->setEnabled(on);
  }
}

void NewMenuManager::ShowMyData(const TopicMenuData* topicMenuData) {
  if (topicMenuData == nullptr) return;
  // A hub loaded again within the run stands for the one the pupil left: its first
  // catalogue is the one shown last, whichever the scene data asks for.
  ShownCatalogue& shown = engine().state<ShownCatalogue>();
  // Say a hub showed A and then B: after a reload the new menu asks for A and gets B, while its
  // second call, again with A, shows A. A null catalogue has already returned above, so it neither
  // uses up this first call nor changes what is remembered.
  if (!catalogueShown_ && shown.last) topicMenuData = shown.last.get();
  catalogueShown_ = true;
  shown.last = platform::Ref<const TopicMenuData>(topicMenuData);
  // Only the references are dropped here; removeEntries finds the objects through the container.
  TopicList.clear();
  if (PagesScroll) PagesScroll->setEnabled(true);
  topics = topicMenuData->Topics;
  if (TopicTitle) TopicTitle->text = topicMenuData->TopicTitle;
  removeEntries();
  for (const Topic& topic : topics) addEntry(topic);
}

void NewMenuManager::removeEntries() {
  if (!VerticalLayout) return;
  platform::Transform& container = *VerticalLayout;
  const bool hadEntries = container.childCount() > 0;
  // The book being opened is one of the entries: its tweens would end without raising
  // BookOpened, and the carousel would never take input again. The opening is given up,
  // and the topic it was opening with it.
  if (hadEntries && Swipe_Menu && Swipe_Menu->opening()) {
    Swipe_Menu->endOpening();
    // This drops the ClickTopic call waiting on the opening, which would otherwise run at a later
    // opening and load the old topic.
    Swipe_Menu->BookOpened.removeAllListeners();
    if (retourBtn) retourBtn->setActive(true);
  }
  // Out of the container at once, so the page count is right before the deferred destroy.
  while (container.childCount() > 0) {
    SceneObject& old = container.child(container.childCount() - 1).sceneObject();
    old.transform().setParent(nullptr, true);
    old.scene().destroy(old);
  }
  if (hadEntries) {
    // ShowMyData starts no animation itself, so the value waits for the next one: three entries
    // then take 0.3, 0.4 and 0.5 s.
    delay = kDelayAfterReplace;
    CanClick = false;
  }
}

void NewMenuManager::addEntry(const Topic& topic) {
  if (!TopicItem || !VerticalLayout) return;
  platform::InstantiateOptions at;
  at.position = platform::kVec3Zero;
  at.rotation = platform::quatIdentity();
  SceneObject& clone = scene().instantiate(*TopicItem, at);

  // The picture sits on the clone's first child; a template without children leaves thumbnail
  // empty, and the entry is still added.
  thumbnail = clone.childCount() > 0
                  ? Ref<platform::Image>(clone.child(0).getComponent<platform::Image>())
                  : Ref<platform::Image>();
  if (thumbnail) thumbnail->sprite = topic.TopicImage;

  clone.transform().setParent(VerticalLayout.get(), false);
  clone.transform().setAsLastSibling();
  // The count is taken after the entry has joined the container, so that it includes this one.
  if (auto* carousel = VerticalLayout->sceneObject().getComponent<swipe_menu>()) {
    carousel->RecountPages();
  }

  if (topic.Scene.SceneName() != "") {
    if (auto* button = clone.getComponent<platform::Button>()) {
      const Ref<NewMenuManager> self(this);
      const SceneField target = topic.Scene;
      // Made once here and handed over on each click. It holds a copy of the scene, since topics
      // is replaced by the next catalogue, and checks that the menu still exists.
      const auto opened = platform::SceneEvent<>::makeListener([self, target] {
        if (self) self->ClickTopic(target);
      });
      const Ref<SceneObject> entry(clone);
      button->onClick.addListener([self, entry, opened] {
        if (self) self->onEntryClicked(entry, opened);
      });
    }
  }
  TopicList.emplace_back(clone);
}

void NewMenuManager::onEntryClicked(const Ref<SceneObject>& entry,
                                    const platform::SceneEvent<>::Listener& opened) {
  if (Swipe_Menu) Swipe_Menu->ClickBook();
  if (clicksound) clicksound->play();
  if (retourBtn) retourBtn->setActive(false);
  // removeEntries takes an entry out of its parent before the deferred destroy, so an entry can
  // still exist here and yet have no carousel to listen to.
  if (!entry || entry->parent() == nullptr) return;
  if (auto* carousel = entry->parent()->getComponent<swipe_menu>()) {
    carousel->BookOpened.addListener(opened);
  }
}

void NewMenuManager::ShowTopics() {
  CanClick = false;
  if (auto* transitions = service<platform::Transitions>()) {
    for (const Ref<SceneObject>& entry : TopicList) {
      if (entry) transitions->localPositionX(*entry, kShownX, delay, TransitionEase::Smooth);
      delay += kStagger;
    }
  }
  startRoutine(AllowClick());
}

platform::Routine NewMenuManager::AllowClick() {
  co_await platform::WaitSeconds{delay};
  setLayoutEnabled(true);
  if (PagesScroll) PagesScroll->setEnabled(true);
  CanClick = true;
  ResetDelay();
}

// Leaves the entries at zero scale, which TransitionLean undoes; scrolling and layout end up on
// only if this component is enabled.
void NewMenuManager::AdjustTopicToStartPoint() {
  if (auto* transitions = service<platform::Transitions>()) {
    for (const Ref<SceneObject>& entry : TopicList) {
      if (!entry) continue;
      transitions->localScaleXY(*entry, Vec2(0.0f), 0.1f, TransitionEase::Linear);
      transitions->localPositionX(*entry, kStartX, 0.2f, TransitionEase::Smooth);
    }
  }
  if (PagesScroll) PagesScroll->setEnabled(enabled());
  setLayoutEnabled(enabled());
}

void NewMenuManager::ReturnFromARScene() {
  startRoutine(TransitionLean());
}

platform::Routine NewMenuManager::TransitionLean() {
  if (auto* transitions = service<platform::Transitions>()) {
    if (TopicTitle) {
      transitions->localScaleXY(TopicTitle->sceneObject(), Vec2(1.0f), 0.3f, TransitionEase::Back);
    }
    if (retourBtn) transitions->localScaleXY(*retourBtn, Vec2(1.0f), 0.3f, TransitionEase::Back);
    for (const Ref<SceneObject>& entry : TopicList) {
      if (entry) transitions->localScaleXY(*entry, kEntryScale, delay, TransitionEase::Smooth);
      delay += kStagger;
    }
  }
  ResetDelay();
  // Without this co_await the function would not be a coroutine and would have to return a Routine
  // itself.
  co_await platform::NextFrame{};
}

void NewMenuManager::ClickTopic(const SceneField& scenename) {
  startRoutine(LoadScene(scenename));
  engine().scenes().sceneUnloaded.subscribe(
      *this, "OnSceneUnloaded",
      [this](platform::SceneHandle current) { OnSceneUnloaded(current); });
}

platform::Routine NewMenuManager::LoadScene(SceneField scene) {
  if (LoadingText) LoadingText->setActive(true);
  if (backgroundMusic) backgroundMusic->stop();
  platform::AsyncOperationPtr load = engine().scenes().loadSceneAsync(
      std::string_view(scene.m_SceneName), platform::LoadSceneMode::Additive);
  // Held from the start, so that the scene does not come up until the bar has been set to full.
  load->setAllowSceneActivation(false);
  // A load the engine refused never progresses: the panel stays up, nothing more to watch.
  while (!load->failed()) {
    const float p = load->progress();
    // Below the held mark the bar shows the raw progress, so 0.5 fills half of it; at the mark it
    // jumps to full, because a held load gets no further until activation is allowed.
    if (p < platform::kHeldLoadProgress) {
      if (platform::Image* bar = progressImage()) bar->setFillAmount(p);
      co_await platform::NextFrame{};
      continue;
    }
    if (platform::Image* bar = progressImage()) bar->setFillAmount(1.0f);
    load->setAllowSceneActivation(true);
    co_return;
  }
}

platform::Image* NewMenuManager::progressImage() const {
  // LoadScene asks for the bar anew on each step, so a panel that has gone or lacks a second child
  // only means no bar is drawn, and the load goes on.
  if (!LoadingText || LoadingText->childCount() < 2) return nullptr;
  return LoadingText->child(1).getComponent<platform::Image>();
}

void NewMenuManager::SceneHdri(const platform::SceneHandle& scene, platform::LoadSceneMode) {
  if (LoadingText) LoadingText->setActive(false);
  if (Menu) Menu->setEnabled(false);
  if (TopicCanvas) TopicCanvas->setActive(false);
  if (LoadingText) {
    if (auto* tweens = service<platform::TweenLibrary>()) tweens->cancel(*LoadingText);
  }
  engine().scenes().setActiveScene(scene);
}

void NewMenuManager::OnSceneUnloaded(const platform::SceneHandle&) {
  startRoutine(ReturnToTopicMenu());
  // One click brings the menu back once; later unloads are ignored until ClickTopic subscribes
  // again.
  engine().scenes().sceneUnloaded.unsubscribe(*this, "OnSceneUnloaded");
}

// The loading panel is up for the 0.2 s before the menu returns and is taken down only after the
// menu and its canvas are on.
platform::Routine NewMenuManager::ReturnToTopicMenu() {
  if (LoadingText) LoadingText->setActive(true);
  co_await platform::WaitSeconds{0.2f};
  if (Menu) Menu->setEnabled(true);
  if (TopicCanvas) TopicCanvas->setActive(true);
  if (LoadingText) LoadingText->setActive(false);
  if (retourBtn) retourBtn->setActive(true);
  if (Swipe_Menu) {
    Swipe_Menu->resetUI();
    // The listener left by the last click would otherwise fire at the next book opening and load
    // the previous topic along with the new one.
    Swipe_Menu->BookOpened.removeAllListeners();
  }
  if (backgroundMusic) backgroundMusic->play();
  co_await platform::WaitSeconds{0.1f};
}

void NewMenuManager::ExitApp() {
  engine().application().quit();
}

}  // namespace app

/*
 * Builds a list of topic entries, animates them with tweens and loads a topic's scene on a click.
 * The animations share one field, delay: it is the duration of the next entry's tween, it grows by
 * a step per entry, and its end value is how long a routine waits for the last tween. It doubles
 * as a gate, since a click or a return goes on only while it equals kBaseDelay, so code that grows
 * it must put that value back. ShowMyData fills TopicList, on which the other entry animations
 * work.
 */
#include "app/navigation/MenuManager.h"

#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace app {

using platform::Routine;
using platform::SceneObject;
using platform::TransitionEase;
using platform::Transitions;
using platform::TweenLibrary;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kSlideStep = 0.1f;
constexpr float kRetourStep = 0.05f;
constexpr float kSlideInX = 347.1f;
constexpr float kStartPointX = 540.0f;
constexpr Vec2 kLegacyEntryScale{0.9182875f, 1.0f};
constexpr float kPulseScale = 1.3f;
constexpr float kPulseSeconds = 0.5f;
constexpr int kMenuFrameRate = 60;

void setActive(const platform::Ref<SceneObject>& object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace

void MenuManager::describe(platform::TypeBuilder<MenuManager>& t) {
  using platform::FieldAccess;
  t.name("MenuManager");
  t.field("Position", &MenuManager::Position);
  t.field("TopicItem", &MenuManager::TopicItem);
  t.field("thumbnail", &MenuManager::thumbnail, FieldAccess::Code);
  t.field("description", &MenuManager::description, FieldAccess::Code);
  t.field("TopicTitle", &MenuManager::TopicTitle);
  t.field("retourBtn", &MenuManager::retourBtn);
  t.field("LoadingText", &MenuManager::LoadingText);
  t.field("VerticalLayout", &MenuManager::VerticalLayout);
  t.field("scroll", &MenuManager::scroll);
  t.field("TopicList", &MenuManager::TopicList, FieldAccess::Code);
  t.field("topics", &MenuManager::topics, FieldAccess::Code);
  t.field("delay", &MenuManager::delay);
  t.field("Menu", &MenuManager::Menu);
  t.field("TopicCanvas", &MenuManager::TopicCanvas);
  t.field("CanClick", &MenuManager::CanClick, FieldAccess::Code);
  t.operation("ShowMyData", &MenuManager::ShowMyData);
  t.operation("ShowTopics", &MenuManager::ShowTopics);
  t.operation("AdjustTopicToStartPoint", &MenuManager::AdjustTopicToStartPoint);
  t.operation("ReturnFromARScene", &MenuManager::ReturnFromARScene);
  t.operation("TransitionLean", &MenuManager::TransitionLean);
  t.operation("AllowClick", &MenuManager::AllowClick);
  // Bindings carry a scene by its name; the record is made here.
  t.operation("ClickTopic", [](MenuManager& m, std::string scenename) {
    m.ClickTopic(SceneField{{}, std::move(scenename)});
  });
  t.operation("LoadScene", [](MenuManager& m, std::string scene) {
    return m.LoadScene(SceneField{{}, std::move(scene)});
  });
  t.operation("ReturnToTopicMenu", &MenuManager::ReturnToTopicMenu);
  t.operation("retour", &MenuManager::retour);
}

void MenuManager::awake() {
  TopicList.clear();
  if (scroll) scroll->setEnabled(false);
}

void MenuManager::start() {
  engine().clock().setTargetFrameRate(kMenuFrameRate);
}

platform::VerticalLayoutGroup* MenuManager::layoutGroup() const {
  return VerticalLayout
             ? VerticalLayout->sceneObject().getComponent<platform::VerticalLayoutGroup>()
             : nullptr;
}

void MenuManager::ShowMyData(TopicMenuData* topicMenuData) {
  if (topicMenuData == nullptr) return;
  TopicList.clear();
  if (scroll) scroll->setEnabled(true);
  topics = topicMenuData->Topics;
  if (TopicTitle) TopicTitle->text = topicMenuData->TopicTitle;

  if (VerticalLayout) {
    // Copy first: leaving the container changes its child list.
    const std::vector<platform::Transform*> old = VerticalLayout->children();
    for (platform::Transform* child : old) {
      child->setParent(nullptr);
      child->scene().destroy(child->sceneObject());
    }
    if (!old.empty()) {
      // Replaced entries come in faster: with three topics the scale-in takes 0.3, 0.4 and 0.5 s
      // instead of the 0.7, 0.8 and 0.9 s of a first showing.
      delay = 0.3f;
      CanClick = false;
    }
  }

  if (TopicItem && VerticalLayout) {
    platform::InstantiateOptions atOrigin;
    atOrigin.position = Vec3{0.0f};
    atOrigin.rotation = platform::quatIdentity();
    const platform::Ref<MenuManager> self(this);
    for (const Topic& topic : topics) {
      SceneObject& entry = VerticalLayout->scene().instantiate(*TopicItem, atOrigin);
      thumbnail = entry.getComponent<platform::Image>();
      if (thumbnail) thumbnail->sprite = topic.TopicImage;
      entry.transform().setParent(VerticalLayout.get(), false);
      entry.transform().setAsLastSibling();
      // A topic with no scene name still gets an entry, but its button is given no listener.
      if (!topic.Scene.SceneName().empty()) {
        if (auto* button = entry.getComponent<platform::Button>()) {
          const SceneField scene = topic.Scene;
          // The listener holds its own copy of the scene and a checked reference to the menu, so
          // it depends neither on the loop variable nor on the menu still being there.
          button->onClick.addListener([self, scene] {
            if (self) self->ClickTopic(scene);
          });
        }
      }
      TopicList.emplace_back(entry);
    }
  }
  startRoutine(TransitionLean());
}

// Each slide takes longer than the one before, and AllowClick then waits for the grown delay. With
// three entries and delay at 0.7 the slides take 0.7, 0.8 and 0.9 s and the wait is 1.0 s, so the
// last entry has arrived.
void MenuManager::ShowTopics() {
  CanClick = false;
  if (Transitions* transitions = service<Transitions>()) {
    for (const auto& entry : TopicList) {
      if (!entry) continue;
      transitions->localPositionX(*entry, kSlideInX, delay, TransitionEase::Smooth);
      delay += kSlideStep;
    }
  }
  startRoutine(AllowClick());
}

Routine MenuManager::AllowClick() {
  co_await platform::WaitSeconds{delay};
  if (auto* layout = layoutGroup()) layout->setEnabled(true);
  if (scroll) scroll->setEnabled(true);
  CanClick = true;
  // The constant itself is assigned because beginSlideAway compares for exact equality, which
  // subtracting the steps again could miss through rounding.
  delay = kBaseDelay;
}

void MenuManager::AdjustTopicToStartPoint() {
  if (Transitions* transitions = service<Transitions>()) {
    for (const auto& entry : TopicList) {
      if (!entry) continue;
      transitions->localScaleXY(*entry, Vec2{0.0f}, 0.1f, TransitionEase::Linear);
      transitions->localPositionX(*entry, kStartPointX, 0.2f, TransitionEase::Smooth);
    }
  }
  // Scrolling and layout follow the component's own enabled state: a disabled menu leaves both
  // off.
  if (scroll) scroll->setEnabled(enabled());
  if (auto* layout = layoutGroup()) layout->setEnabled(enabled());
}

void MenuManager::ReturnFromARScene() {
  startRoutine(TransitionLean());
}

Routine MenuManager::TransitionLean() {
  if (Transitions* transitions = service<Transitions>()) {
    if (TopicTitle) {
      transitions->localScaleXY(TopicTitle->sceneObject(), Vec2{1.0f}, 0.3f, TransitionEase::Back);
    }
    if (retourBtn) transitions->localScaleXY(*retourBtn, Vec2{1.0f}, 0.3f, TransitionEase::Back);
    for (const auto& entry : TopicList) {
      if (!entry) continue;
      transitions->localScaleXY(*entry, kLegacyEntryScale, delay, TransitionEase::Smooth);
      delay += kSlideStep;
    }
  }
  // Each tween was given its own duration, so delay can return to its base at once, before the
  // routine yields.
  delay = kBaseDelay;
  co_await platform::NextFrame{};
}

// The title and the button shrink and scrolling stops even when the result is false; the layout
// group is switched off only when the entries are about to slide.
bool MenuManager::beginSlideAway() {
  if (Transitions* transitions = service<Transitions>()) {
    if (TopicTitle) {
      transitions->localScaleXY(TopicTitle->sceneObject(), Vec2{0.0f}, 0.3f,
                                TransitionEase::Smooth);
    }
    if (retourBtn) transitions->localScaleXY(*retourBtn, Vec2{0.0f}, 0.3f, TransitionEase::Smooth);
  }
  if (scroll) scroll->setEnabled(false);
  // Any other value means a staggered animation is still under way.
  if (delay != kBaseDelay) return false;
  if (auto* layout = layoutGroup()) layout->setEnabled(false);
  return true;
}

// With the default Position the target is 2 * 519 = 1038. delay grows even without a Transitions
// service, so the load started by ClickTopic waits equally long either way.
void MenuManager::slideEntriesAway(float step) {
  Transitions* transitions = service<Transitions>();
  const auto awayX = static_cast<float>(2 * Position);
  for (const auto& entry : TopicList) {
    if (!entry) continue;
    if (transitions != nullptr) {
      transitions->localPositionX(*entry, awayX, delay, TransitionEase::Smooth);
    }
    delay += step;
  }
}

void MenuManager::ClickTopic(SceneField scenename) {
  if (!beginSlideAway()) return;
  slideEntriesAway(kSlideStep);
  // The routine's first step reads the grown delay before it is reset.
  startRoutine(LoadScene(std::move(scenename)));
  delay = kBaseDelay;
  engine().scenes().sceneUnloaded.subscribe(
      *this, "OnSceneUnloaded",
      [this](platform::SceneHandle current) { OnSceneUnloaded(current); });
}

// scene is taken by value because it is read only after the wait, when the caller's object may be
// gone.
Routine MenuManager::LoadScene(SceneField scene) {
  co_await platform::WaitSeconds{delay};
  platform::SceneManager& scenes = engine().scenes();
  platform::AsyncOperationPtr load =
      scenes.loadSceneAsync(scene.SceneName(), platform::LoadSceneMode::Additive);
  if (!load) co_return;
  // Activation is held back, so the scene cannot come up before SceneHdri is subscribed and the
  // loading panel shown.
  load->setAllowSceneActivation(false);
  scenes.sceneLoaded.subscribe(*this, "SceneHdri",
                               [this](platform::SceneHandle loaded, platform::LoadSceneMode mode) {
                                 SceneHdri(loaded, mode);
                               });

  bool pulsing = false;
  while (!load->isDone()) {
    setActive(LoadingText, true);
    auto* tweens = service<TweenLibrary>();
    if (!pulsing && LoadingText && tweens != nullptr) {
      // Set once and not cleared, so the pulse is not started again on the next frame, nor after
      // it is cancelled below.
      pulsing = true;
      // The z scale is carried over so that the pulse changes x and y alone.
      const float z = LoadingText->transform().localScale().z;
      tweens->scale(*LoadingText, Vec3{kPulseScale, kPulseScale, z}, kPulseSeconds)
          .pingPong()
          .ease(platform::Ease::InOutCubic);
    }
    // A held load gets no further than this mark until activation is allowed, so waiting for
    // isDone alone would never end.
    if (load->progress() >= platform::kHeldLoadProgress) {
      if (LoadingText && tweens != nullptr) tweens->cancel(*LoadingText);
      load->setAllowSceneActivation(true);
    }
    co_await platform::NextFrame{};
  }
  // The load is done by now, so the entries can shrink to nothing, ready for TransitionLean to
  // scale them up on the return.
  AdjustTopicToStartPoint();
}

void MenuManager::SceneHdri(platform::SceneHandle scene, platform::LoadSceneMode /*ldm*/) {
  setActive(LoadingText, false);
  if (Menu) Menu->setEnabled(false);
  setActive(TopicCanvas, false);
  if (auto* tweens = service<TweenLibrary>(); tweens != nullptr && LoadingText) {
    tweens->cancel(*LoadingText);
  }
  platform::SceneManager& scenes = engine().scenes();
  scenes.setActiveScene(scene);
  // The subscription is found by this component and the name, so the string must match the one
  // used in LoadScene.
  scenes.sceneLoaded.unsubscribe(*this, "SceneHdri");
}

void MenuManager::OnSceneUnloaded(platform::SceneHandle /*current*/) {
  engine().application().setOrientation(platform::ScreenOrientation::Portrait);
  startRoutine(ReturnToTopicMenu());
}

// The loading panel stays up for 1 s while the menu is switched back on; the entries start to
// scale in 0.1 s after it goes.
Routine MenuManager::ReturnToTopicMenu() {
  if (Menu) Menu->setEnabled(true);
  setActive(TopicCanvas, true);
  setActive(LoadingText, true);
  co_await platform::WaitSeconds{1.0f};
  setActive(LoadingText, false);
  co_await platform::WaitSeconds{0.1f};
  startRoutine(TransitionLean());
}

void MenuManager::retour() {
  if (!beginSlideAway()) return;
  slideEntriesAway(kRetourStep);
  delay = kBaseDelay;
}

}  // namespace app

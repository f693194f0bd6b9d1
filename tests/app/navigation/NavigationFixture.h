// Shared piece of the topic-menu suites: an engine with the interface, tweening and audio
// installed, the carousel types registered, and helpers that build a carousel with pages
// and a hub scene holding a whole topic menu (built before the scene goes live, so the
// menu's references are set when it wakes). Frames run at the fixed 1/60 s.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/AR_UI.h"
#include "app/navigation/InstallNavigation.h"
#include "app/navigation/NewMenuManager.h"
#include "app/navigation/Topic.h"
#include "app/navigation/swipe_menu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/InstallAudio.h"
#include "platform/input/Input.h"
#include "platform/tween/InstallTweening.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InstallInterface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

using namespace platform;

// The pieces of one carousel: its object, its bar and its view.
struct Carousel {
  swipe_menu* menu = nullptr;
  Scrollbar* bar = nullptr;
  ScrollView* view = nullptr;
  CanvasGroup* group = nullptr;

  SceneObject& page(std::size_t i) const { return menu->sceneObject().child(i); }
  Image& picture(std::size_t i) const { return *page(i).child(0).getComponent<Image>(); }
  Button& button(std::size_t i) const { return *page(i).getComponent<Button>(); }
};

// The hub's objects as the menu refers to them.
struct Hub {
  NewMenuManager* menu = nullptr;
  Carousel carousel;
  SceneObject* topicItem = nullptr;
  SceneObject* loading = nullptr;
  Image* progress = nullptr;
  SceneObject* retour = nullptr;
  SceneObject* topicCanvas = nullptr;
  Canvas* menuCanvas = nullptr;
  Text* title = nullptr;
  VerticalLayoutGroup* layout = nullptr;
  AudioSource* music = nullptr;
  AudioSource* click = nullptr;
};

class NavigationTest : public platform::test::EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  NavigationTest() {
    installNavigation(engine);
    source.add("hub", [this](Scene& s) { buildHub(s); });
  }

  ScriptedInput& script() { return engine.service<Input>()->scripted(); }
  TweenLibrary& tweens() { return *engine.service<TweenLibrary>(); }

  // Steps enough frames for `s` seconds of game time to have passed, and one more.
  void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame)) + 1); }

  // A carousel with `pages` pages, each a button with a picture holder as first child.
  Carousel makeCarousel(Scene& scene, std::size_t pages) {
    Carousel c;
    SceneObject& barObject = scene.createObject("Scrollbar");
    c.bar = &barObject.addComponent<Scrollbar>();
    SceneObject& viewObject = scene.createObject("Pages");
    viewObject.addComponent<RectTransform>();
    c.view = &viewObject.addComponent<ScrollView>();
    SceneObject& container = scene.createObject("Container", &viewObject.transform());
    c.group = &container.addComponent<CanvasGroup>();
    c.menu = &container.addComponent<swipe_menu>();
    c.menu->scrollbar = Ref<SceneObject>(barObject);
    c.menu->scrollRect = Ref<ScrollView>(*c.view);
    for (std::size_t i = 0; i < pages; ++i) addPage(scene, container, "Page" + std::to_string(i));
    return c;
  }

  static SceneObject& addPage(Scene& scene, SceneObject& container, const std::string& name) {
    SceneObject& page = scene.createObject(name, &container.transform());
    page.addComponent<Button>();
    SceneObject& holder = scene.createObject("Picture", &page.transform());
    holder.addComponent<Image>();
    return page;
  }

  Scene& lessonScene() {
    if (Scene* s = engine.scenes().findByName("lesson")) return *s;
    return open("lesson", LoadSceneMode::Additive);
  }

  // A carousel in the lesson scene that has run its start.
  Carousel liveCarousel(std::size_t pages) {
    Carousel c = makeCarousel(lessonScene(), pages);
    frames(1);
    return c;
  }

  // Opens the hub as the only scene; its menu has started once this returns.
  Hub& openHub() {
    open("hub");
    frames(1);
    return hub;
  }

  // A catalogue of `count` topics, each opening `scene` (empty: cannot be opened).
  TopicMenuData& catalogue(const std::string& title, std::size_t count,
                           const std::string& scene = "lesson") {
    auto data = std::make_unique<TopicMenuData>();
    data->TopicTitle = title;
    for (std::size_t i = 0; i < count; ++i) {
      sprites.push_back(
          std::make_unique<Sprite>(title + std::to_string(i), kColorWhite, Vec2(64.0f, 64.0f)));
      Topic topic;
      topic.TopicImage = Ref<Sprite>(*sprites.back());
      topic.TopicName = title + " topic " + std::to_string(i);
      topic.Scene.m_SceneName = scene;
      data->Topics.push_back(topic);
    }
    catalogues.push_back(std::move(data));
    return *catalogues.back();
  }

  std::vector<std::unique_ptr<Sprite>> sprites;
  std::vector<std::unique_ptr<TopicMenuData>> catalogues;
  AudioClip music{"music", 600.0f};
  AudioClip clickClip{"click", 0.5f};
  Hub hub;

 private:
  void buildHub(Scene& s) {
    SceneObject& root = s.createObject("Menu");
    hub.menuCanvas = &root.addComponent<Canvas>();
    SceneObject& topicCanvas = s.createObject("TopicCanvas", &root.transform());
    hub.topicCanvas = &topicCanvas;
    SceneObject& title = s.createObject("Title", &topicCanvas.transform());
    hub.title = &title.addComponent<Text>();
    hub.retour = &s.createObject("Retour", &topicCanvas.transform());

    hub.carousel = makeCarousel(s, 0);
    SceneObject& container = hub.carousel.menu->sceneObject();
    container.addComponent<RectTransform>();
    hub.layout = &container.addComponent<VerticalLayoutGroup>();
    hub.layout->setEnabled(false);

    SceneObject& loading = s.createObject("Loading");
    s.createObject("Label", &loading.transform());
    SceneObject& progress = s.createObject("Progress", &loading.transform());
    hub.progress = &progress.addComponent<Image>();
    hub.loading = &loading;
    loading.setActive(false);

    hub.topicItem = &s.createObject("TopicItem");
    hub.topicItem->addComponent<Button>();
    s.createObject("Picture", &hub.topicItem->transform()).addComponent<Image>();

    SceneObject& sound = s.createObject("Sound");
    hub.music = &sound.addComponent<AudioSource>();
    hub.music->setClip(Ref<AudioClip>(music));
    hub.music->setLoop(true);
    hub.click = &sound.addComponent<AudioSource>();
    hub.click->setClip(Ref<AudioClip>(clickClip));
    hub.click->setPlayOnAwake(false);

    NewMenuManager& m = s.createObject("MenuManager").addComponent<NewMenuManager>();
    m.TopicItem = Ref<SceneObject>(*hub.topicItem);
    m.TopicTitle = Ref<Text>(*hub.title);
    m.retourBtn = Ref<SceneObject>(*hub.retour);
    m.LoadingText = Ref<SceneObject>(loading);
    m.VerticalLayout = Ref<Transform>(container.transform());
    m.PagesScroll = Ref<ScrollView>(*hub.carousel.view);
    m.Menu = Ref<Canvas>(*hub.menuCanvas);
    m.TopicCanvas = Ref<SceneObject>(topicCanvas);
    m.Swipe_Menu = Ref<swipe_menu>(*hub.carousel.menu);
    m.clicksound = Ref<AudioSource>(*hub.click);
    m.backgroundMusic = Ref<AudioSource>(*hub.music);
    hub.menu = &m;
  }
};

}  // namespace app::test

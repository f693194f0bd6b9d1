// NewMenuManager: the hub's topic menu. It turns a catalogue into one book-like entry per
// topic inside the carousel container, slides the entries in and out, and opens a topic
// once the carousel's book opening has finished: the lesson scene loads additively behind
// a progress bar and becomes the active scene, the menu hides, and the first scene unload
// after a click brings the menu, the carousel and the music back. A catalogue shown while a
// book is opening gives that opening up, so the menu takes input again. A hub loaded again
// within the run (Home from an AR level) shows first the catalogue shown last
// (ShownCatalogue). The entries belong to the scene; the component only refers to them.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/navigation/SceneField.h"
#include "app/navigation/Topic.h"
#include "app/navigation/swipe_menu.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/scenes/SceneHandle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace platform {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace platform

namespace app {

class NewMenuManager : public platform::Component {
 public:
  static constexpr float kDelay = 0.7f;

  static void describe(platform::TypeBuilder<NewMenuManager>& t);

  int Position = 519;
  platform::Ref<platform::SceneObject> TopicItem;
  platform::Ref<platform::Image> thumbnail;
  platform::Ref<platform::Text> description;
  platform::Ref<platform::Text> TopicTitle;
  platform::Ref<platform::SceneObject> retourBtn;
  platform::Ref<platform::SceneObject> LoadingText;
  platform::Ref<platform::Transform> VerticalLayout;
  platform::Ref<platform::ScrollView> PagesScroll;
  std::vector<platform::Ref<platform::SceneObject>> TopicList;
  // A copy of the shown catalogue's topics: catalogues never change at run time, and a copy
  // cannot outlive the asset it came from.
  std::vector<Topic> topics;
  float delay = kDelay;
  platform::Ref<platform::Canvas> Menu;
  platform::Ref<platform::SceneObject> TopicCanvas;
  platform::Ref<swipe_menu> Swipe_Menu;
  platform::Ref<swipe_menu> Swipe_Menu_books;
  platform::Ref<platform::AudioSource> clicksound;
  platform::Ref<platform::AudioSource> backgroundMusic;
  bool CanClick = false;

  // Rebuilds the entries from a catalogue; a missing catalogue changes nothing. The first
  // call of a hub loaded again within the run shows the catalogue shown last instead.
  void ShowMyData(const TopicMenuData* topicMenuData);
  // Slides the entries in, each 0.1 s longer than the one before, then allows scrolling.
  void ShowTopics();
  void AdjustTopicToStartPoint();
  void ReturnFromARScene();
  platform::Routine TransitionLean();
  platform::Routine AllowClick();
  void ResetDelay() { delay = kDelay; }
  // Loads the topic's scene and watches for the next scene unload.
  void ClickTopic(const SceneField& scenename);
  platform::Routine LoadScene(SceneField scene);
  void SceneHdri(const platform::SceneHandle& scene, platform::LoadSceneMode ldm);
  void OnSceneUnloaded(const platform::SceneHandle& current);
  platform::Routine ReturnToTopicMenu();
  void ExitApp();

  void awake() override;
  void start() override;

 private:
  // The click handler of one entry; `opened` is the entry's BookOpened listener, made once.
  void onEntryClicked(const platform::Ref<platform::SceneObject>& entry,
                      const platform::SceneEvent<>::Listener& opened);
  void removeEntries();
  void addEntry(const Topic& topic);
  void setLayoutEnabled(bool enabled);
  // The loading panel's progress image (its second child's), or null.
  platform::Image* progressImage() const;

  bool catalogueShown_ = false;  // this menu has shown a catalogue
};

}  // namespace app

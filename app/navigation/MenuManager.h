// MenuManager: the earlier topic menu of a hub scene without the book carousel. It clones one
// entry per topic of a catalogue under a vertically laid-out container; a click shrinks the
// title and the return button, slides every entry away (each 0.1 s longer than the one
// before) and, once the last slide is over, loads the topic's lesson scene additively behind
// a pulsing loading panel. When the lesson has loaded the menu hides and the lesson scene
// becomes active; when any scene unloads later the screen turns to portrait and the menu
// scales back in. The entries belong to the scene; the component only refers to them.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/navigation/SceneField.h"
#include "app/navigation/Topic.h"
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
class VerticalLayoutGroup;
}  // namespace platform

namespace app {

class MenuManager : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<MenuManager>& t);

  int Position = 519;                              // the entries slide away to twice this local x
  platform::Ref<platform::SceneObject> TopicItem;  // root carries the button and the picture
  platform::Ref<platform::Image> thumbnail;        // picture of the newest entry
  platform::Ref<platform::Text> description;       // never set or read here
  platform::Ref<platform::Text> TopicTitle;
  platform::Ref<platform::SceneObject> retourBtn;
  platform::Ref<platform::SceneObject> LoadingText;
  platform::Ref<platform::Transform> VerticalLayout;
  platform::Ref<platform::ScrollView> scroll;
  std::vector<platform::Ref<platform::SceneObject>> TopicList;
  std::vector<Topic> topics;
  float delay = 0.7f;  // stagger base; grows by a step per entry while entries move
  platform::Ref<platform::Canvas> Menu;
  platform::Ref<platform::SceneObject> TopicCanvas;
  bool CanClick = false;

  // Replaces the entries with one per topic of the catalogue, then scales them in.
  void ShowMyData(TopicMenuData* topicMenuData);
  // Slides the entries in, staggered; scrolling comes back when the last has arrived.
  void ShowTopics();
  // Shrinks the entries to nothing at their start point.
  void AdjustTopicToStartPoint();
  void ReturnFromARScene();
  // Scales the title, the return button and the entries in.
  platform::Routine TransitionLean();
  platform::Routine AllowClick();
  // Slides the entries away and then loads the topic's lesson scene; while a staggered
  // animation runs it only shrinks the title and the return button.
  void ClickTopic(SceneField scenename);
  platform::Routine LoadScene(SceneField scene);
  // Scene-loaded handler of one load: hides the menu, activates the scene, unsubscribes.
  void SceneHdri(platform::SceneHandle scene, platform::LoadSceneMode ldm);
  // Scene-unloaded handler; it stays subscribed, so each click adds one more.
  void OnSceneUnloaded(platform::SceneHandle current);
  platform::Routine ReturnToTopicMenu();
  // Slides the entries away without loading anything.
  void retour();

  void awake() override;
  void start() override;

 private:
  static constexpr float kBaseDelay = 0.7f;

  // Shrinks the title and the return button and stops scrolling; false while a staggered
  // animation is running, when nothing else may happen.
  bool beginSlideAway();
  void slideEntriesAway(float step);
  platform::VerticalLayoutGroup* layoutGroup() const;
};

}  // namespace app

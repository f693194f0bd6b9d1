// Topic and TopicMenuData: one topic of a catalogue (its picture, its name, its lesson
// scene) and a titled catalogue of topics, a settings asset made in the editor and never
// changed by the code. A topic whose scene name is empty cannot be opened.
#pragma once

#include <string>
#include <vector>

#include "app/navigation/SceneField.h"
#include "platform/core/Object.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/Sprite.h"

namespace app {

struct Topic {
  platform::Ref<platform::Sprite> TopicImage;
  std::string TopicName;
  SceneField Scene;

  static void describeRecord(platform::RecordBuilder<Topic>& r) {
    r.name("Topic")
        .member("TopicImage", &Topic::TopicImage)
        .member("TopicName", &Topic::TopicName)
        .member("Scene", &Topic::Scene);
  }
};

class TopicMenuData : public platform::Object {
 public:
  std::string TopicTitle;
  std::vector<Topic> Topics;

  static void describe(platform::TypeBuilder<TopicMenuData>& t) {
    t.name("TopicMenuData");
    t.field("TopicTitle", &TopicMenuData::TopicTitle);
    t.field("Topics", &TopicMenuData::Topics);
  }
};

}  // namespace app

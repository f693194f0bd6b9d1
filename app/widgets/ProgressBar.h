// ProgressBar: a bar with a percentage text that fills up by itself each frame, at `speed`
// percent per second, optionally stopping at or looping back from `specifiedValue`, and
// starting again from 0 after 100. The value lives only in `currentPercent`; the image and
// text it writes belong to the scene. Main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ProgressBar : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<ProgressBar>& t);

  platform::Ref<platform::SceneObject> loadingBar;   // carries the filled image
  platform::Ref<platform::SceneObject> textPercent;  // carries the percentage text
  bool isOn = false;
  bool restart = false;
  float currentPercent = 0.0f;
  int speed = 0;  // percent per second
  bool enableSpecified = false;
  bool enableLoop = false;
  float specifiedValue = 0.0f;

  // Advances the value by `frameTime` seconds and shows it.
  void advance(float frameTime);
  void update() override;

  // The shown text: the value truncated toward zero, then "%" (57.9 -> "57%").
  static std::string percentText(float percent);

 private:
  bool wrapsAround() const;
  void show() const;
};

}  // namespace app

// ImageTarget: a printed page that the tracker can recognise, on the scene object that
// carries the page's content. Its name is the target's name (the object's name unless set)
// and is what found and lost events and the level scenes go by. While it runs it is known
// to the Tracker; it is tracked from a found until a lost, and stops being tracked, without
// a lost, when it stops running. A recogniser learns the page from its reference image (a
// picture under the content folder) and its printed width, which sets the scale of the
// poses it measures. Owned by its scene object; main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class ImageTarget final : public Component {
 public:
  static void describe(TypeBuilder<ImageTarget>& t);

  ImageTarget() = default;
  // A copy is a new target: it is not tracked until the tracker finds it.
  ImageTarget(const ImageTarget& other)
      : Component(other),
        targetName_(other.targetName_),
        referenceImage_(other.referenceImage_),
        printedWidth_(other.printedWidth_) {}

  // What an A4 page is wide; a target that says nothing else is taken to be one.
  static constexpr float kDefaultPrintedWidth = 0.21f;

  // The name set, or the object's name when none is.
  const std::string& targetName() const;
  void setTargetName(std::string name) { targetName_ = std::move(name); }

  // The picture of the printed page, a path under the content folder; empty: none.
  const std::string& referenceImage() const { return referenceImage_; }
  void setReferenceImage(std::string path) { referenceImage_ = std::move(path); }
  // The page's width on paper, in metres; always positive.
  float printedWidth() const { return printedWidth_; }
  // False, changing nothing, for a width that is not a positive number.
  bool setPrintedWidth(float metres);

  bool isTracked() const { return tracked_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Tracker;

  std::string targetName_;
  std::string referenceImage_;
  float printedWidth_ = kDefaultPrintedWidth;
  bool tracked_ = false;
};

}  // namespace platform

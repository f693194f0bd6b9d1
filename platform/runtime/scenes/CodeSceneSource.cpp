/*
 * Keeps scene builders by name and hands out a preparation that counts frames, then runs the
 * builder on the new scene.
 */
#include "platform/runtime/scenes/CodeSceneSource.h"

#include <algorithm>

namespace platform {

namespace {
class CodePreparation : public ScenePreparation {
 public:
  CodePreparation(CodeSceneSource::Builder builder, int frames)
      : builder_(std::move(builder)), frames_(frames) {}
  void advance() override { ++elapsed_; }
  // Zero or fewer frames report 1 without dividing. With 4 frames, two advances give 0.5, and a
  // fifth is capped at 1.
  float progress() const override {
    return frames_ <= 0
               ? 1.0f
               : std::min(1.0f, static_cast<float>(elapsed_) / static_cast<float>(frames_));
  }
  bool ready() const override { return elapsed_ >= frames_; }
  Status build(Scene& scene) override {
    if (builder_) builder_(scene);
    return Status::ok();
  }

 private:
  CodeSceneSource::Builder builder_;
  int frames_;
  int elapsed_ = 0;
};
}  // namespace

// Adding a name again replaces its entry; preparations already handed out keep their own copy of
// the builder.
void CodeSceneSource::add(std::string name, Builder builder, int preparationFrames) {
  scenes_[std::move(name)] = Entry{std::move(builder), preparationFrames};
}

bool CodeSceneSource::has(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

std::unique_ptr<ScenePreparation> CodeSceneSource::prepare(std::string_view name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return nullptr;
  return std::make_unique<CodePreparation>(it->second.builder, it->second.frames);
}

}  // namespace platform

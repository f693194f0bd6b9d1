// RenderCommandWriter: appends commands to a frame's command list, writing over the list's
// commands from an earlier frame where there are some so their storage (an instanced draw's
// matrices, a glyph run's text) is reused and a steady frame allocates nothing. The drawing
// step makes one per camera frame; finish() drops what an earlier, longer frame left over.
// Main thread only.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "platform/render/RenderCommands.h"

namespace platform {

class RenderCommandWriter {
 public:
  explicit RenderCommandWriter(std::vector<RenderCommand>& commands) : commands_(commands) {}
  RenderCommandWriter(const RenderCommandWriter&) = delete;
  RenderCommandWriter& operator=(const RenderCommandWriter&) = delete;

  template <class C>
  void add(C&& command) {
    if (used_ < commands_.size()) {
      commands_[used_] = std::forward<C>(command);
    } else {
      commands_.emplace_back(std::forward<C>(command));
    }
    ++used_;
  }

  // The next command as a C to fill in place. When the slot held a C before, it comes back
  // as it was (its strings and vectors keep their capacity): set every field.
  template <class C>
  C& next() {
    ++used_;
    if (used_ <= commands_.size()) {
      RenderCommand& slot = commands_[used_ - 1];
      if (C* old = std::get_if<C>(&slot)) return *old;
      return slot.template emplace<C>();
    }
    return std::get<C>(commands_.emplace_back(std::in_place_type<C>));
  }

  std::size_t size() const { return used_; }
  void finish() {
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(used_), commands_.end());
  }

 private:
  std::vector<RenderCommand>& commands_;
  std::size_t used_ = 0;
};

}  // namespace platform

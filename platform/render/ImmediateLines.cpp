/*
 * Collects vertices between begin and end, then hands them as one command to the writer given to
 * setTarget. Matrix, colour, material and pass carry over from one begin to the next until
 * setTarget resets them.
 */
#include "platform/render/ImmediateLines.h"

namespace platform {

void ImmediateLines::pushMatrix() {
  stack_.push_back(matrix_);
}

void ImmediateLines::popMatrix() {
  if (stack_.empty()) {
    log_.warning("popMatrix without a matching pushMatrix; the drawing matrix is kept");
    return;
  }
  matrix_ = stack_.back();
  stack_.pop_back();
}

void ImmediateLines::multMatrix(const Mat4& m) {
  matrix_ = matrix_ * m;
}

void ImmediateLines::loadIdentity() {
  matrix_ = Mat4(1.0f);
}

void ImmediateLines::setPass(Ref<Material> material, int pass) {
  material_ = std::move(material);
  pass_ = pass;
}

void ImmediateLines::begin() {
  // One warning until endFrame clears warned_. Vertices are still collected, and end discards
  // them.
  if (target_ == nullptr && !warned_) {
    log_.warning("lines drawn outside a camera's finished-drawing hook are dropped");
    warned_ = true;
  }
  drawing_ = true;
  vertices_.clear();
}

void ImmediateLines::vertex(Vec3 v) {
  if (!drawing_) return;
  // Matrix and colour are applied now, so changing either later leaves this vertex as it is.
  vertices_.push_back(LineVertex{multiplyPoint(matrix_, v), color_});
}

void ImmediateLines::end() {
  if (!drawing_) return;
  drawing_ = false;
  // Each pair is one line: 5 vertices give 2 lines.
  if (vertices_.size() % 2 != 0) vertices_.pop_back();
  if (target_ == nullptr || vertices_.empty()) {
    vertices_.clear();
    return;
  }
  DrawLinesCommand& lines = target_->next<DrawLinesCommand>();
  lines.material = material_;
  lines.pass = pass_;
  lines.vertices.assign(vertices_.begin(), vertices_.end());
  vertices_.clear();
}

void ImmediateLines::setTarget(RenderCommandWriter* commands) {
  target_ = commands;
  stack_.clear();
  matrix_ = Mat4(1.0f);
  material_.reset();
  pass_ = 0;
  color_ = kColorWhite;
  drawing_ = false;
  vertices_.clear();
}

}  // namespace platform

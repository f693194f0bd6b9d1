// ImmediateLines: immediate-mode line drawing for the "finished drawing" hook
// (Component::onPostRender). A drawing matrix stack, a material pass, then begin / colour /
// vertex / end; each vertex is taken through the drawing matrix to world space, and the lines
// join the frame of the camera that has just drawn. Outside that hook there is no frame to
// draw into: lines are dropped with a warning. Owned by the Graphics service; main thread only.
#pragma once

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/RenderCommandWriter.h"
#include "platform/render/RenderCommands.h"

namespace platform {

class ImmediateLines {
 public:
  explicit ImmediateLines(Log& log) : log_(log) {}

  void pushMatrix();
  // Warns and keeps the matrix when nothing was pushed.
  void popMatrix();
  // matrix = matrix * m, so later vertices are taken through m first.
  void multMatrix(const Mat4& m);
  void loadIdentity();
  const Mat4& matrix() const { return matrix_; }

  // The material and pass the next lines draw with.
  void setPass(Ref<Material> material, int pass);
  void begin();
  void color(Color c) { color_ = c; }
  void vertex(Vec3 v);
  // A vertex without a partner is dropped.
  void end();

  // True inside a camera's finished-drawing hook.
  bool available() const { return target_ != nullptr; }

  // For the drawing step: where lines go while a camera's hook runs (null: nowhere). Each
  // camera's hook starts with the identity matrix, white and no pass. Lines are written over
  // the commands of an earlier frame in the same places, so their storage is reused.
  void setTarget(RenderCommandWriter* commands);
  void endFrame() { warned_ = false; }

 private:
  Log& log_;
  RenderCommandWriter* target_ = nullptr;
  std::vector<Mat4> stack_;
  Mat4 matrix_{1.0f};
  Ref<Material> material_;
  int pass_ = 0;
  Color color_ = kColorWhite;
  bool drawing_ = false;
  bool warned_ = false;
  std::vector<LineVertex> vertices_;
};

}  // namespace platform

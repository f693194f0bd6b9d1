// JobRender: a spiral of instance matrices computed each frame on the job system's workers
// while the rest of the frame runs, completed in late per-frame work and drawn with one
// instanced draw of the first (at most 1023) matrices.
//
// Owns `output` (allocated zero-filled when enabled, released after any running job finished
// when disabled) and `matrices`, the copy handed to the draw; nothing is allocated per frame.
// The job writes only its own elements of `output`; the main thread reads it only after
// completing the handle. Main thread, except RenderJob's bodies.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/jobs/JobHandle.h"
#include "platform/jobs/NativeBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class JobRender : public platform::Component {
 public:
  // One call per index; writes output[i] only.
  struct RenderJob {
    float time = 0.0f;  // seconds since the start, taken when scheduled
    std::span<platform::Mat4> output;
    float scale = 3.0f;

    void Execute(std::size_t i) const;
    void operator()(std::size_t i) const { Execute(i); }
    // The matrix of index i at that time and scale.
    static platform::Mat4 instance(std::size_t i, float time, float scale);
  };

  static void describe(platform::TypeBuilder<JobRender>& t);

  JobRender() = default;
  // Copies the settings; buffers and the job stay with the original.
  JobRender(const JobRender& other);
  ~JobRender() override;

  platform::Ref<platform::Mesh> mesh;
  int computeSize = 100000;
  int batchSize = 100;
  float scale = 3.0f;
  platform::Ref<platform::Material> mat;  // must allow instancing
  platform::NativeBuffer<platform::Mat4> output;
  platform::JobHandle handleCalculate;
  std::vector<platform::Mat4> matrices;

  void onEnable() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

  // Instances the draw takes: all matrices up to the per-draw limit.
  int drawnInstances() const;

 private:
  void finishAndRelease();
};

}  // namespace app

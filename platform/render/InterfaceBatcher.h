// InterfaceBatcher: turns a run of interface commands (quads and glyph runs, in drawing order)
// into one vertex stream of quads and the draws that show it. Consecutive elements that show
// the same texture share a draw, and an element may join an earlier draw of its texture when
// nothing drawn since overlaps it, so a menu of pictures and labels goes out in a few draws
// whatever its order (overlaps are judged on a grid of 128 x 64 cells over the run's elements,
// so two elements in one cell count as overlapping). Plain colours join any draw (their vertices
// say not to sample), clip rectangles travel with the vertices (the device discards outside them),
// and elements that are clipped away entirely are left out. On a world frame elements of different
// canvases are never reordered past each other.
//
// Device-independent, so the GPU back ends share it and a benchmark can measure it. Storage is
// kept between builds: a steady frame allocates nothing. Batches name their texture by address,
// valid while the frame's commands are. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/RenderCommands.h"

namespace platform {

class Texture2D;

struct InterfaceVertex {
  Vec3 position;  // world space; pixels on the overlay
  Vec2 uv;
  Vec2 canvas;          // canvas space, for the clip test
  std::uint32_t color;  // RGBA, 8 bits each, R in the lowest byte
  float textured;       // 1: multiply by the batch's texture; 0: the colour alone
  Vec4 clip;            // canvas-space clip rectangle: min x, min y, max x, max y
};
static_assert(sizeof(InterfaceVertex) == 52, "the devices read the vertex layout as declared");

// Four vertices a quad, drawn as triangles 0-1-2 and 0-2-3.
inline constexpr std::size_t kVerticesPerQuad = 4;
inline constexpr std::size_t kIndicesPerQuad = 6;

struct InterfaceBatch {
  const Texture2D* texture = nullptr;  // null: plain colours only
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
};

class InterfaceBatcher {
 public:
  // How far back an element looks for a draw to join.
  static constexpr std::size_t kLookBack = 32;

  // Builds the stream of commands that are quads or glyph runs (others are skipped). On the
  // overlay, glyph runs that are neither rotated nor scaled land on whole pixels.
  void build(std::span<const RenderCommand> commands, bool overlay);

  std::span<const InterfaceVertex> vertices() const { return vertices_; }
  std::span<const InterfaceBatch> batches() const { return batches_; }
  std::size_t quadCount() const { return vertices_.size() / kVerticesPerQuad; }

 private:
  // The overlap grid: each cell holds 1 + the last draw that covers it (0: none yet).
  static constexpr int kGridRows = 64;
  static constexpr int kGridColumns = 128;
  struct Cells {
    int row0 = 0;
    int row1 = 0;
    int column0 = 0;
    int column1 = 0;
  };
  struct Element {
    std::uint32_t command = 0;
    std::uint32_t batch = 0;
    std::uint32_t quads = 0;
    const Texture2D* texture = nullptr;
    const Mat4* canvas = nullptr;
    Rect bounds;  // canvas space, clipped
  };

  template <bool World>
  void writeQuads(std::span<const RenderCommand> commands, bool overlay);
  Cells cellsOf(const Rect& r) const;
  std::uint32_t assign(const Texture2D* texture, const Cells& cells, std::uint32_t quads);

  std::vector<Element> elements_;
  std::vector<InterfaceBatch> batches_;
  std::vector<std::uint16_t> grid_;  // kGridRows x kGridColumns, row by row
  Vec2 gridOrigin_{0.0f};
  Vec2 gridScale_{1.0f};
  std::vector<std::uint32_t> cursor_;
  std::vector<InterfaceVertex> vertices_;
  std::size_t floor_ = 0;  // batches below it belong to another canvas
};

}  // namespace platform

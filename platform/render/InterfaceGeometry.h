// InterfaceGeometry: the shapes an interface quad command covers, as pieces of its rectangle.
// A piece is four points in quad space (s, t: 0..1 from the quad's bottom-left corner to its
// top-right, whatever its corners' place) with the texture coordinates they show. A plain or
// partly filled quad is one piece, a sliced quad up to nine, a radial fill up to four, each a
// (possibly folded) quadrilateral so that every piece draws as two triangles. Pure functions;
// any thread.
#pragma once

#include <array>
#include <cstddef>

#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/RenderCommands.h"

namespace platform {

struct QuadPiece {
  // Counter-clockwise around the piece, the first at the pivot or the lower-left corner.
  std::array<Vec2, 4> at{};  // quad space
  std::array<Vec2, 4> uv{};
};

inline constexpr std::size_t kMaxQuadPieces = 9;

struct QuadPieces {
  std::array<QuadPiece, kMaxQuadPieces> pieces{};
  std::size_t count = 0;
};

// The pieces of `quad` (its fill and slice), clipped to nothing when its fill amount is 0 or
// not a number.
void quadPieces(const DrawQuadCommand& quad, QuadPieces& out);

// Where a quad-space point lands in canvas space: corners are bottom-left, top-left,
// top-right, bottom-right of a parallelogram.
inline Vec2 quadPoint(const std::array<Vec2, 4>& corners, Vec2 st) {
  return corners[0] + st.x * (corners[3] - corners[0]) + st.y * (corners[1] - corners[0]);
}

}  // namespace platform

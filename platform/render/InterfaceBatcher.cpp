#include "platform/render/InterfaceBatcher.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/InterfaceGeometry.h"
#include "platform/render/Texture2D.h"

namespace platform {
namespace {

constexpr float kNoClip = 3.0e38f;

inline std::uint32_t packColor(Color c) {
  const auto byte = [](float v) {
    const float clamped = v >= 0.0f ? std::min(v, 1.0f) : 0.0f;  // not a number: 0
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Rect unite(const Rect& a, const Rect& b) {
  return Rect{glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

bool empty(const Rect& r) {
  return !(r.max.x > r.min.x && r.max.y > r.min.y);
}

Vec4 clipOf(const CanvasPlacement& place) {
  if (!place.clipped) return Vec4(-kNoClip, -kNoClip, kNoClip, kNoClip);
  return Vec4(place.clip.min.x, place.clip.min.y, place.clip.max.x, place.clip.max.y);
}

// Where an element may show: its bounds cut by its clip area; empty when clipped away.
Rect visibleBounds(Rect bounds, const CanvasPlacement& place) {
  return place.clipped ? bounds.intersect(place.clip) : bounds;
}

// A glyph run's label space to canvas space.
struct RunFrame {
  Vec2 origin;
  Vec2 right;
  Vec2 up;
  Vec2 at(Vec2 p) const { return origin + p.x * right + p.y * up; }
};

RunFrame runFrame(const DrawGlyphRunCommand& run, bool overlay) {
  RunFrame f{run.place.corners[0], run.right, run.up};
  if (overlay && run.right == Vec2(1.0f, 0.0f) && run.up == Vec2(0.0f, 1.0f)) {
    f.origin = glm::round(f.origin);
  }
  return f;
}

Rect runBounds(const DrawGlyphRunCommand& run, const RunFrame& f) {
  const Rect& g = run.glyphBounds;
  const Vec2 a = f.at(g.min);
  const Vec2 b = f.at({g.max.x, g.min.y});
  const Vec2 c = f.at(g.max);
  const Vec2 d = f.at({g.min.x, g.max.y});
  return Rect{glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d))};
}

// A quad whose picture shows whole, unsliced: its corners as they are.
bool isPlainQuad(const DrawQuadCommand& q) {
  return q.fill.amount >= 1.0f && !q.slice.sliced();
}

Rect cornerBounds(const std::array<Vec2, 4>& c) {
  return Rect{glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
              glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
}

// Writes vertices; on a world frame (World) they are also carried into the world.
template <bool World>
struct Writer {
  InterfaceVertex* out;
  const Mat4& toWorld;
  std::uint32_t color;
  float textured;
  Vec4 clip;

  void vertex(Vec2 canvas, Vec2 uv) {
    Vec3 position(canvas, 0.0f);
    if constexpr (World) position = Vec3(toWorld * Vec4(canvas, 0.0f, 1.0f));
    *out++ = InterfaceVertex{position, uv, canvas, color, textured, clip};
  }
  // Corners and texture coordinates counter-clockwise from the bottom-left.
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Rect& uv) {
    vertex(a, uv.min);
    vertex(b, {uv.max.x, uv.min.y});
    vertex(c, uv.max);
    vertex(d, {uv.min.x, uv.max.y});
  }
};

}  // namespace

InterfaceBatcher::Cells InterfaceBatcher::cellsOf(const Rect& r) const {
  const auto cell = [](float v, float origin, float scale, int count) {
    const float c = (v - origin) * scale;
    return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(count - 1)));
  };
  return Cells{cell(r.min.y, gridOrigin_.y, gridScale_.y, kGridRows),
               cell(r.max.y, gridOrigin_.y, gridScale_.y, kGridRows),
               cell(r.min.x, gridOrigin_.x, gridScale_.x, kGridColumns),
               cell(r.max.x, gridOrigin_.x, gridScale_.x, kGridColumns)};
}

std::uint32_t InterfaceBatcher::assign(const Texture2D* texture, const Cells& cells,
                                       std::uint32_t quads) {
  // The last draw that covers any of its cells bounds how early it may go; the earliest draw
  // from there that shows its texture (or no texture yet) takes it.
  const std::size_t n = batches_.size();
  const auto width = static_cast<std::size_t>(cells.column1 - cells.column0 + 1);
  std::size_t from = std::max(floor_, n - std::min(n, kLookBack));
  std::uint16_t last = 0;
  for (int r = cells.row0; r <= cells.row1; ++r) {
    const std::uint16_t* row =
        grid_.data() + static_cast<std::size_t>(r * kGridColumns + cells.column0);
    for (std::size_t c = 0; c < width; ++c) last = std::max(last, row[c]);
  }
  if (last > 0) from = std::max(from, static_cast<std::size_t>(last - 1));
  std::size_t chosen = n;
  for (std::size_t b = from; b < n; ++b) {
    const InterfaceBatch& batch = batches_[b];
    if (texture == nullptr || batch.texture == nullptr || batch.texture == texture) {
      chosen = b;
      break;
    }
  }
  if (chosen == n) batches_.push_back(InterfaceBatch{texture, 0, 0});
  InterfaceBatch& batch = batches_[chosen];
  if (batch.texture == nullptr) batch.texture = texture;
  batch.quadCount += quads;
  // Every draw that covered these cells comes at or before the chosen one.
  const auto mark = static_cast<std::uint16_t>(std::min<std::size_t>(chosen + 1, 0xffff));
  for (int r = cells.row0; r <= cells.row1; ++r) {
    std::uint16_t* row = grid_.data() + static_cast<std::size_t>(r * kGridColumns + cells.column0);
    std::fill(row, row + width, mark);
  }
  return static_cast<std::uint32_t>(chosen);
}

void InterfaceBatcher::build(std::span<const RenderCommand> commands, bool overlay) {
  elements_.clear();
  batches_.clear();
  floor_ = 0;
  QuadPieces pieces;

  // What each element draws, where, and with which texture.
  Rect all{Vec2(kNoClip), Vec2(-kNoClip)};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const RenderCommand& command = commands[i];
    const CanvasPlacement* place = nullptr;
    // Filled in place: an element built aside and copied in stalls on its own stores.
    Element& e = elements_.emplace_back();
    e.command = static_cast<std::uint32_t>(i);
    if (const auto* quad = std::get_if<DrawQuadCommand>(&command)) {
      if (isPlainQuad(*quad)) {
        e.quads = 1;
      } else {
        quadPieces(*quad, pieces);
        e.quads = static_cast<std::uint32_t>(pieces.count);
      }
      place = &quad->place;
      e.texture = quad->texture.get();
      e.bounds = cornerBounds(quad->place.corners);
    } else if (const auto* run = std::get_if<DrawGlyphRunCommand>(&command)) {
      e.texture = run->atlas.get();
      if (e.texture == nullptr) {
        elements_.pop_back();
        continue;
      }
      e.quads = static_cast<std::uint32_t>(run->glyphs.size());
      place = &run->place;
      e.bounds = runBounds(*run, runFrame(*run, overlay));
    } else {
      elements_.pop_back();
      continue;
    }
    e.bounds = visibleBounds(e.bounds, *place);
    if (e.quads == 0 || (place->clipped && empty(e.bounds))) {
      elements_.pop_back();
      continue;
    }
    e.canvas = &place->canvasToWorld;
    all = unite(all, e.bounds);
  }

  // Which draw each element joins, judged on a coarse grid over them all: elements that share
  // no cell cannot overlap. A shared cell may be a false overlap; it only costs a draw.
  gridOrigin_ = all.min;
  const Vec2 span = glm::max(all.size(), Vec2(1e-6f));
  gridScale_ = Vec2(static_cast<float>(kGridColumns), static_cast<float>(kGridRows)) / span;
  grid_.assign(static_cast<std::size_t>(kGridRows * kGridColumns), 0);
  const Mat4* canvas = nullptr;
  for (Element& e : elements_) {
    if (!overlay && (canvas == nullptr || *canvas != *e.canvas)) {
      floor_ = batches_.size();
      canvas = e.canvas;
    }
    e.batch = assign(e.texture, cellsOf(e.bounds), e.quads);
  }

  // The draws' places in the stream.
  std::uint32_t total = 0;
  cursor_.resize(batches_.size());
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    batches_[b].firstQuad = total;
    cursor_[b] = total;
    total += batches_[b].quadCount;
  }
  vertices_.resize(static_cast<std::size_t>(total) * kVerticesPerQuad);

  if (overlay) {
    writeQuads<false>(commands, true);
  } else {
    writeQuads<true>(commands, false);
  }
}

// Every element's quads, at its draw's cursor.
template <bool World>
void InterfaceBatcher::writeQuads(std::span<const RenderCommand> commands, bool overlay) {
  QuadPieces pieces;
  for (const Element& e : elements_) {
    const RenderCommand& command = commands[e.command];
    InterfaceVertex* out =
        vertices_.data() + static_cast<std::size_t>(cursor_[e.batch]) * kVerticesPerQuad;
    if (const auto* quad = std::get_if<DrawQuadCommand>(&command)) {
      const CanvasPlacement& p = quad->place;
      Writer<World> w{out, p.canvasToWorld, packColor(quad->color),
                      quad->texture.get() != nullptr ? 1.0f : 0.0f, clipOf(p)};
      if (isPlainQuad(*quad)) {
        // Corners are bottom-left, top-left, top-right, bottom-right.
        w.quad(p.corners[0], p.corners[3], p.corners[2], p.corners[1], quad->uv);
        cursor_[e.batch] += 1;
        continue;
      }
      quadPieces(*quad, pieces);
      for (std::size_t k = 0; k < pieces.count; ++k) {
        const QuadPiece& piece = pieces.pieces[k];
        for (std::size_t c = 0; c < 4; ++c) {
          w.vertex(quadPoint(p.corners, piece.at[c]), piece.uv[c]);
        }
      }
      cursor_[e.batch] += static_cast<std::uint32_t>(pieces.count);
    } else {
      const auto& run = std::get<DrawGlyphRunCommand>(command);
      const RunFrame f = runFrame(run, overlay);
      const std::uint32_t runColor = packColor(run.color);
      Writer<World> w{out, run.place.canvasToWorld, runColor, 1.0f, clipOf(run.place)};
      for (const GlyphQuad& g : run.glyphs) {
        w.color = g.ownColor ? packColor(g.color) : runColor;
        w.quad(f.at(g.rect.min), f.at({g.rect.max.x, g.rect.min.y}), f.at(g.rect.max),
               f.at({g.rect.min.x, g.rect.max.y}), g.uv);
      }
      cursor_[e.batch] += static_cast<std::uint32_t>(run.glyphs.size());
    }
  }
}

}  // namespace platform

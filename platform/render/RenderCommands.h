// The render commands: one list of kinds that every device expands. The list below drives
// the kind enumeration, the command variant and the kind names together, so a recording
// device and a GPU back end can never disagree about what a command is; a device visits a
// RenderCommand with one handler per kind and the compiler points at any kind it forgets.
//
// Commands refer to meshes, materials and textures through Ref<T>, so a command kept after its
// resources are gone reads as empty instead of dangling. The interface draws through quads
// and glyph runs placed in canvas space: screen pixels from the bottom-left on the overlay
// frame, the canvas object's own plane for a world-space canvas (with its matrix to world).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace platform {

// Every command kind, in the order of the variant's alternatives.
#define PLATFORM_RENDER_COMMANDS(X) \
  X(ClearTarget)                    \
  X(SetGlobalFloat)                 \
  X(SetGlobalVector)                \
  X(SetGlobalColor)                 \
  X(DrawMesh)                       \
  X(DrawMeshInstanced)              \
  X(DrawLines)                      \
  X(DrawQuad)                       \
  X(DrawGlyphRun)                   \
  X(BeginList)                      \
  X(EndList)

// Where in a camera's frame a command list runs.
enum class RenderStage : std::uint8_t {
  AfterDeferredLighting,     // right after the deferred lighting has been added
  BeforeForwardTransparent,  // right before transparent objects are drawn
};
inline constexpr std::size_t kRenderStageCount = 2;
std::string_view renderStageName(RenderStage stage);

enum class ShadowCasting : std::uint8_t { Off, On, TwoSided, ShadowsOnly };

// What a camera clears before it draws. There is no sky: Skybox clears to the background
// colour as SolidColor does.
enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, Depth, Nothing };

struct ClearTargetCommand {
  bool depth = true;
  bool color = true;
  Color background = kColorClear;
};
struct SetGlobalFloatCommand {
  std::string name;
  float value = 0.0f;
};
struct SetGlobalVectorCommand {
  std::string name;
  Vec4 value{0.0f};
};
struct SetGlobalColorCommand {
  std::string name;
  Color value;
};
struct DrawMeshCommand {
  Ref<Mesh> mesh;
  Ref<Material> material;
  Mat4 matrix{1.0f};
  int subMesh = 0;
  int pass = 0;
};
struct DrawMeshInstancedCommand {
  Ref<Mesh> mesh;
  Ref<Material> material;
  int subMesh = 0;
  std::vector<Mat4> matrices;  // one per instance
  MaterialPropertyBlock properties;
  ShadowCasting shadows = ShadowCasting::On;
  bool receiveShadows = true;
  int layer = 0;
};
struct LineVertex {
  Vec3 position;  // world space
  Color color;
};
struct DrawLinesCommand {
  Ref<Material> material;
  int pass = 0;
  std::vector<LineVertex> vertices;  // two per line
};
// Where an interface element lands: its rectangle's corners in canvas space (a rotated or
// scaled element keeps its shape), the canvas plane's place in the world, and the clip area.
struct CanvasPlacement {
  std::array<Vec2, 4> corners{};  // bottom-left, top-left, top-right, bottom-right
  Mat4 canvasToWorld{1.0f};       // identity on the overlay frame
  Rect clip;                      // canvas space; only where clipped
  bool clipped = false;

  // The smallest axis-aligned rectangle around the corners.
  Rect bounds() const;
};
// How much of an Image's picture shows, and from where (an Image of the filled type).
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
struct QuadFill {
  FillMethod method = FillMethod::Horizontal;
  // The edge or corner the fill starts from. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
  // 1 top. Radial90 (the corner the sweep turns around): 0 bottom-left, 1 top-left, 2 top-right,
  // 3 bottom-right. Radial180 (the edge whose centre it turns around): 0 bottom, 1 left, 2 top,
  // 3 right. Radial360 (where the sweep starts, around the centre): 0 bottom, 1 right, 2 top,
  // 3 left.
  int origin = 0;
  bool clockwise = true;  // radial fills
  float amount = 1.0f;    // 0..1; 1 shows all of it
};
// A sliced picture: its corners keep their size and its edges and centre stretch. Borders are
// fractions of the quad's sides (left, bottom, right, top) and of the texture region shown;
// all zero for a quad that is not sliced.
struct QuadSlice {
  Vec4 border{0.0f};    // of the quad
  Vec4 uvBorder{0.0f};  // of `uv`
  bool sliced() const { return border != Vec4(0.0f); }
};
// A picture or a plain colour on an interface element.
struct DrawQuadCommand {
  Ref<Texture2D> texture;     // null: the colour alone
  Color color = kColorWhite;  // everything multiplied in: tint, picture colour, group opacity
  CanvasPlacement place;
  Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};  // the texture region shown across the corners
  QuadFill fill;
  QuadSlice slice;
};
enum class TextAlignment : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// One laid-out glyph of a glyph run, in label space (the label's units from its rectangle's
// bottom-left corner, y up): where it stands and where its coverage lies in the run's atlas.
struct GlyphQuad {
  Rect rect;
  Rect uv;
  // Its own colour (a rich-text colour, times the run's opacity) unless it takes the run's.
  Color color = kColorWhite;
  bool ownColor = false;
};
// A text label, laid out (by the text module, the same with and without a GPU) inside its
// rectangle. The device draws `glyphs` from `atlas`; `text` and the rest say what was asked.
struct DrawGlyphRunCommand {
  std::string text;   // UTF-8 as given: right-to-left texts arrive shaped, in visual order
  std::string font;   // empty: the default font
  int fontSize = 14;  // pixels
  Color color = kColorWhite;  // the label's colour times group opacity
  TextAlignment alignment = TextAlignment::MiddleCenter;
  CanvasPlacement place;  // the label's rectangle
  // Label space to canvas space: a point (x, y) lands on corners[0] + x * right + y * up.
  Vec2 right{1.0f, 0.0f};
  Vec2 up{0.0f, 1.0f};
  Ref<Texture2D> atlas;
  std::vector<GlyphQuad> glyphs;
  Rect glyphBounds;  // label space, around every glyph
};
// Brackets the commands of one command list in a camera's frame.
struct BeginListCommand {
  std::string name;
  RenderStage stage = RenderStage::AfterDeferredLighting;
};
struct EndListCommand {};

enum class RenderCommandKind : std::uint8_t {
#define PLATFORM_RENDER_COMMAND_KIND(name) name,
  PLATFORM_RENDER_COMMANDS(PLATFORM_RENDER_COMMAND_KIND)
#undef PLATFORM_RENDER_COMMAND_KIND
};

namespace detail {
template <class Void, class... Commands>
struct CommandVariant {
  using type = std::variant<Commands...>;
};
}  // namespace detail

#define PLATFORM_RENDER_COMMAND_TYPE(name) , name##Command
using RenderCommand = typename detail::CommandVariant<void PLATFORM_RENDER_COMMANDS(
    PLATFORM_RENDER_COMMAND_TYPE)>::type;
#undef PLATFORM_RENDER_COMMAND_TYPE

#define PLATFORM_RENDER_COMMAND_CHECK(name)                                                        \
  static_assert(                                                                                   \
      std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(RenderCommandKind::name), \
                                                RenderCommand>,                                    \
                     name##Command>,                                                               \
      "render command kinds and the command variant are out of step");
PLATFORM_RENDER_COMMANDS(PLATFORM_RENDER_COMMAND_CHECK)
#undef PLATFORM_RENDER_COMMAND_CHECK

inline RenderCommandKind kindOf(const RenderCommand& command) {
  return static_cast<RenderCommandKind>(command.index());
}
std::string_view renderCommandName(RenderCommandKind kind);

}  // namespace platform

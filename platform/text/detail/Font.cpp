/*
 * Opens a font held in memory with both FreeType and HarfBuzz, and answers for its glyph indices,
 * line measures and grey coverage bitmaps. Font::open() turns away bytes it cannot use with a
 * message, so the other methods can rely on a scalable face with a Unicode map. The FreeType face
 * carries state that rasterize() changes, its pixel size and its one glyph slot, so calls on the
 * same Font must not overlap. A FontLibrary must outlive the fonts opened from it.
 */
#include "platform/text/detail/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

FT_Library asLibrary(void* handle) {
  return static_cast<FT_Library>(handle);
}

// A font's own measures run from nothing to a few em, whatever its tables say.
Fixed26 boundedMeasure(Fixed26 value, int pixelSize, int ems) {
  // At 16 pixels and 4 ems the ceiling is 64 pixels, or 4096 in 26.6; a negative measure becomes
  // 0.
  return std::clamp<Fixed26>(value, 0, Fixed26{ems} * pixelSize * kFixedOne);
}

}  // namespace

FontLibrary::FontLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontLibrary::~FontLibrary() {
  if (library_ != nullptr) FT_Done_FreeType(asLibrary(library_));
}

struct Font::Impl {
  std::string bytes;  // both libraries read the font from here
  FT_Face face = nullptr;
  hb_font_t* shaping = nullptr;
  int sizeSet = 0;  // the pixel size FreeType's face is set to

  // This body runs before `bytes` is destroyed, so neither library is left reading freed font
  // data.
  ~Impl() {
    if (shaping != nullptr) hb_font_destroy(shaping);
    if (face != nullptr) FT_Done_Face(face);
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::open(FontLibrary& library, std::string bytes, std::string& error) {
  if (!library.ready()) {
    error = "cannot be opened: FreeType did not start";
    return nullptr;
  }
  if (bytes.empty()) {
    error = "is empty";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // The bytes reach their final place before either library is given their address; Impl stays put
  // on the heap when its pointer is moved.
  impl->bytes = std::move(bytes);
  const auto* data = reinterpret_cast<const FT_Byte*>(impl->bytes.data());
  if (FT_New_Memory_Face(asLibrary(library.handle()), data,
                         static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face) != 0) {
    impl->face = nullptr;
    error = "is not a font file FreeType can read";
    return nullptr;
  }
  FT_Face face = impl->face;
  // lineMetrics() divides by units_per_EM, so zero must not get past here. Impl's destructor frees
  // the face on this and the later early returns.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = "is not a scalable font";
    return nullptr;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    error = "has no Unicode character map";
    return nullptr;
  }
  hb_blob_t* blob = hb_blob_create(impl->bytes.data(), static_cast<unsigned>(impl->bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* shapingFace = hb_face_create(blob, 0);
  // The face holds its own reference to the blob, and the font to the face, so dropping ours
  // leaves everything owned by `shaping`.
  hb_blob_destroy(blob);
  impl->shaping = hb_font_create(shapingFace);
  hb_face_destroy(shapingFace);
  hb_ot_font_set_funcs(impl->shaping);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

// Returns 0 when the font has no glyph for the character.
std::uint32_t Font::glyphIndex(std::uint32_t codePoint) const {
  return FT_Get_Char_Index(impl_->face, codePoint);
}

bool Font::isBold() const {
  return (impl_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}
bool Font::isItalic() const {
  return (impl_->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

// Scales font units to 26.6 pixels: an ascender of 1901 in a 2048-unit em at 16 pixels is 1901 *
// 1024 / 2048 = 950, about 14.8 pixels. The descender is negative below the baseline and is
// negated into a distance. Height is at least one pixel, even if the font states none.
LineMetrics Font::lineMetrics(int pixelSize) const {
  const FT_Face face = impl_->face;
  const Fixed26 scale = Fixed26{pixelSize} * kFixedOne;
  const Fixed26 units = face->units_per_EM;
  LineMetrics m;
  m.ascent = boundedMeasure(Fixed26{face->ascender} * scale / units, pixelSize, 4);
  m.descent = boundedMeasure(-Fixed26{face->descender} * scale / units, pixelSize, 4);
  m.height = std::max<Fixed26>(boundedMeasure(Fixed26{face->height} * scale / units, pixelSize, 8),
                               kFixedOne);
  return m;
}

// Adding 12 rounds to the nearest: 16 pixels give (1024 + 12) / 24 = 43, about two thirds of a
// pixel.
Fixed26 Font::emboldenStrength(int pixelSize) {
  // FreeType's own emboldening takes a 24th of the em.
  return std::max<Fixed26>(1, (Fixed26{pixelSize} * kFixedOne + 12) / 24);
}

// False always leaves `out` empty, since it is cleared first and filled only after the last check.
bool Font::rasterize(std::uint32_t glyph, int pixelSize, bool bold, bool italic, GlyphBitmap& out) {
  out.width = out.height = out.left = out.top = 0;
  out.coverage.clear();
  FT_Face face = impl_->face;
  if (impl_->sizeSet != pixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    impl_->sizeSet = pixelSize;
  }
  // Light hinting snaps only vertically, so the shapes keep the advances HarfBuzz lays out.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (bold) {
    const auto strength = static_cast<FT_Pos>(emboldenStrength(pixelSize));
    if (FT_Outline_EmboldenXY(&slot->outline, strength, strength) != 0) return false;
  }
  if (italic) {
    // A 16.16 matrix that adds a share of y to x: with a slant of 0.2, a point 10 pixels up moves
    // 2 to the right and the baseline stays put.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicShear * 0x10000), 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  FT_BBox box;
  // The control box also takes in off-curve points, so it is never smaller than the outline.
  // Checking it here refuses huge or far-off glyphs before a bitmap is made for them.
  FT_Outline_Get_CBox(&slot->outline, &box);
  const FT_Pos limit = FT_Pos{kMaxGlyphSide} * 64;
  if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || box.xMin < -limit * 16 ||
      box.xMax > limit * 16 || box.yMin < -limit * 16 || box.yMax > limit * 16) {
    return false;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A glyph without ink, such as a space, is a success with an empty bitmap.
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  // The size is checked again because rounding out to whole pixels can add a row or column to a
  // box that just fitted.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr ||
      bitmap.width > static_cast<unsigned>(kMaxGlyphSide) ||
      bitmap.rows > static_cast<unsigned>(kMaxGlyphSide)) {
    return false;
  }
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int row = 0; row < out.height; ++row) {
    // A negative pitch stores the rows from the bottom.
    const int source = bitmap.pitch >= 0 ? row : out.height - 1 - row;
    const unsigned char* from =
        bitmap.buffer + static_cast<std::ptrdiff_t>(source) * std::abs(bitmap.pitch);
    // Only the width is copied, as pitch may include padding; `out` holds its rows tightly packed
    // from the top.
    std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * out.width, from,
                static_cast<std::size_t>(out.width));
  }
  return true;
}

// The pointer is borrowed and dies with this Font.
hb_font_t* Font::shapingFont() const {
  return impl_->shaping;
}

}  // namespace platform::detail

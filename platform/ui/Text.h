// Text: a text label. The text is kept and shown exactly as given: right-to-left texts
// arrive already shaped and in visual order, so nothing here reshapes or reorders them.
// The label is laid out inside its rectangle by the text service, through the layout cache
// it owns, which lays it out again only when the text, a setting or the rectangle changed.
// Labels align to the middle of their rectangle unless they say otherwise: every label of
// the shipped scenes was placed for that. Fades through its colour's alpha. Owned by its
// scene object; main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/registry/ValueCodec.h"
#include "platform/render/RenderCommands.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Graphic.h"

namespace platform {

template <class T>
class TypeBuilder;

template <>
struct EnumNames<FontStyle> {
  static constexpr std::array<std::string_view, 4> names{"Normal", "Bold", "Italic",
                                                         "BoldAndItalic"};
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<std::string_view, 9> names{
      "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
      "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};
template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr std::array<std::string_view, 2> names{"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr std::array<std::string_view, 2> names{"Truncate", "Overflow"};
};

class Text : public Graphic {
 public:
  static void describe(TypeBuilder<Text>& t);

  std::string text;  // UTF-8
  int fontSize = 14;
  std::string font;  // a font family; empty: the default one
  FontStyle fontStyle = FontStyle::Normal;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // What the label asks the text service for, inside a rectangle of `size` label units. Its
  // views point into this label.
  TextSettings settings(Vec2 size) const;
  TextLayoutCache& layoutCache() { return layout_; }
  const TextLayoutCache& layoutCache() const { return layout_; }

 private:
  TextLayoutCache layout_;
};

}  // namespace platform

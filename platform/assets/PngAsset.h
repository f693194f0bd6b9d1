// Pictures read from PNG files. A ".png" asset is a Sprite (interface pictures are what the
// lessons show): named after the file, as large as the picture, white, showing all of the
// file's texture. A texture names its PNG from a JSON asset instead, as one extension has only
// one loader:
//
//   sprites/earth.png
//   {"type": "Texture2D", "fields": {"file": "textures/grid.png"}}
//
// A file is decoded once: its sprite and every texture asset naming it share one Texture2D,
// which the asset database owns and which is named after the file.
//
// Every PNG kind libpng reads (grey, grey + alpha, RGB, RGBA, palette; 1 to 16 bits; interlaced
// or not) comes out as 8-bit RGBA, row by row from the bottom as Texture2D keeps it.
// Stored values are kept as they are: no gamma correction. The file is never trusted: one that
// is not a PNG, is cut short or corrupt, is larger than kMaxPngFileBytes, is over
// kMaxAssetTextureSide on a side (so at most 64 MB decoded) or whose pixel data inflates to
// more than its header gives, is refused with a message before the memory is taken. Only
// regular files are opened. Stateless; any thread may decode, the loaders run on the main
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Status.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// A decoded picture: width x height pixels of 4 bytes (R, G, B, A), row 0 at the bottom, as
// Texture2D keeps them.
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Far beyond a lesson picture's size, small enough that a damaged file cannot exhaust memory; a
// file over it is refused unread.
inline constexpr std::size_t kMaxPngFileBytes = std::size_t{32} << 20;

// Decodes the bytes of a whole PNG file; `out` is left untouched on failure.
Status decodePng(std::span<const std::uint8_t> file, PngPicture& out);
// The same from a stream or a file, read whole (at most kMaxPngFileBytes) first.
Status readPng(std::istream& in, PngPicture& out);
Status readPngFile(const std::filesystem::path& file, PngPicture& out);

// The texture of a PNG file (one resolve() gave), decoded once and shared through `assets`.
Status loadPngTexture(const std::filesystem::path& file, AssetDatabase& assets,
                      std::shared_ptr<Object>& out);

// What shows for a picture that cannot be decoded: magenta and black squares, one texture
// shared through `assets` (and a sprite showing it, for the ".png" file kind's stand-in).
std::shared_ptr<Object> placeholderTexture(AssetDatabase& assets);
std::unique_ptr<Object> placeholderSprite(AssetDatabase& assets);

// The AssetDatabase::FileLoader for ".png" once bound to its database: a Sprite showing the
// file's texture.
Status loadPngSpriteAsset(const std::filesystem::path& file, AssetDatabase& assets,
                          std::unique_ptr<Object>& out);

// The AssetDatabase::JsonLoader for "Texture2D": {"file": ...} is the texture of a PNG of the
// content folder; any other fields make a texture of one colour (see TextureAsset.h).
std::shared_ptr<Object> loadTextureOrPngAsset(const nlohmann::json& fields, const std::string& at,
                                              AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

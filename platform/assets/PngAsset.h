// Pictures read from PNG files. A ".png" asset is a Sprite (interface pictures are what the
// lessons show): named after the file, as large as the picture, white, with its pixels. A
// texture names its PNG from a JSON asset instead, as one extension has only one loader:
//
//   sprites/earth.png
//   {"type": "Texture2D", "fields": {"file": "textures/grid.png"}}
//
// Every PNG kind libpng reads (grey, grey + alpha, RGB, RGBA, palette; 1 to 16 bits; interlaced
// or not) comes out as 8-bit RGBA colours, row by row from the bottom as Texture2D keeps them.
// Stored values are kept as they are: no gamma correction. The file is never trusted: one that
// is not a PNG, is cut short or corrupt, or is over kMaxAssetTextureSide on a side, is refused
// with a message. Stateless; any thread may decode, the loaders run on the main thread.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Status.h"
#include "platform/core/math/Math.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// A decoded picture: width x height colours, row 0 at the bottom.
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
};

// Decodes a whole PNG stream; `out` is left untouched on failure.
Status readPng(std::istream& in, PngPicture& out);
Status readPngFile(const std::filesystem::path& file, PngPicture& out);

// The AssetDatabase::FileLoader for ".png": a Sprite with the file's pixels.
Status loadPngSpriteAsset(const std::filesystem::path& file, std::unique_ptr<Object>& out);

// The AssetDatabase::JsonLoader for "Texture2D": {"file": ...} reads a PNG of the content
// folder; any other fields make a texture of one colour (see TextureAsset.h).
std::unique_ptr<Object> loadTextureOrPngAsset(const nlohmann::json& fields, const std::string& at,
                                              AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

#include "platform/assets/PngAsset.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <new>

#include "platform/assets/TextureAsset.h"
#include "platform/assets/detail/JsonFields.h"
#include "platform/assets/detail/PngScan.h"
#include "platform/core/FileRead.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace platform {

namespace {

constexpr std::size_t kPngSignatureBytes = 8;

// Everything one decode owns. It lives outside the function that calls setjmp, so a longjmp
// out of libpng skips no destructor and leaves nothing it needs in an indeterminate state.
struct Decoder {
  std::span<const std::uint8_t> file;
  std::size_t at = kPngSignatureBytes;  // libpng is told the signature was checked
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;      // the first message libpng (or our reader) gave
  bool cutShort = false;  // the file ended before libpng had what it needed
  bool refused = false;   // error is our own refusal, not libpng's
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> bytes;  // RGBA, top row first as the file has it
  std::vector<png_bytep> rows;

  ~Decoder() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

// libpng's error callback: keep the message and go back to the setjmp in runLibpng.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* d = static_cast<Decoder*>(png_get_error_ptr(png));
  try {
    if (d->error.empty()) d->error.assign(message != nullptr ? message : "unknown error");
  } catch (...) {
    // Out of memory while keeping the message: the failure is still reported, without it.
  }
  png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a bad ancillary chunk) never stop a picture: ignored rather
// than printed on stderr.
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
  if (length > d->file.size() - d->at) {
    d->cutShort = true;
    png_error(png, "the file gave fewer bytes than asked for");
  }
  std::copy_n(d->file.data() + d->at, length, data);
  d->at += length;
}

// Runs libpng over d.file (past the signature); false with d.error set on any failure. Keeps
// no locals that matter after a longjmp.
bool runLibpng(Decoder& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d, readBytes);
  png_set_sig_bytes(d.png, static_cast<int>(kPngSignatureBytes));
  constexpr auto kMax = static_cast<png_uint_32>(kMaxAssetTextureSide);
  png_set_user_limits(d.png, kMax, kMax);
  // Only the chunks a picture needs (header, palette, transparency, pixels, end) are read:
  // text, colour profiles and the like would cost memory and time for nothing shown.
  png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(d.png, d.info);

  // The scan checked this header; libpng's own limits stand behind it.
  d.width = png_get_image_width(d.png, d.info);
  d.height = png_get_image_height(d.png, d.info);

  // Whatever the file holds becomes 8-bit RGBA.
  const png_byte colorType = png_get_color_type(d.png, d.info);
  png_set_expand(d.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(d.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(d.png);
  }
  png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);  // no-op where alpha exists
  (void)png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);

  const std::size_t rowBytes = png_get_rowbytes(d.png, d.info);
  if (png_get_channels(d.png, d.info) != 4 || png_get_bit_depth(d.png, d.info) != 8 ||
      rowBytes != static_cast<std::size_t>(d.width) * 4) {
    d.error = "the picture's layout could not be turned into 8-bit RGBA";
    d.refused = true;
    return false;
  }
  d.bytes.resize(rowBytes * d.height);
  d.rows.resize(d.height);
  for (png_uint_32 y = 0; y < d.height; ++y) d.rows[y] = d.bytes.data() + rowBytes * y;
  png_read_image(d.png, d.rows.data());
  // Reads up to IEND, so a file cut after its pixel data is refused too.
  png_read_end(d.png, nullptr);
  return true;
}

Status decode(std::span<const std::uint8_t> file, PngPicture& out) {
  // The structure and the limits first, so libpng never starts on a file it would take too
  // much memory or time for.
  detail::PngLayout layout;
  if (Status s = detail::scanPng(file, layout); !s) return s;

  Decoder d;
  d.file = file;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
  if (d.png == nullptr) return Status::fail("the PNG reader could not be set up");
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) return Status::fail("the PNG reader could not be set up");

  if (!runLibpng(d)) {
    if (d.cutShort) return Status::fail("the PNG file ends early (cut short?)");
    if (d.refused) return Status::fail(d.error);
    if (d.error.empty()) return Status::fail("the PNG file is damaged");
    return Status::fail("the PNG file is damaged: " + d.error);
  }

  PngPicture picture;
  picture.width = static_cast<int>(d.width);
  picture.height = static_cast<int>(d.height);
  const std::size_t rowBytes = static_cast<std::size_t>(d.width) * 4;
  // The file is top row first; textures keep row 0 at the bottom.
  for (std::size_t top = 0, bottom = d.height; top + 1 < bottom; ++top) {
    --bottom;
    std::swap_ranges(d.bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                     d.bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                     d.bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
  }
  picture.rgba = std::move(d.bytes);
  out = std::move(picture);
  return Status::ok();
}

std::string pngFileLimit() {
  return std::to_string(kMaxPngFileBytes >> 20) + " MB";
}

}  // namespace

Status decodePng(std::span<const std::uint8_t> file, PngPicture& out) {
  try {
    return decode(file, out);
  } catch (const std::bad_alloc&) {
    return Status::fail("not enough memory to decode the picture");
  }
}

Status readPng(std::istream& in, PngPicture& out) {
  try {
    std::vector<std::uint8_t> file;
    std::array<char, 1 << 16> piece;
    while (in) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      const auto got = static_cast<std::size_t>(in.gcount());
      if (got > kMaxPngFileBytes - file.size()) {
        return Status::fail("the PNG file is larger than the " + pngFileLimit() +
                            " a picture may have");
      }
      file.insert(file.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    if (in.bad()) return Status::fail("the file could not be read");
    return decodePng(file, out);
  } catch (const std::bad_alloc&) {
    return Status::fail("not enough memory to decode the picture");
  } catch (const std::exception&) {
    // A stream that throws on a read error (its exceptions() asked for it).
    return Status::fail("the file could not be read");
  }
}

Status readPngFile(const std::filesystem::path& file, PngPicture& out) {
  std::string bytes;
  if (Status s = readRegularFile(file, bytes, kMaxPngFileBytes); !s) return s;
  return decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   out);
}

Status loadPngTexture(const std::filesystem::path& file, AssetDatabase& assets,
                      std::shared_ptr<Object>& out) {
  return assets.loadShared(
      file, "Texture2D",
      [](const std::filesystem::path& f, std::unique_ptr<Object>& made) {
        PngPicture picture;
        if (Status s = readPngFile(f, picture); !s) return s;
        auto texture = std::make_unique<Texture2D>(picture.width, picture.height);
        (void)texture->setPixelBytes(picture.rgba);
        texture->apply();
        made = std::move(texture);
        return Status::ok();
      },
      out);
}

std::shared_ptr<Object> placeholderTexture(AssetDatabase& assets) {
  std::shared_ptr<Object> out;
  (void)assets.loadShared(
      "builtin:placeholder", "Texture2D",
      [](const std::filesystem::path&, std::unique_ptr<Object>& made) {
        // Magenta and black squares: plainly not the picture that was meant.
        auto texture = std::make_unique<Texture2D>(8, 8, "Placeholder");
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            (void)texture->setPixel(x, y,
                                    ((x / 4 + y / 4) % 2 == 0) ? Color{1, 0, 1, 1} : kColorBlack);
          }
        }
        texture->setFilterMode(FilterMode::Point);
        texture->apply();
        made = std::move(texture);
        return Status::ok();
      },
      out);
  return out;
}

std::unique_ptr<Object> placeholderSprite(AssetDatabase& assets) {
  const std::shared_ptr<Object> texture = placeholderTexture(assets);
  auto* picture = dynamic_cast<Texture2D*>(texture.get());
  if (picture == nullptr) return nullptr;
  return std::make_unique<Sprite>("Placeholder", Ref<Texture2D>(*picture));
}

Status loadPngSpriteAsset(const std::filesystem::path& file, AssetDatabase& assets,
                          std::unique_ptr<Object>& out) {
  std::shared_ptr<Object> texture;
  if (Status s = loadPngTexture(file, assets, texture); !s) return s;
  out = std::make_unique<Sprite>(file.stem().string(),
                                 Ref<Texture2D>(dynamic_cast<Texture2D*>(texture.get())));
  return Status::ok();
}

std::shared_ptr<Object> loadTextureOrPngAsset(const nlohmann::json& fields, const std::string& at,
                                              AssetDatabase& assets, DataFaults& faults) {
  if (!fields.is_object() || !fields.contains("file")) {
    return loadTextureAsset(fields, at, assets, faults);
  }
  // The size comes from the file; a width, height or colour beside it would be ignored.
  const std::size_t faultsBefore = faults.size();
  detail::FieldSet f(fields, at, faults, {"file"}, "a texture read from a file");
  std::string relative;
  if (!detail::readString(*f.find("file"), f.path("file"), faults, relative)) return nullptr;
  std::filesystem::path file;
  if (Status s = assets.root().resolve(relative, file); !s) {
    faults.add(f.path("file"), s.error());
    return nullptr;
  }
  if (const FileCheck found = checkRegularFile(file); found != FileCheck::Regular) {
    faults.add(f.path("file"), found == FileCheck::Missing
                                   ? "there is no file '" + relative + "'"
                                   : "'" + relative + "' " + describeFileCheck(found));
    return nullptr;
  }
  std::shared_ptr<Object> texture;
  if (Status s = loadPngTexture(file, assets, texture); !s) {
    if (!assets.standIns() || !(texture = placeholderTexture(assets))) {
      faults.add(f.path("file"), "'" + relative + "': " + s.error());
      return nullptr;
    }
    faults.warn(f.path("file"),
                "'" + relative + "': " + s.error() + "; a placeholder picture shows instead");
  }
  if (faults.size() != faultsBefore) return nullptr;
  return texture;
}

}  // namespace platform

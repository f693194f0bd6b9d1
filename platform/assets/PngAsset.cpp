#include "platform/assets/PngAsset.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>

#include "platform/assets/TextureAsset.h"
#include "platform/assets/detail/JsonFields.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace platform {

namespace {

constexpr std::size_t kSignatureBytes = 8;
// The signature and the whole IHDR chunk (length, type, 13 bytes, CRC) that must follow it.
constexpr std::size_t kHeaderBytes = kSignatureBytes + 25;

// Everything one decode owns. It lives outside the function that calls setjmp, so a longjmp
// out of libpng skips no destructor and leaves nothing it needs in an indeterminate state.
struct Decoder {
  std::istream* in = nullptr;
  std::array<png_byte, kHeaderBytes> head{};  // read before libpng starts, served to it first
  std::size_t headSize = 0;
  std::size_t headAt = kSignatureBytes;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;      // the first message libpng (or our reader) gave
  bool cutShort = false;  // the stream ended before libpng had what it needed
  bool readFailed = false;
  bool refused = false;  // error is our own refusal, not libpng's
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
  const std::size_t fromHead = std::min(length, d->headSize - d->headAt);
  std::copy_n(d->head.data() + d->headAt, fromHead, data);
  d->headAt += fromHead;
  data += fromHead;
  length -= fromHead;
  bool ok = length == 0;
  if (ok) return;
  try {
    d->in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    ok = d->in->gcount() == static_cast<std::streamsize>(length);
    if (!ok) {
      d->readFailed = d->in->bad();
      d->cutShort = !d->readFailed;
    }
  } catch (...) {
    // A stream that throws must not unwind through libpng's C frames.
    d->readFailed = true;
  }
  if (!ok) png_error(png, "the stream gave fewer bytes than asked for");
}

std::uint32_t bigEndian(const png_byte* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// The size an intact IHDR gives, or false when the header is short or damaged (libpng then
// says what is wrong with it).
bool headerSize(const Decoder& d, std::uint32_t& width, std::uint32_t& height) {
  if (d.headSize < kHeaderBytes) return false;
  const png_byte* chunk = d.head.data() + kSignatureBytes;
  if (bigEndian(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, 17);
  if (crc != bigEndian(chunk + 21)) return false;
  width = bigEndian(chunk + 8);
  height = bigEndian(chunk + 12);
  return true;
}

std::string sizeRefusal(std::uint32_t width, std::uint32_t height) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; at most " + std::to_string(kMaxAssetTextureSide) + " on a side are read";
}

// Runs libpng over d.in (past the signature); false with d.error set on any failure. Keeps no
// locals that matter after a longjmp.
bool runLibpng(Decoder& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d, readBytes);
  png_set_sig_bytes(d.png, static_cast<int>(kSignatureBytes));
  png_read_info(d.png, d.info);

  d.width = png_get_image_width(d.png, d.info);
  d.height = png_get_image_height(d.png, d.info);
  // Checked again before any pixel memory is taken, whatever the header check saw.
  constexpr auto kMax = static_cast<png_uint_32>(kMaxAssetTextureSide);
  if (d.width > kMax || d.height > kMax) {
    d.error = sizeRefusal(d.width, d.height);
    d.refused = true;
    return false;
  }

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

Status decode(std::istream& in, PngPicture& out) {
  Decoder d;
  d.in = &in;
  in.read(reinterpret_cast<char*>(d.head.data()), static_cast<std::streamsize>(kHeaderBytes));
  if (in.bad()) return Status::fail("the file could not be read");
  d.headSize = static_cast<std::size_t>(in.gcount());
  if (d.headSize < kSignatureBytes || png_sig_cmp(d.head.data(), 0, kSignatureBytes) != 0) {
    return Status::fail("is not a PNG file (its first bytes are not the PNG signature)");
  }
  // libpng reads up to the first pixel data before it tells the size; a header that asks for
  // too much is refused here, before anything else is read.
  constexpr auto kMax = static_cast<std::uint32_t>(kMaxAssetTextureSide);
  if (std::uint32_t w = 0, h = 0; headerSize(d, w, h) && (w > kMax || h > kMax)) {
    return Status::fail(sizeRefusal(w, h));
  }

  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
  if (d.png == nullptr) return Status::fail("the PNG reader could not be set up");
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) return Status::fail("the PNG reader could not be set up");

  if (!runLibpng(d)) {
    if (d.readFailed) return Status::fail("the file could not be read");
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

}  // namespace

Status readPng(std::istream& in, PngPicture& out) {
  try {
    return decode(in, out);
  } catch (const std::bad_alloc&) {
    return Status::fail("not enough memory to decode the picture");
  } catch (const std::exception&) {
    // A stream that throws on a read error (its exceptions() asked for it).
    return Status::fail("the file could not be read");
  }
}

Status readPngFile(const std::filesystem::path& file, PngPicture& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::fail("the file could not be opened");
  return readPng(in, out);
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
  if (!std::filesystem::is_regular_file(file)) {
    faults.add(f.path("file"), "there is no file '" + relative + "'");
    return nullptr;
  }
  std::shared_ptr<Object> texture;
  if (Status s = loadPngTexture(file, assets, texture); !s) {
    faults.add(f.path("file"), "'" + relative + "': " + s.error());
    return nullptr;
  }
  if (faults.size() != faultsBefore) return nullptr;
  return texture;
}

}  // namespace platform

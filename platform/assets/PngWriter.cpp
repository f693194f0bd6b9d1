/*
 * Writes RGBA pixels to a PNG file through libpng's simplified API. Size and byte count are
 * checked before libpng is called, because it gets only a bare pointer and a row stride and can't
 * tell how long the buffer is.
 */
#include "platform/assets/PngWriter.h"

#include <png.h>

#include <cstring>
#include <string>

namespace platform {

Status writePng(const std::filesystem::path& file, int width, int height,
                std::span<const std::uint8_t> rgbaTopFirst) {
  if (width <= 0 || height <= 0) {
    return Status::fail("PNG " + file.string() + ": a " + std::to_string(width) + "x" +
                        std::to_string(height) + " picture has no pixels");
  }
  // Widened before multiplying: 40000 x 20000 x 4 is 3,200,000,000, too large for a 32-bit int.
  const std::size_t expected =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgbaTopFirst.size() != expected) {
    return Status::fail("PNG " + file.string() + ": " + std::to_string(rgbaTopFirst.size()) +
                        " bytes for a " + std::to_string(width) + "x" + std::to_string(height) +
                        " RGBA picture");
  }
  png_image image;
  // libpng expects unused fields, among them its internal pointer, to be zero.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // 8-bit colour without the linear flag: libpng tags the file sRGB.
  image.format = PNG_FORMAT_RGBA;
  const std::string path = file.string();
  // The positive stride means the top row comes first; a 640 pixel row is 2560 bytes. The 0 before
  // the pixels asks for no conversion to 8 bits.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgbaTopFirst.data(),
                                         static_cast<png_int_32>(width * 4), nullptr);
  if (ok == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    return Status::fail("PNG " + path + ": " + why);
  }
  png_image_free(&image);
  return Status::ok();
}

Status writePng(const std::filesystem::path& file, const ScreenPixels& pixels) {
  return writePng(file, pixels.width, pixels.height, pixels.rgba);
}

}  // namespace platform

// Frames from a folder of PNG and JPEG pictures, in the order of their file names. Each file is
// read whole (regular files only, bounded) and its size read from its header before it is
// decoded, so that a damaged or enormous picture is passed over rather than decoded. Decoded
// in colour only when the colour pictures are asked for.
#include <algorithm>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/drivers/camera/detail/FrameSources.h"

namespace platform::camera_detail {

namespace {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Goes through unsigned char because plain char may be signed, and a byte such as 0xff would then
// come out negative. The index is not checked here: callers compare it with the size first.
unsigned byteAt(const std::string& b, std::size_t i) {
  return static_cast<unsigned char>(b[i]);
}

// Reads the size without decoding. A PNG has an 8-byte signature, then the IHDR chunk: its length
// at 8, its type at 12, the width at 16 and the height at 20, so 24 bytes are enough.
std::optional<PictureSize> pngSize(const std::string& b) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (b.size() < 24) return std::nullopt;
  for (std::size_t i = 0; i < 8; ++i) {
    if (byteAt(b, i) != kSignature[i]) return std::nullopt;
  }
  if (b.compare(12, 4, "IHDR") != 0) return std::nullopt;
  // PNG numbers are big-endian: the bytes 00 00 02 80 give 640.
  auto be32 = [&b](std::size_t i) {
    return (std::uint32_t{byteAt(b, i)} << 24) | (std::uint32_t{byteAt(b, i + 1)} << 16) |
           (std::uint32_t{byteAt(b, i + 2)} << 8) | std::uint32_t{byteAt(b, i + 3)};
  };
  const std::uint32_t w = be32(16);
  const std::uint32_t h = be32(20);
  // A larger value would not fit the int it is cast to below.
  if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the segments after the two-byte start marker until a frame header gives the size. Each
// pass returns or moves `i` forward, so damaged data cannot keep it looping.
std::optional<PictureSize> jpegSize(const std::string& b) {
  if (b.size() < 4 || byteAt(b, 0) != 0xff || byteAt(b, 1) != 0xd8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (byteAt(b, i) != 0xff) return std::nullopt;
    const unsigned marker = byteAt(b, i + 1);
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // no length
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's, so less than 2 is malformed. A
    // segment at 2 with length 16 puts the next marker at 20.
    const std::size_t length = (std::size_t{byteAt(b, i + 2)} << 8) | byteAt(b, i + 3);
    if (length < 2) return std::nullopt;
    // Markers C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditioning).
    const bool frameHeader =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frameHeader) {
      // From the marker, the length is at +2, the sample precision at +4, the height at +5 and the
      // width at +7, so the last byte read is at i + 8.
      if (length < 7 || i + 9 > b.size()) return std::nullopt;
      const int h = static_cast<int>((byteAt(b, i + 5) << 8) | byteAt(b, i + 6));
      const int w = static_cast<int>((byteAt(b, i + 7) << 8) | byteAt(b, i + 8));
      return PictureSize{w, h};
    }
    if (marker == 0xda || marker == 0xd9) return std::nullopt;  // scan data before any frame
    // This may land past the end of the data; the loop's condition then stops the walk and no size
    // is found.
    i += 2 + length;
  }
  return std::nullopt;
}

// Lower-cased first, so that PAGE.JPG counts too. The name only selects candidates; which format a
// file holds is told from its bytes in decodeFramePicture.
bool isPictureName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

class FolderFrames final : public FrameSource {
 public:
  FolderFrames(std::string description, std::vector<std::filesystem::path> files)
      : description_(std::move(description)), files_(std::move(files)) {}

  // Passes over unusable files until one decodes. `at_` moves on before the file is read, so a bad
  // file is tried once, and after the last file each further call returns none.
  std::optional<GreyImage> next() override {
    while (at_ < files_.size()) {
      const std::filesystem::path& file = files_[at_++];
      std::string why;
      GreyImage grey = read(file, why, keepColour_ ? &colour_ : nullptr);
      if (grey.empty()) {
        skipped_.push_back(file.filename().string() + ": " + why);
        continue;
      }
      name_ = file.filename().string();
      ++given_;
      return grey;
    }
    return std::nullopt;
  }
  std::string describe() const override { return description_; }
  std::string frameName() const override { return name_; }
  // The tracker's worker paces itself by this: 30 pictures last one second.
  double framesPerSecond() const override { return 30.0; }
  // `given_` guards the time before the first frame, when `colour_` is still empty.
  bool copyColour(std::vector<std::uint8_t>& rgba) const override {
    return keepColour_ && given_ > 0 && rgbaBottomUpOf(colour_, rgba);
  }

 private:
  static GreyImage read(const std::filesystem::path& file, std::string& why, cv::Mat* colour) {
    std::string bytes;
    if (Status s = readRegularFile(file, bytes, kMaxFrameFileBytes); !s) {
      why = s.error();
      return {};
    }
    return decodeFramePicture(bytes, why, colour);
  }

  std::string description_;
  std::vector<std::filesystem::path> files_;
  std::size_t at_ = 0;
  std::string name_;
  cv::Mat colour_;  // the last frame's, when kept
};

}  // namespace

// Returns an empty image with the reason in `why` on failure. `colour` is written only on success,
// so FolderFrames keeps the colour picture of the last frame it gave while it passes over bad
// files.
GreyImage decodeFramePicture(const std::string& bytes, std::string& why, cv::Mat* colour) {
  std::optional<PictureSize> size = pngSize(bytes);
  if (!size) size = jpegSize(bytes);
  if (!size) {
    why = "is not a PNG or JPEG picture";
    return {};
  }
  if (size->width <= 0 || size->height <= 0 || size->width > kMaxFrameSide ||
      size->height > kMaxFrameSide) {
    why = "is " + std::to_string(size->width) + "x" + std::to_string(size->height) +
          " pixels, more than " + std::to_string(kMaxFrameSide) + " a side";
    return {};
  }
  cv::Mat picture;
  try {
    // A one-row view of the bytes, not a copy, so `bytes` must outlive it. The cast is there
    // because the constructor takes a non-const pointer; imdecode only reads through it.
    const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8UC1,
                          const_cast<char*>(bytes.data()));
    // imdecode may return an empty picture or throw; releasing in the handler makes both end the
    // same way.
    picture = cv::imdecode(encoded, colour != nullptr ? cv::IMREAD_COLOR : cv::IMREAD_GRAYSCALE);
  } catch (const cv::Exception&) {
    picture.release();
  }
  GreyImage grey = greyImageOf(picture);
  if (grey.empty()) {
    why = "cannot be decoded";
  } else if (colour != nullptr) {
    *colour = std::move(picture);
  }
  return grey;
}

std::unique_ptr<FrameSource> openFolder(const std::filesystem::path& folder, std::string& failure) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error_code forms report through `ec` instead of throwing. A failure midway ends the loop,
  // and the partial list is dropped below rather than played as if whole.
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // Kept apart from `ec`, so that one entry whose type cannot be read is passed over without
    // ending the listing.
    std::error_code kind;
    if (it->is_regular_file(kind) && isPictureName(it->path())) files.push_back(it->path());
  }
  if (ec) {
    failure = "the folder " + folder.string() + " cannot be read: " + ec.message();
    return nullptr;
  }
  if (files.empty()) {
    failure = "the folder " + folder.string() + " has no PNG or JPEG pictures";
    return nullptr;
  }
  // A directory is listed in no promised order. Names compare as plain strings, so page10.png
  // comes before page2.png; numbered pictures need leading zeros to play in number order.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  std::string name = folder.filename().string();
  // A path written with a trailing separator, such as pages/, has an empty file name; its parent
  // path ends in the name wanted.
  if (name.empty()) name = folder.parent_path().filename().string();
  return std::make_unique<FolderFrames>("folder " + name, std::move(files));
}

}  // namespace platform::camera_detail

/*
 * Checks PNG reading from raw bytes up to sprites in a built scene, on files the tests make
 * themselves. A PngPlan goes through writePng and encode into a real file; a test then reads it
 * back with readPngFile, or loads it as an asset, and compares pixels as Rgba8 values. PNG rows
 * run from the top while decoded pictures start at the bottom row, so expected pixels are listed
 * in flipped order. Broken input comes from cutting or altering the bytes of a good file. The
 * later tests follow shared textures, their release, faults and placeholders.
 */
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "AssetsFixture.h"
#include "platform/assets/PngAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace platform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a PNG file is written from: rows as libpng stores them (packed, big-endian), top first.
struct PngPlan {
  // Takes the picture itself; interlaced and headerOnly are left out and must be set on the
  // finished plan before it is written.
  PngPlan(int w, int h, int type, int depth, std::vector<Bytes> r, std::vector<png_color> pal = {},
          Bytes alpha = {})
      : width(w),
        height(h),
        colorType(type),
        bitDepth(depth),
        rows(std::move(r)),
        palette(std::move(pal)),
        paletteAlpha(std::move(alpha)) {}

  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  // Unless headerOnly is set, this must hold exactly `height` rows, each long enough for `width`
  // packed pixels, because libpng reads that much through bare pointers.
  std::vector<Bytes> rows;
  // Left empty for colour types without a palette, in which case no PLTE chunk is set.
  std::vector<png_color> palette;
  Bytes paletteAlpha;  // tRNS for palette pictures
  // Rows are given whole here too; libpng picks the pixels of each Adam7 pass out of them.
  bool interlaced = false;
  bool headerOnly = false;  // stops after the header, for files that lie about their size
};

// Carries libpng's message from the error callback to the assertion in writePng. It has to outlive
// the png struct, which keeps a pointer to it.
struct WriteState {
  std::string error;
};

// libpng requires that an error handler does not return, so this saves the text first and then
// jumps back to the setjmp in encode.
void onWriteError(png_structp png, png_const_charp message) {
  static_cast<WriteState*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

// Holds the setjmp in a function of its own with no local C++ objects, so the long jump skips no
// destructors. The row pointers belong to the caller for the same reason. Returns false when
// libpng reported an error.
bool encode(png_structp png, png_infop info, const PngPlan& plan, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The header fields must be set first: libpng checks a palette's length against the colour type
  // and bit depth given here.
  png_set_IHDR(png, info, static_cast<png_uint_32>(plan.width),
               static_cast<png_uint_32>(plan.height), plan.bitDepth, plan.colorType,
               plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!plan.palette.empty()) {
    png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(plan.palette.size()));
  }
  // The alpha list may be shorter than the palette, and entries past its end are opaque. With
  // alphas {255, 0} and three colours, index 1 is clear and index 2 stays opaque.
  if (!plan.paletteAlpha.empty()) {
    png_set_tRNS(png, info, plan.paletteAlpha.data(), static_cast<int>(plan.paletteAlpha.size()),
                 nullptr);
  }
  png_write_info(png, info);
  // Stopping here leaves a file with a valid header but neither pixel data nor an end chunk, and
  // the rows are never looked at.
  if (plan.headerOnly) return true;
  // Runs all the interlace passes itself when the header asks for them, so the same call serves
  // both kinds of file.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

// Writes `plan` with libpng; fails the test when libpng refuses.
void writePng(const std::filesystem::path& file, const PngPlan& plan) {
  std::filesystem::create_directories(file.parent_path());
  std::FILE* out = std::fopen(file.c_str(), "wb");
  // A fatal assertion leaves only this helper, not the test that called it.
  ASSERT_NE(out, nullptr) << file;
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onWriteError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  std::vector<png_bytep> rows;
  // libpng's row type is not const, hence the cast. The pointers borrow the plan's bytes, so the
  // plan must stay alive and unchanged until encode returns.
  for (const Bytes& row : plan.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  const bool ok = encode(png, info, plan, rows);
  // Both the structs and the file are released before the result is asserted, so a refused plan
  // does not leak them. Closing also flushes the file for the read that follows.
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
  ASSERT_TRUE(ok) << state.error;
}

// Reads in binary so no byte is translated. A file that cannot be opened gives an empty result,
// which is why callers check the size before cutting it up.
Bytes readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the bytes
// are on file before the next read. The folder must exist already, since a stream does not create
// one.
void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes with the most significant first: 00 00 01 02 gives 258. The caller must make
// sure that at + 3 is inside the buffer. Widening before the shift keeps a high first byte out of
// the sign bit of an int.
std::uint32_t bigEndian(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Flips a byte inside the first IDAT's data and rewrites its CRC, so only the compressed
// stream itself is wrong.
void damageImageData(Bytes& file) {
  // Starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the data and 4 of
  // CRC, so 12 bytes must remain for even an empty one.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian(file, at);
    if (std::equal(file.begin() + static_cast<long>(at) + 4,
                   file.begin() + static_cast<long>(at) + 8, "IDAT")) {
      // Makes sure that the byte changed below is inside the chunk's data and not in its CRC.
      ASSERT_GT(length, 4u);
      file[at + 8 + 2] ^= 0xFF;  // past the two zlib header bytes
      // A chunk's CRC covers its type and data but not its length field, so it starts at offset 4
      // and runs over length + 4 bytes.
      const uLong crc = crc32(crc32(0, nullptr, 0), file.data() + at + 4, length + 4);
      // Stores the CRC with its most significant byte first, using shifts of 24, 16, 8 and 0.
      for (int i = 0; i < 4; ++i) {
        file[at + 8 + length + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * i));
      }
      return;
    }
    // Steps over the whole chunk. IHDR has 13 bytes of data, so the walk goes from 8 to 33.
    at += 12 + length;
  }
  FAIL() << "no IDAT chunk";
}

// The channels are ints, so expected values can be computed in braces without a narrowing error,
// and they print as numbers rather than characters.
struct Rgba8 {
  int r, g, b, a;
  // Compares alpha and colour alike, so a fully clear pixel must still keep its stored colour.
  bool operator==(const Rgba8&) const = default;
};

// GoogleTest finds this through the type's namespace and uses it to print both colours when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Rounds instead of truncating: 128 / 255 held as a float may come back as 127.99999, which must
// still give 128.
Rgba8 to8(Color c) {
  auto q = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Counts from the buffer, not from width and height, so comparing it with the expected size shows
// a buffer that does not match the picture.
std::size_t pixelCount(const PngPicture& p) {
  return p.rgba.size() / 4;
}

// Index i is y * width + x with y counted from the bottom. There is no range check here, so tests
// assert the pixel count first.
Rgba8 pixelOf(const PngPicture& p, std::size_t i) {
  const std::uint8_t* b = p.rgba.data() + i * 4;
  return {b[0], b[1], b[2], b[3]};
}

// A small picture of every layout libpng reads, 3 x 2, with the colours it must come out as,
// bottom row first.
struct LayoutCase {
  const char* name;
  PngPlan plan;
  std::vector<Rgba8> bottomUp;
};

// Other tests take entries 0, 1 and 2 by index and rely on their pixels, so new layouts belong at
// the end.
std::vector<LayoutCase> layoutCases() {
  std::vector<LayoutCase> cases;
  // The last pixel of the top row is blue with alpha 0 and must come out as blue, so colour is not
  // multiplied by alpha.
  cases.push_back({"RGBA, 8-bit",
                   {3,
                    2,
                    PNG_COLOR_TYPE_RGBA,
                    8,
                    {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
                     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}}},
                   {{10, 20, 30, 40},
                    {50, 60, 70, 80},
                    {90, 100, 110, 120},
                    {255, 0, 0, 255},
                    {0, 255, 0, 128},
                    {0, 0, 255, 0}}});
  // Layouts without alpha must come out with alpha 255.
  cases.push_back({"RGB, 8-bit",
                   {3,
                    2,
                    PNG_COLOR_TYPE_RGB,
                    8,
                    {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}},
                   {{10, 11, 12, 255},
                    {13, 14, 15, 255},
                    {16, 17, 18, 255},
                    {1, 2, 3, 255},
                    {4, 5, 6, 255},
                    {7, 8, 9, 255}}});
  cases.push_back({"grey, 8-bit",
                   {3, 2, PNG_COLOR_TYPE_GRAY, 8, {{0, 128, 255}, {7, 8, 9}}},
                   {{7, 7, 7, 255},
                    {8, 8, 8, 255},
                    {9, 9, 9, 255},
                    {0, 0, 0, 255},
                    {128, 128, 128, 255},
                    {255, 255, 255, 255}}});
  cases.push_back(
      {"grey + alpha, 8-bit",
       {3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0, 0, 100, 50, 255, 255}, {1, 2, 3, 4, 5, 6}}},
       {{1, 1, 1, 2},
        {3, 3, 3, 4},
        {5, 5, 5, 6},
        {0, 0, 0, 0},
        {100, 100, 100, 50},
        {255, 255, 255, 255}}});
  // Pixels fill a byte from its high bit, and the unused low bits are padding. A set bit must
  // scale to 255, not stay 1.
  cases.push_back({"grey, 1-bit",
                   {3, 2, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}, {0x40}}},  // 101, 010
                   {{0, 0, 0, 255},
                    {255, 255, 255, 255},
                    {0, 0, 0, 255},
                    {255, 255, 255, 255},
                    {0, 0, 0, 255},
                    {255, 255, 255, 255}}});
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Index 1 has alpha 0 and keeps its green; index 2 has no alpha entry and comes out opaque.
  cases.push_back({"palette, 8-bit, with transparency",
                   {3, 2, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {2, 2, 0}}, palette, {255, 0}},
                   {{0, 0, 255, 255},
                    {0, 0, 255, 255},
                    {255, 0, 0, 255},
                    {255, 0, 0, 255},
                    {0, 255, 0, 0},
                    {0, 0, 255, 255}}});
  // Two bits per pixel from the high end: 0x18 is 00 01 10 and then padding, 0x90 is 10 01 00 and
  // then padding.
  cases.push_back({"palette, 2-bit",
                   {3, 2, PNG_COLOR_TYPE_PALETTE, 2, {{0x18}, {0x90}}, palette},  // 0 1 2, 2 1 0
                   {{0, 0, 255, 255},
                    {0, 255, 0, 255},
                    {255, 0, 0, 255},
                    {255, 0, 0, 255},
                    {0, 255, 0, 255},
                    {0, 0, 255, 255}}});
  // 16-bit values that scale to whole 8-bit ones: 0xFFFF, 0x8080 (128), 0x0101 (1).
  cases.push_back({"RGBA, 16-bit",
                   {3,
                    2,
                    PNG_COLOR_TYPE_RGBA,
                    16,
                    {{0xFF, 0xFF, 0,    0,    0x80, 0x80, 0xFF, 0xFF, 0,    0,    0,    0,
                      0,    0,    0x80, 0x80, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF, 0xFF},
                     Bytes(24, 0xFF)}},
                   {{255, 255, 255, 255},
                    {255, 255, 255, 255},
                    {255, 255, 255, 255},
                    {255, 0, 128, 255},
                    {0, 0, 0, 128},
                    {1, 1, 1, 255}}});
  cases.push_back({"grey, 16-bit",
                   {3,
                    2,
                    PNG_COLOR_TYPE_GRAY,
                    16,
                    {{0x80, 0x80, 0, 0, 0xFF, 0xFF}, {0x01, 0x01, 0xFF, 0xFF, 0, 0}}},
                   {{1, 1, 1, 255},
                    {255, 255, 255, 255},
                    {0, 0, 0, 255},
                    {128, 128, 128, 255},
                    {0, 0, 0, 255},
                    {255, 255, 255, 255}}});
  return cases;
}

// Adds PNG helpers to the asset fixture. The writers above take the full path that file() returns,
// while asset loads take the same name relative to the root.
class PngTest : public AssetsTest {
 protected:
  std::filesystem::path file(const std::string& relative) const { return root / relative; }

  // A small valid picture to cut and damage.
  void writeSample(const std::string& relative) {
    // The products stay within a byte: the largest are 7 * 31 = 217, 7 * 17 = 119 and 7 * 7 = 49.
    PngPlan plan{8, 8, PNG_COLOR_TYPE_RGB, 8, {}};
    for (int y = 0; y < 8; ++y) {
      Bytes row;
      for (int x = 0; x < 8; ++x) {
        row.insert(row.end(), {static_cast<std::uint8_t>(x * 31), static_cast<std::uint8_t>(y * 17),
                               static_cast<std::uint8_t>((x * y) % 256)});
      }
      plan.rows.push_back(row);
    }
    writePng(file(relative), plan);
  }
};

TEST_F(PngTest, EveryLayoutComesOutAsRgbaFromTheBottomRow) {
  for (const LayoutCase& c : layoutCases()) {
    SCOPED_TRACE(c.name);
    // Each layout overwrites the same file, so the trace name is what tells a failing case apart.
    writePng(file("pictures/case.png"), c.plan);
    PngPicture picture;
    const Status s = readPngFile(file("pictures/case.png"), picture);
    ASSERT_TRUE(s) << s.error();
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    // Checked fatally before the loop, because pixelOf would otherwise read past a short buffer.
    ASSERT_EQ(pixelCount(picture), c.bottomUp.size());
    for (std::size_t i = 0; i < c.bottomUp.size(); ++i) {
      EXPECT_EQ(pixelOf(picture, i), c.bottomUp[i]) << "pixel " << i % 3 << ", " << i / 3;
    }
  }
}

TEST_F(PngTest, InterlacedPictureIsWholeAfterEveryPass) {
  // 9 x 9 so every Adam7 pass holds pixels.
  PngPlan plan{9, 9, PNG_COLOR_TYPE_RGB, 8, {}};
  plan.interlaced = true;
  for (int y = 0; y < 9; ++y) {
    Bytes row;
    for (int x = 0; x < 9; ++x) {
      // Blue is x + 9 * y, from 0 to 80 and different for each pixel, so a pixel put in the wrong
      // place by a pass cannot go unnoticed.
      row.insert(row.end(), {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20),
                             static_cast<std::uint8_t>(x + 9 * y)});
    }
    plan.rows.push_back(row);
  }
  writePng(file("pictures/interlaced.png"), plan);
  PngPicture picture;
  ASSERT_TRUE(readPngFile(file("pictures/interlaced.png"), picture));
  ASSERT_EQ(pixelCount(picture), 81u);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      // Turns a row counted from the bottom into the file's row. For x = 2, y = 0 it is 8, so the
      // expected colour is (40, 160, 74).
      const int fileRow = 8 - y;
      EXPECT_EQ(pixelOf(picture, static_cast<std::size_t>(y * 9 + x)),
                (Rgba8{x * 20, fileRow * 20, x + 9 * fileRow, 255}))
          << x << ", " << y;
    }
  }
}

TEST_F(PngTest, SizeLimitIsReadFromTheHeader) {
  struct Case {
    int width;
    int height;
    bool headerOnly;
    bool accepted;
  };
  // The limit holds for each side separately, and 4096 itself is still accepted.
  const std::vector<Case> cases = {
      {4096, 1, false, true},
      {1, 4096, false, true},
      {4097, 1, false, false},
      {1, 5000, false, false},
      // A header that asks for 1.6 GB of pixels and holds none: refused for its size
      // before anything is taken or read.
      {20000, 20000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    PngPlan plan{c.width, c.height, PNG_COLOR_TYPE_GRAY, 1, {}};
    plan.headerOnly = c.headerOnly;
    if (!c.headerOnly) {
      // One bit per pixel, rounded up to whole bytes: a width of 4096 needs 512 bytes and 4097
      // needs 513.
      plan.rows.assign(static_cast<std::size_t>(c.height),
                       Bytes(static_cast<std::size_t>((c.width + 7) / 8), 0xFF));
    }
    writePng(file("pictures/big.png"), plan);
    PngPicture picture;
    const Status s = readPngFile(file("pictures/big.png"), picture);
    if (c.accepted) {
      ASSERT_TRUE(s) << s.error();
      EXPECT_EQ(pixelCount(picture), static_cast<std::size_t>(c.width) * c.height);
    } else {
      ASSERT_FALSE(s);
      // The message must name the size from the header, which for the header-only file is the only
      // place it could come from.
      EXPECT_EQ(s.error(), "the picture is " + std::to_string(c.width) + " x " +
                               std::to_string(c.height) +
                               " pixels; at most 4096 on a side are read");
      EXPECT_TRUE(picture.rgba.empty());
    }
  }
}

TEST_F(PngTest, BrokenFilesAreRefusedWithWhatIsWrong) {
  writeSample("pictures/good.png");
  const Bytes good = readFile(file("pictures/good.png"));
  // The longest cut below takes 60 bytes, so the good file has to be longer than that for the cut
  // to lose something.
  ASSERT_GT(good.size(), 60u);
  Bytes badHeaderCrc = good;
  // Offset 16 is 8 bytes of signature, 4 of length and 4 of type. The width turns from 8 into
  // 16777224, yet the checksum has to be reported and not the size.
  badHeaderCrc[16] ^= 0x01;  // inside IHDR's width
  Bytes badData = good;
  damageImageData(badData);

  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // The good file's header chunk ends at byte 33, so a cut at 20 falls inside it and one at 60
  // comes after it. The last 12 bytes are the empty end chunk. The final message is only a
  // beginning, as the decoder's own words follow it.
  const std::vector<Case> cases = {
      {"plain text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
       "is not a PNG file"},
      {"empty", Bytes{}, "is not a PNG file"},
      {"signature only", Bytes(good.begin(), good.begin() + 8), "the PNG file ends early"},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 20), "the PNG file ends early"},
      {"cut inside the pixels", Bytes(good.begin(), good.begin() + 60), "the PNG file ends early"},
      {"no end chunk", Bytes(good.begin(), good.end() - 12), "the PNG file ends early"},
      {"header checksum wrong", badHeaderCrc, "the PNG file is damaged: IHDR: CRC error"},
      {"compressed pixels wrong", badData, "the PNG file is damaged: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file("pictures/bad.png"), c.bytes);
    // Starts with a recognisable 1 x 1 picture, so a failed read that wrote to it would show.
    PngPicture picture{1, 1, {255, 0, 0, 255}};
    const Status s = readPngFile(file("pictures/bad.png"), picture);
    ASSERT_FALSE(s);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // error begins with the message.
    EXPECT_EQ(s.error().rfind(c.message, 0), 0u) << s.error();
    EXPECT_EQ(picture.width, 1) << "a failed read leaves the picture as it was";
  }
}

TEST_F(PngTest, StreamThatFailsToReadIsAReadError) {
  writeSample("pictures/good.png");
  const Bytes good = readFile(file("pictures/good.png"));
  // A stream that breaks after the header, and throws when it does.
  class Breaking : public std::streambuf {
   public:
    explicit Breaking(const Bytes& b) : bytes_(b) {}
    // Hands out one byte per call through a one-character window, so the stream comes back here
    // for each byte and the break happens at an exact place.
    int_type underflow() override {
      // The signature and header chunk take 33 bytes, so byte 40 is past them and the header can
      // be read whole.
      if (at_ >= 40) throw std::runtime_error("device gone");
      current_ = static_cast<char>(bytes_[at_++]);
      setg(&current_, &current_, &current_ + 1);
      // Converts through the traits so that a byte of 0xFF is not mistaken for the end of the
      // stream.
      return traits_type::to_int_type(current_);
    }

   private:
    // Only a reference, so the bytes must outlive the buffer.
    const Bytes& bytes_;
    std::size_t at_ = 0;
    char current_ = 0;
  } buffer(good);
  std::istream in(&buffer);
  // With badbit in the mask, an istream read rethrows what the buffer threw. readPng therefore
  // meets a real exception and must still answer with a Status.
  in.exceptions(std::ios::badbit);
  PngPicture picture;
  const Status s = readPng(in, picture);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "the file could not be read");
}

TEST_F(PngTest, PngAssetIsASpriteShowingAllOfItsTexture) {
  writePng(file("sprites/earth.png"), layoutCases()[0].plan);
  Sprite* sprite = loadClean<Sprite>("sprites/earth.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "earth");
  EXPECT_EQ(sprite->size, Vec2(3, 2));
  EXPECT_EQ(sprite->color, kColorWhite);
  ASSERT_TRUE(sprite->hasTexture());
  EXPECT_EQ(sprite->texture->width(), 3);
  EXPECT_EQ(sprite->texture->height(), 2);
  EXPECT_EQ(sprite->rect, (SpriteRect{0, 0, 3, 2}));
  EXPECT_EQ(sprite->uvRect(), (UvRect{Vec2(0, 0), Vec2(1, 1)}));
  EXPECT_EQ(to8(sprite->pixel(0, 0)), (Rgba8{10, 20, 30, 40}));
  // The top right pixel is the last one in the file's first row, clear blue.
  EXPECT_EQ(to8(sprite->pixel(2, 1)), (Rgba8{0, 0, 255, 0}));
  // Coordinates outside the sprite, on either side, give the clear colour instead of failing.
  EXPECT_EQ(sprite->pixel(3, 0), kColorClear);
  EXPECT_EQ(sprite->pixel(0, -1), kColorClear);
  // Ready for the device as soon as it is read.
  EXPECT_EQ(sprite->texture->uploadCount(), 1);
  EXPECT_FALSE(sprite->texture->hasPendingChanges());
}

TEST_F(PngTest, SpriteAndTextureAssetsOfOneFileShareOneTexture) {
  writePng(file("pictures/grid.png"), layoutCases()[1].plan);
  write("textures/grid.json", R"({"type": "Texture2D", "fields": {"file": "pictures/grid.png"}})");
  // The path has an extra dot segment but means the same file, and the name given here must not
  // replace the shared texture's name.
  write("textures/again.json",
        R"({"type": "Texture2D", "name": "Renamed", "fields": {"file": "pictures/./grid.png"}})");
  Texture2D* texture = loadClean<Texture2D>("textures/grid.json");
  Texture2D* again = loadClean<Texture2D>("textures/again.json");
  Sprite* sprite = loadClean<Sprite>("pictures/grid.png");
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(again, texture);
  EXPECT_EQ(sprite->texture.get(), texture);
  EXPECT_EQ(texture->name(), "grid") << "a shared picture is named after its file";
  EXPECT_EQ(texture->uploadCount(), 1) << "decoded and handed over once";
  // Three assets were loaded by path, two textures and a sprite, but they stand on a single shared
  // picture.
  EXPECT_EQ(assets.count(), 3u);
  EXPECT_EQ(assets.sharedCount(), 1u);

  // The texture outlives the sprite while a handle holds it, and goes with the last one.
  Ref<Texture2D> held(texture);
  // The handle keeps the texture and both of its asset entries. The old sprite pointer must not be
  // used after this call.
  EXPECT_EQ(assets.releaseUnreferenced(), 1u) << "only the sprite goes";
  EXPECT_TRUE(held);
  EXPECT_EQ(assets.sharedCount(), 1u);
  Sprite* reloaded = loadClean<Sprite>("pictures/grid.png");
  ASSERT_NE(reloaded, nullptr);
  // The new sprite must pick up the texture still held, not decode the file a second time.
  EXPECT_EQ(reloaded->texture, held);
  held.reset();
  Ref<Sprite> shown(reloaded);
  EXPECT_EQ(assets.releaseUnreferenced(), 0u) << "the sprite holds its texture";
  EXPECT_EQ(assets.sharedCount(), 1u);
  shown.reset();
  // With the last handle gone, a single call releases the sprite and also the two texture entries
  // that only the sprite was keeping.
  EXPECT_EQ(assets.releaseUnreferenced(), 3u);
  EXPECT_EQ(assets.sharedCount(), 0u);
  EXPECT_EQ(assets.count(), 0u);
}

TEST_F(PngTest, BadPngAssetIsAFaultOfTheAskingFileAndIsNotKept) {
  assets.setStandIns(false);  // as a check of the content has it
  // The fault names the scene that asked and the place of its reference, not the PNG, which
  // appears only in the message.
  expectFault("sprites/fake.png", "GIF89a is not what this is",
              {"scenes/asking.json", "/ref", "asset 'sprites/fake.png': is not a PNG file"});
  EXPECT_EQ(assets.count(), 0u);
  EXPECT_EQ(assets.sharedCount(), 0u);
}

TEST_F(PngTest, TextureAssetReadsItsPngFromTheBottomRow) {
  writePng(file("textures/grid.png"), layoutCases()[1].plan);
  // The picture's path is counted from the asset root, not from the folder of this JSON file.
  write("textures/grid.json", R"({"type": "Texture2D", "fields": {"file": "textures/grid.png"}})");
  Texture2D* texture = loadClean<Texture2D>("textures/grid.json");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "grid");
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(to8(texture->getPixel(0, 0)), (Rgba8{10, 11, 12, 255}));  // file's bottom row
  EXPECT_EQ(to8(texture->getPixel(2, 1)), (Rgba8{7, 8, 9, 255}));
  EXPECT_EQ(texture->uploadCount(), 1);
  EXPECT_FALSE(texture->hasPendingChanges());

  // Textures of one colour still load as before.
  write("textures/plain.json",
        R"({"type": "Texture2D", "fields": {"width": 2, "height": 2, "color": "#FF0000"}})");
  Texture2D* plain = loadClean<Texture2D>("textures/plain.json");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getPixel(1, 1), kColorRed);
}

TEST_F(PngTest, ADamagedPictureShowsThePlaceholderWithAWarning) {
  write("sprites/fake.png", "GIF89a is not what this is");
  write("textures/fake.json", R"({"type": "Texture2D", "fields": {"file": "sprites/fake.png"}})");
  DataFaults faults("scenes/asking.json");
  // Calls load directly because this case is expected to leave warnings. The cast gives null if
  // another kind of asset comes back.
  auto* sprite = dynamic_cast<Sprite*>(assets.load("sprites/fake.png", faults, "/ref"));
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(sprite->hasTexture());
  EXPECT_EQ(sprite->texture->getPixel(0, 0), (Color{1, 0, 1, 1})) << "magenta and black squares";
  // Four pixels to the right the colour has changed, which tells the pattern from a plain magenta
  // fill.
  EXPECT_EQ(sprite->texture->getPixel(4, 0), kColorBlack);
  auto* texture = dynamic_cast<Texture2D*>(assets.load("textures/fake.json", faults, "/ref"));
  EXPECT_EQ(texture, sprite->texture.get()) << "one placeholder for every damaged picture";
  // empty() looks at faults only; the two warnings checked next do not count.
  EXPECT_TRUE(faults.empty());
  ASSERT_EQ(faults.warnings().size(), 2u);
  EXPECT_NE(faults.warnings()[0].message.find("sprites/fake.png"), std::string::npos);
  EXPECT_NE(faults.warnings()[1].message.find("placeholder"), std::string::npos);
}

TEST_F(PngTest, TextureFileFaults) {
  assets.setStandIns(false);  // as a check of the content has it
  write("textures/notes.png", "not a picture");
  writePng(file("textures/grid.png"), layoutCases()[1].plan);
  struct Case {
    const char* fields;
    const char* path;
    const char* message;
  };
  // In these cases the texture's own JSON is blamed, at the field that is wrong, even when the bad
  // bytes are in the picture. The last case names a good picture, so only the width is at fault:
  // it is accepted for a plain colour but not beside a file.
  const std::vector<Case> cases = {
      {R"({"file": "textures/missing.png"})", "/fields/file", "there is no file"},
      {R"({"file": "../outside.png"})", "/fields/file", ""},
      {R"({"file": "textures/notes.png"})", "/fields/file",
       "'textures/notes.png': is not a PNG file"},
      {R"({"file": 3})", "/fields/file", "expects a string"},
      {R"({"file": "textures/grid.png", "width": 8})", "/fields/width", "is not a member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    expectFault("textures/bad.json",
                std::string(R"({"type": "Texture2D", "fields": )") + c.fields + "}",
                {"textures/bad.json", c.path, c.message});
  }
}

TEST_F(PngTest, SceneShowingAPngSpriteBuilds) {
  writePng(file("sprites/earth.png"), layoutCases()[2].plan);
  write("scenes/lesson.json", R"({"objects": [
    {"name": "Globe", "components": [
      {"type": "Image", "fields": {"sprite": {"asset": "sprites/earth.png"}}}]},
    {"name": "Moon", "components": [
      {"type": "Image", "fields": {"sprite": {"asset": "sprites/earth.png"}}}]}]})");
  std::unique_ptr<Scene> scene;
  // An empty list means that the scene was built without a reported problem, so the lookups below
  // have objects to find.
  ASSERT_EQ(build("lesson", scene), std::vector<std::string>{});
  const Ref<Sprite>& globe = scene->find("Globe")->getComponent<Image>()->sprite;
  const Ref<Sprite>& moon = scene->find("Moon")->getComponent<Image>()->sprite;
  ASSERT_TRUE(globe);
  EXPECT_EQ(globe.get(), moon.get()) << "one file is one asset";
  EXPECT_EQ(globe->name(), "earth");
  EXPECT_EQ(globe->size, Vec2(3, 2));
  ASSERT_TRUE(globe->hasTexture());
  // Row 1 is the file's top row, whose middle grey value is 128.
  EXPECT_EQ(to8(globe->pixel(1, 1)), (Rgba8{128, 128, 128, 255}));
}

}  // namespace
}  // namespace platform::test

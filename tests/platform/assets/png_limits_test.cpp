// Broken, hostile and oddly placed PNG files, built byte by byte: each is refused at once with
// what is wrong, before the decoder takes memory or time for it.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "AssetsFixture.h"
#include "platform/assets/PngAsset.h"
#include "tests/support/OddPaths.h"

namespace platform::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A PNG file written chunk by chunk, each with its length and checksum.
class PngBuilder {
 public:
  // Each call appends and returns the builder, so calls chain in file order. Nothing checks that
  // order, which lets the tests leave chunks out or misplace them.
  PngBuilder& signature() {
    bytes.insert(bytes.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    return *this;
  }
  // Writes length, type, body and checksum, so a chunk takes 12 bytes more than its body. The type
  // must have at least four characters, since exactly four are copied. The checksum is always
  // right here; a test that wants a wrong one changes the bytes afterwards.
  PngBuilder& chunk(const char* type, const Bytes& body) {
    word(static_cast<std::uint32_t>(body.size()));
    // Marked after the length is written, because the checksum covers the type and the body but
    // not the length.
    const std::size_t from = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    word(static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data() + from, static_cast<uInt>(bytes.size() - from))));
    return *this;
  }
  // The values are written unchecked, so a test can ask for a zero width, 3-bit samples or
  // interlace method 2. A second builder collects the body, 4 + 4 + 5 = 13 bytes, because chunk()
  // needs its size before writing it.
  PngBuilder& header(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType,
                     int interlace = 0) {
    PngBuilder body;
    body.word(width).word(height);
    body.bytes.insert(body.bytes.end(),
                      {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colorType), 0,
                       0, static_cast<std::uint8_t>(interlace)});
    return chunk("IHDR", body.bytes);
  }
  PngBuilder& end() { return chunk("IEND", {}); }
  // Writes the high byte first, as PNG stores its numbers: 0x80000000 becomes 80 00 00 00. Called
  // on its own, it can also write a chunk length that matches no body.
  PngBuilder& word(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
  }
  Bytes bytes;
};

// `count` zero bytes (rows of filter type 0 and black pixels), deflated piece by piece so a
// large count never sits in memory uncompressed.
Bytes deflatedZeros(std::size_t count) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  // One block of 1 MB serves as the input again and again, so 64 MB of zeros takes 64 passes over
  // the same memory.
  const Bytes zeros(std::size_t{1} << 20, 0);
  Bytes out;
  std::array<std::uint8_t, 1 << 16> buffer;
  std::size_t left = count;
  int flush = Z_NO_FLUSH;
  do {
    // New input is set only when the last piece is used up, and not after the final one, since
    // zlib wants Z_FINISH repeated until the stream ends. A count of 14 fits in one piece, so it
    // finishes from the first call.
    if (z.avail_in == 0 && flush == Z_NO_FLUSH) {
      const std::size_t piece = std::min(left, zeros.size());
      // zlib's next_in is not a const pointer by default, but deflate only reads through it.
      z.next_in = const_cast<Bytef*>(zeros.data());
      z.avail_in = static_cast<uInt>(piece);
      left -= piece;
      if (left == 0) flush = Z_FINISH;
    }
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    const int result = deflate(&z, flush);
    // avail_out is the space left unused, so the difference is what this call produced.
    out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    // The only way out of the loop: zlib reports it once all input is taken and all output has
    // been handed over.
    if (result == Z_STREAM_END) break;
  } while (true);
  deflateEnd(&z);
  return out;
}

// The bytes a picture's pixel data inflates to, counted the long way: each row of each
// interlace pass, the passes found from the 8 x 8 pattern they tile the picture with.
std::size_t inflatedSize(std::uint32_t width, std::uint32_t height, int bitsPerPixel,
                         bool interlaced) {
  // One filter byte, then the pixels rounded up to whole bytes: 9 pixels of 1 bit take 1 + (9 + 7)
  // / 8 = 3 bytes.
  const auto rowBytes = [&](std::size_t pixels) { return 1 + (pixels * bitsPerPixel + 7) / 8; };
  if (!interlaced) return height * rowBytes(width);
  static constexpr int kPass[8][8] = {{1, 6, 4, 6, 2, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                      {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                      {3, 6, 4, 6, 3, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                      {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7}};
  std::size_t total = 0;
  for (int pass = 1; pass <= 7; ++pass) {
    for (std::uint32_t y = 0; y < height; ++y) {
      std::size_t pixels = 0;
      for (std::uint32_t x = 0; x < width; ++x) pixels += kPass[y % 8][x % 8] == pass ? 1 : 0;
      // A row without pixels in this pass has no filter byte either. For 2 x 2 pixels of 24 bits,
      // passes 1 and 6 hold one pixel each and pass 7 holds two, so the total is 4 + 4 + 7 = 15
      // bytes, against 14 without interlacing.
      if (pixels > 0) total += rowBytes(pixels);
    }
  }
  return total;
}

// A whole picture of black pixels whose pixel data inflates to `inflated` bytes.
Bytes blackPicture(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType,
                   bool interlaced, std::size_t inflated) {
  PngBuilder png;
  png.signature().header(width, height, bitDepth, colorType, interlaced ? 1 : 0);
  // Every zero pixel points at palette entry 0, so a palette of one black entry is enough.
  if (colorType == 3) png.chunk("PLTE", {0, 0, 0});
  return png.chunk("IDAT", deflatedZeros(inflated)).end().bytes;
}

// For tests that need the status alone; the picture is dropped.
Status decodeBytes(const Bytes& file) {
  PngPicture picture;
  return decodePng(file, picture);
}

TEST(PngLimits, PixelDataOfExactlyTheSizeTheHeaderGivesIsReadAndOneByteMoreIsNot) {
  struct Layout {
    int colorType;
    int bitDepth;
    int bitsPerPixel;
  };
  // Bits per pixel are channels times bit depth: colour type 6 has four channels, so 16-bit
  // samples give 64. Type 3 holds one palette index per pixel, so there the two numbers are equal.
  const Layout layouts[] = {{0, 1, 1},  {0, 2, 2},   {0, 4, 4},   {0, 8, 8},  {0, 16, 16},
                            {2, 8, 24}, {2, 16, 48}, {3, 1, 1},   {3, 2, 2},  {3, 4, 4},
                            {3, 8, 8},  {4, 8, 16},  {4, 16, 32}, {6, 8, 32}, {6, 16, 64}};
  for (const Layout& l : layouts) {
    for (const bool interlaced : {false, true}) {
      // Sizes up to 9 reach one past the 8 x 8 interlace pattern, and the small ones leave some
      // passes empty. They also give rows of 1, 2 and 4 bits that do not fill their last byte.
      for (std::uint32_t width = 1; width <= 9; ++width) {
        for (std::uint32_t height = 1; height <= 9; ++height) {
          SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", colour type " +
                       std::to_string(l.colorType) + ", " + std::to_string(l.bitDepth) + " bits" +
                       (interlaced ? ", interlaced" : ""));
          const std::size_t exact = inflatedSize(width, height, l.bitsPerPixel, interlaced);
          PngPicture picture;
          const Bytes good =
              blackPicture(width, height, l.bitDepth, l.colorType, interlaced, exact);
          const Status s = decodePng(good, picture);
          // An ASSERT ends the test at the first failure instead of repeating it over the
          // remaining combinations.
          ASSERT_TRUE(s) << s.error();
          // Whatever the layout in the file, the result has four bytes for each pixel: 9 x 9 gives
          // 324.
          ASSERT_EQ(picture.rgba.size(), std::size_t{width} * height * 4);
          // Only the length of the pixel data differs from the good file, so a refusal can come
          // from nothing but the extra byte.
          const Status more = decodeBytes(
              blackPicture(width, height, l.bitDepth, l.colorType, interlaced, exact + 1));
          ASSERT_FALSE(more);
          ASSERT_EQ(more.error(),
                    "the PNG file is damaged: its pixel data inflates to more "
                    "than the " +
                        std::to_string(exact) + " bytes its header gives");
        }
      }
    }
  }
}

TEST(PngLimits, PixelDataSplitOverChunksOrBesideOtherChunksIsRead) {
  const Bytes pixels = deflatedZeros(inflatedSize(3, 3, 24, false));
  // The last piece starts at offset 3, so this makes sure it is not empty.
  ASSERT_GT(pixels.size(), 4u);
  const auto part = [&](std::size_t from, std::size_t to) {
    return Bytes(pixels.begin() + static_cast<std::ptrdiff_t>(from),
                 pixels.begin() + static_cast<std::ptrdiff_t>(to));
  };
  PngBuilder png;
  png.signature().header(3, 3, 8, 2).chunk("tEXt", {'a', 0, 'b'});
  // All IDAT bodies together form one deflate stream, which may be cut anywhere. The first piece
  // is just the two-byte zlib header, the second is an empty chunk and the third a single byte.
  png.chunk("IDAT", part(0, 2)).chunk("IDAT", {}).chunk("IDAT", part(2, 3));
  png.chunk("IDAT", part(3, pixels.size())).chunk("zzZz", {1, 2, 3}).end();
  PngPicture picture;
  const Status s = decodePng(png.bytes, picture);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(picture.width, 3);
  // The file has no alpha, so the fourth byte of each pixel must be filled in as 255 while the
  // colours stay 0.
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
    EXPECT_EQ(picture.rgba[i], i % 4 == 3 ? 255 : 0) << i;
  }
}

TEST(PngLimits, BrokenFilesAreRefusedWithWhatIsWrong) {
  // A 2 x 2 RGB picture: 2 rows of a filter byte and 6 bytes once inflated.
  const Bytes pixels = deflatedZeros(14);
  const auto pictureWith = [&](auto&& between) {
    PngBuilder png;
    png.signature().header(2, 2, 8, 2);
    between(png);
    return png.chunk("IDAT", pixels).end().bytes;
  };
  const Bytes good = pictureWith([](PngBuilder&) {});
  // The cut and flipped cases start from this file, so it has to be readable for their refusals to
  // mean anything.
  ASSERT_TRUE(decodeBytes(good));
  // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so the IDAT chunk starts
  // at 33.
  const std::size_t idatAt = 8 + 25;
  const auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + n); };
  const auto flipped = [&](std::size_t at) {
    Bytes b = good;
    b[at] ^= 0x01;
    return b;
  };
  // The pixel data stays that of a 2 x 2 RGB picture whatever the header says, so the expected
  // messages require the header to be judged first.
  const auto withHeader = [&](std::uint32_t w, std::uint32_t h, int depth, int type,
                              int interlace = 0) {
    PngBuilder png;
    png.signature().header(w, h, depth, type, interlace);
    return png.chunk("IDAT", pixels).end().bytes;
  };
  const auto bodyOf = [&](std::size_t inflated) {
    PngBuilder png;
    png.signature().header(2, 2, 8, 2);
    return png.chunk("IDAT", deflatedZeros(inflated)).end().bytes;
  };
  PngBuilder noHeader;
  noHeader.signature().chunk("IDAT", pixels).end();
  PngBuilder shortHeader;
  // The checksum matches these twelve bytes, which leaves the length as the fault to find.
  shortHeader.signature().chunk("IHDR", Bytes(12, 1)).chunk("IDAT", pixels).end();
  PngBuilder noPixels;
  noPixels.signature().header(2, 2, 8, 2).end();
  PngBuilder noEnd;
  noEnd.signature().header(2, 2, 8, 2).chunk("IDAT", pixels);
  PngBuilder hugeChunk;
  // PNG lengths end at 0x7FFFFFFF, so this is one too many. It is written by hand because chunk()
  // always writes the true length.
  hugeChunk.signature().header(2, 2, 8, 2).word(0x80000000u);
  hugeChunk.bytes.insert(hugeChunk.bytes.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
  PngBuilder notDeflate;
  // The chunk and its checksum are sound, so the failure has to come from inflating the body.
  notDeflate.signature().header(2, 2, 8, 2).chunk("IDAT", Bytes(20, 0xAB)).end();
  PngBuilder noPalette;
  // Two rows of a filter byte and two indices make 6 bytes, the right amount, so the absent
  // palette is all that is wrong.
  noPalette.signature().header(2, 2, 8, 3).chunk("IDAT", deflatedZeros(6)).end();

  const std::string damaged = "the PNG file is damaged: ";
  const std::string endsEarly = "the PNG file ends early (cut short?)";
  const auto tooLarge = [](const std::string& size) {
    return "the picture is " + size + " pixels; at most 4096 on a side are read";
  };
  const auto badDepth = [&](int type, int depth) {
    return damaged + "colour type " + std::to_string(type) + " does not take " +
           std::to_string(depth) + "-bit samples";
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
    bool whole = true;  // the message is all there is, not its start
  };
  // Offsets count from the start of the file. Byte 8 + 8 + 3 is the last byte of the width,
  // turning 2 into 3, yet the checksum error must be reported. An end chunk is 12 bytes, so
  // cutting 12 removes it whole. 4097 is one over the limit, and 65536 x 65536 x 4 is 2^34, which
  // would wrap to 0 in 32 bits.
  const std::vector<Case> cases = {
      {"plain text", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
       "is not a PNG file (its first bytes are not the PNG signature)"},
      {"signature one bit off", flipped(1), "is not a PNG file", false},
      {"cut inside the signature", cut(5), "is not a PNG file", false},
      {"cut after the signature", cut(8), endsEarly},
      {"cut inside the header", cut(20), endsEarly},
      {"cut inside the pixel data", cut(idatAt + 10), endsEarly},
      {"cut before the end chunk", cut(good.size() - 12), endsEarly},
      {"cut inside the end chunk's checksum", cut(good.size() - 2), endsEarly},
      {"header checksum wrong", flipped(8 + 8 + 3), damaged + "IHDR: CRC error"},
      {"pixel data checksum wrong", flipped(idatAt + 8 + pixels.size()),
       damaged + "IDAT: CRC error"},
      {"end checksum wrong", flipped(good.size() - 1), damaged + "IEND: CRC error"},
      {"pixel data before any header", noHeader.bytes,
       damaged + "it does not start with its header (IHDR)"},
      {"header of 12 bytes", shortHeader.bytes, damaged + "IHDR is 12 bytes, not 13"},
      {"no pixel data", noPixels.bytes, damaged + "it holds no pixel data (no IDAT chunk)"},
      {"no end chunk", noEnd.bytes, endsEarly},
      {"chunk longer than PNG allows", hugeChunk.bytes,
       damaged + "a chunk claims more bytes than PNG allows"},
      {"zero wide", withHeader(0, 2, 8, 2), damaged + "the picture is 0 x 2 pixels"},
      {"zero high", withHeader(2, 0, 8, 2), damaged + "the picture is 2 x 0 pixels"},
      {"4097 wide", withHeader(4097, 1, 8, 2), tooLarge("4097 x 1")},
      {"65536 x 65536: four channels of it overflow 32 bits", withHeader(65536, 65536, 8, 6),
       tooLarge("65536 x 65536")},
      {"as large as the header can say", withHeader(0xFFFFFFFF, 0xFFFFFFFF, 16, 6),
       tooLarge("4294967295 x 4294967295")},
      {"RGB of 4 bits", withHeader(2, 2, 4, 2), badDepth(2, 4)},
      {"palette of 16 bits", withHeader(2, 2, 16, 3), badDepth(3, 16)},
      {"RGBA of 1 bit", withHeader(2, 2, 1, 6), badDepth(6, 1)},
      {"grey + alpha of 2 bits", withHeader(2, 2, 2, 4), badDepth(4, 2)},
      {"grey of 3 bits", withHeader(2, 2, 3, 0), badDepth(0, 3)},
      {"colour type 5", withHeader(2, 2, 8, 5), damaged + "colour type 5 is not one PNG has"},
      {"colour type 7", withHeader(2, 2, 8, 7), damaged + "colour type 7 is not one PNG has"},
      {"interlace method 2", withHeader(2, 2, 8, 2, 2),
       damaged + "interlace method 2 is not one PNG has"},
      // 64 MB of zeros in some 64 KB, for a picture of 14 bytes: stopped at the 15th.
      {"zip bomb", bodyOf(std::size_t{64} << 20),
       damaged + "its pixel data inflates to more than the 14 bytes its header gives"},
      {"pixel data a byte short", bodyOf(13), damaged, false},
      {"pixel data that is not deflated", notDeflate.bytes, damaged, false},
      {"palette picture without its palette", noPalette.bytes, damaged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a width of 1, which no header in the table gives, so a partly written result
    // would show.
    PngPicture picture{1, 1, {255, 0, 0, 255}};
    const Status s = decodePng(c.bytes, picture);
    ASSERT_FALSE(s);
    if (c.whole) {
      EXPECT_EQ(s.error(), c.message);
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(s.error().rfind(c.message, 0), 0u) << s.error();
      EXPECT_GT(s.error().size(), c.message.size()) << "says what is wrong";
    }
    EXPECT_EQ(picture.width, 1) << "a failed read leaves the picture as it was";
  }
}

TEST(PngLimits, EveryCutOfAValidFileIsRefused) {
  PngBuilder png;
  // Interlaced, these 15 pixels of 4 bytes fall into 7 rows over the passes, so the data inflates
  // to 60 + 7 = 67 bytes.
  png.signature().header(5, 3, 8, 6, 1).chunk("IDAT", deflatedZeros(inflatedSize(5, 3, 32, true)));
  png.end();
  ASSERT_TRUE(decodeBytes(png.bytes));
  // The loop stops one byte short of the whole file, so a file lacking just the last checksum byte
  // is refused too.
  for (std::size_t n = 0; n < png.bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const Status s = decodeBytes(Bytes(png.bytes.begin(), png.bytes.begin() + n));
    ASSERT_FALSE(s);
    // At n = 8 the signature is complete and nothing follows it, so from there on the file counts
    // as cut short.
    EXPECT_EQ(s.error(), n < 8 ? "is not a PNG file (its first bytes are not the PNG signature)"
                               : "the PNG file ends early (cut short?)");
  }
}

// Gives the tests that need files on disk the content folder of AssetsTest under a group name of
// their own.
class PngPlaces : public AssetsTest {};

TEST_F(PngPlaces, FilesThatCannotBeReadAreRefusedAtOnce) {
  std::vector<OddPath> odd = makeOddPaths(root / "textures", "odd", ".png");
  // Sparse: over the limit without taking the disk space, and refused before it is read.
  const std::filesystem::path huge = root / "textures/huge.png";
  // The temporary stream closes at the end of the statement, leaving a one-byte file for
  // resize_file, which needs an existing one.
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, kMaxPngFileBytes + 1);
  odd.push_back({"a file over 32 MB", huge});
  odd.push_back({"a missing file", root / "textures/missing.png"});
  for (const OddPath& o : odd) {
    SCOPED_TRACE(o.what);
    // Starts as ok and is set through the capture, so the check below fails if the read never
    // assigned it.
    Status s = Status::ok();
    expectReturnsAtOnce(o, [&] {
      PngPicture picture;
      s = readPngFile(o.path, picture);
    });
    ASSERT_FALSE(s);
    EXPECT_FALSE(s.error().empty());
  }
}

TEST_F(PngPlaces, TextureNamingAFileThatCannotBeReadIsAFault) {
  const std::vector<OddPath> odd = makeOddPaths(root / "textures", "odd", ".png");
  for (const OddPath& o : odd) {
    SCOPED_TRACE(o.what);
    // Taken relative to the content folder and with forward slashes, since the text goes into
    // JSON, where a backslash would begin an escape.
    const std::string relative = o.path.lexically_relative(root).generic_string();
    // The loop variable is a reference into the vector, so the pointer difference is its index:
    // the third path gets textures/odd_2.json.
    const std::string file = "textures/odd_" + std::to_string(&o - odd.data()) + ".json";
    expectReturnsAtOnce(o, [&] {
      // The fault must sit at the texture's file field and name the picture's path, not just the
      // JSON file that refers to it.
      expectFault(file, R"({"type": "Texture2D", "fields": {"file": ")" + relative + R"("}})",
                  {file, "/fields/file", relative});
    });
  }
}

}  // namespace
}  // namespace platform::test

// Tests of BMP reading and writing: every supported layout, and refusal of broken files.
#include "imaging/bmp_io.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "imaging_fixture.h"

namespace qm {
namespace {

using testing::Numbered;

// One way of laying out a BMP file. headerSize is the info header's byte count (40, 56, 108 or
// 124), and depth is bits per pixel.
struct Layout {
  const char* name;
  std::uint32_t headerSize;
  int depth;
  bool topDown;
  bool masked;  // 32-bit with bit-field masks: red in the low byte, blue in the third
};

// Writes the low 16 bits of v little-endian at byte offset at; the vector must already be long
// enough.
void Put16(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  f[at] = static_cast<std::uint8_t>(v);
  f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes v as four little-endian bytes, as every 32-bit BMP header field is stored.
void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file of the picture in the given layout, written field by field as other tools do.
std::vector<std::uint8_t> MakeBmp(const Bitmap& pic, const Layout& layout) {
  const int w = pic.Width();
  const int h = pic.Height();
  // Rows are padded to a multiple of 4 bytes. For example, 3 pixels at 24 bits give (72 + 31) / 32
  // * 4 = 12 bytes, 3 of them padding.
  const std::size_t stride = ((static_cast<std::size_t>(w) * layout.depth + 31) / 32) * 4;
  // 14 file-header bytes plus the info header. A 40-byte header with masks gets 12 more bytes for
  // them, giving 66; larger headers hold the masks inside.
  const std::size_t offset =
      14 + layout.headerSize + (layout.masked && layout.headerSize == 40 ? 12 : 0);
  // Zero-filled, so padding and any header field left unwritten read as zero.
  std::vector<std::uint8_t> f(offset + stride * h, 0);
  f[0] = 'B';
  f[1] = 'M';
  // The file size sits at byte 2, the pixel offset at 10 and the info header from 14: width at 18,
  // height at 22, planes at 26, depth at 28 and compression at 30.
  Put32(f, 2, static_cast<std::uint32_t>(f.size()));
  Put32(f, 10, static_cast<std::uint32_t>(offset));
  Put32(f, 14, layout.headerSize);
  Put32(f, 18, static_cast<std::uint32_t>(w));
  // A negative height marks top-down rows.
  Put32(f, 22, static_cast<std::uint32_t>(layout.topDown ? -h : h));
  Put16(f, 26, 1);
  Put16(f, 28, static_cast<std::uint32_t>(layout.depth));
  // Compression 3 means bit-field masks and 0 means plain pixels.
  Put32(f, 30, layout.masked ? 3 : 0);
  // Bytes 54 to 65 follow the first 40 header bytes. For a 40-byte header they are the extra 12;
  // for larger headers they lie inside it.
  if (layout.masked) {  // right after the 40 bytes in every header size
    Put32(f, 54, 0x000000FF);
    Put32(f, 58, 0x0000FF00);
    Put32(f, 62, 0x00FF0000);
  }
  for (int i = 0; i < h; ++i) {
    // File row i is picture row i when top-down; otherwise the bottom row is written first, e.g.
    // row 0 holds y = h - 1.
    const int y = layout.topDown ? i : h - 1 - i;
    std::size_t at = offset + stride * i;
    for (int x = 0; x < w; ++x) {
      const COLORREF c = pic.GetPixel(x, y);
      if (layout.masked) {
        // With red in the low byte, the COLORREF already fits the masks. The 0x55 top byte lies
        // outside every mask, so a decoder that ignores it still matches.
        Put32(f, at, c | 0x55000000u);
        at += 4;
        continue;
      }
      f[at++] = BlueOf(c);
      f[at++] = GreenOf(c);
      f[at++] = RedOf(c);
      // The 0xAA filler must be ignored by the decoder, or the pixels would not compare equal.
      if (layout.depth == 32) f[at++] = 0xAA;  // unused fourth byte
    }
  }
  return f;
}

TEST(Bmp, DecodesEveryLayout) {
  const Layout layouts[] = {
      {"24 bottom-up", 40, 24, false, false},         {"24 top-down", 40, 24, true, false},
      {"32 bottom-up", 40, 32, false, false},         {"32 top-down", 40, 32, true, false},
      {"32 masks after header", 40, 32, false, true}, {"24 V4 header", 108, 24, false, false},
      {"32 V5 masks", 124, 32, true, true},           {"32 V3 masks", 56, 32, false, true},
  };
  for (const Layout& layout : layouts) {
    // 1 x 1, 3 x 2 and 5 x 4 mix rows with and without padding at 24 bits.
    for (const Size size : {Size{1, 1}, Size{3, 2}, Size{5, 4}}) {
      SCOPED_TRACE(::testing::Message() << layout.name << " " << size.width << "x" << size.height);
      const Bitmap pic = Numbered(size.width, size.height);
      const std::vector<std::uint8_t> file = MakeBmp(pic, layout);
      Bitmap decoded;
      std::string error;
      ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded, error)) << error;
      EXPECT_TRUE(decoded.SamePixels(pic));
    }
  }
}

TEST(Bmp, NarrowBitFieldsAreScaledToEightBits) {
  Bitmap pic = Bitmap::Black(1, 1);
  std::vector<std::uint8_t> file = MakeBmp(pic, {"masks", 40, 32, false, true});
  Put32(file, 54, 0xF800);  // red 5 bits
  Put32(file, 58, 0x07E0);  // green 6 bits
  Put32(file, 62, 0x001F);  // blue 5 bits
  // The pixel sits at offset 66 (14 + 40 + 12). It holds 5-6-5 values: red 31, green 0, blue 16.
  Put32(file, 66, (31u << 11) | (0u << 5) | 16u);
  Bitmap decoded;
  std::string error;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded, error)) << error;
  // The full 5-bit red of 31 becomes 255. Blue 16 becomes 16 * 255 / 31 = 131 in integer
  // arithmetic.
  EXPECT_EQ(decoded.GetPixel(0, 0), Rgb(255, 0, 16 * 255 / 31));
}

TEST(Bmp, EncodesBottomUp24BitThatDecodesBack) {
  const Bitmap pic = Numbered(5, 3);
  std::vector<std::uint8_t> file;
  std::string error;
  ASSERT_TRUE(EncodeBmp(pic, file, error));
  // 5 pixels take 15 bytes, padded to 16. With a 54-byte header and 3 rows, that is 102 bytes.
  ASSERT_EQ(file.size(), 54u + 16u * 3u);  // stride of 5 pixels is 16 bytes
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(file[10], 54);
  // The first pixel bytes are the bottom-left pixel, blue first.
  const COLORREF bottomLeft = pic.GetPixel(0, 2);
  EXPECT_EQ(file[54], BlueOf(bottomLeft));
  EXPECT_EQ(file[56], RedOf(bottomLeft));
  Bitmap decoded;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded, error)) << error;
  EXPECT_TRUE(decoded.SamePixels(pic));

  // Encoding an empty picture fails and must leave a message.
  EXPECT_FALSE(EncodeBmp(Bitmap(), file, error));
  EXPECT_FALSE(error.empty());
}

TEST(Bmp, RefusesBrokenFilesWithAReason) {
  const std::vector<std::uint8_t> good24 = MakeBmp(Numbered(3, 2), {"", 40, 24, false, false});
  const std::vector<std::uint8_t> good32 = MakeBmp(Numbered(3, 2), {"", 40, 32, false, true});
  using Mutation = std::function<void(std::vector<std::uint8_t>&)>;
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& base;
    Mutation mutate;
    const char* reason;  // part of the message
  };
  // Each case copies a valid file and changes one field or its length. good32 uses a 40-byte
  // header with masks after it, so byte 58 is its green mask and a cut to 60 bytes ends inside the
  // masks, which run to 66.
  const Case cases[] = {
      {"empty", good24, [](auto& f) { f.clear(); }, "not a BMP"},
      {"wrong signature", good24, [](auto& f) { f[1] = 'X'; }, "not a BMP"},
      {"signature only", good24, [](auto& f) { f.resize(2); }, "truncated file header"},
      {"core header", good24, [](auto& f) { Put32(f, 14, 12); }, "info header"},
      {"odd header size", good24, [](auto& f) { Put32(f, 14, 41); }, "info header"},
      {"cut in info header", good24, [](auto& f) { f.resize(40); }, "truncated info header"},
      {"zero width", good24, [](auto& f) { Put32(f, 18, 0); }, "dimensions"},
      {"negative width", good24, [](auto& f) { Put32(f, 18, static_cast<std::uint32_t>(-3)); },
       "dimensions"},
      {"zero height", good24, [](auto& f) { Put32(f, 22, 0); }, "dimensions"},
      {"most negative height", good24,
       [](auto& f) { Put32(f, 22, static_cast<std::uint32_t>(INT_MIN)); }, "dimensions"},
      {"absurd width", good24, [](auto& f) { Put32(f, 18, 1000000); },
       "dimensions 1000000 x 2 exceed the largest accepted picture (sides up to 16384 pixels, at "
       "most 256 MiB of pixels)"},
      {"absurd area", good24,
       [](auto& f) {
         // kMaxSide on both sides passes the side check but exceeds the byte cap.
         Put32(f, 18, Bitmap::kMaxSide);
         Put32(f, 22, Bitmap::kMaxSide);
       },
       "exceed the largest accepted picture"},
      {"two planes", good24, [](auto& f) { Put16(f, 26, 2); }, "plane"},
      {"8 bits", good24, [](auto& f) { Put16(f, 28, 8); }, "depth"},
      {"16 bits", good24, [](auto& f) { Put16(f, 28, 16); }, "depth"},
      {"run-length", good24, [](auto& f) { Put32(f, 30, 1); }, "compression"},
      {"masks at 24 bits", good24, [](auto& f) { Put32(f, 30, 3); }, "compression"},
      {"offset past end", good24, [](auto& f) { Put32(f, 10, 100000); }, "beyond the end"},
      {"offset in headers", good24, [](auto& f) { Put32(f, 10, 20); }, "inside the headers"},
      {"pixels cut short", good24, [](auto& f) { f.resize(f.size() - 5); }, "truncated pixel"},
      {"empty mask", good32, [](auto& f) { Put32(f, 58, 0); }, "masks"},
      {"split mask", good32, [](auto& f) { Put32(f, 58, 0x0000F0F0); }, "masks"},
      {"masks cut off", good32, [](auto& f) { f.resize(60); }, "truncated bit-field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file = c.base;
    c.mutate(file);
    // A non-empty picture here shows that a failed decode leaves the output exactly as it was.
    Bitmap out = Bitmap::Black(2, 2);
    std::string error;
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(out.GetSize(), (Size{2, 2}));  // untouched
  }
}

TEST(Bmp, EveryShortPrefixIsRefusedWithoutOverRead) {
  // Each prefix lives in a buffer of exactly its size, so the sanitizer sees any over-read.
  // Only the last row's padding may be missing.
  for (const Layout& layout : {Layout{"", 40, 24, false, false}, Layout{"", 124, 32, true, true},
                               Layout{"", 40, 32, false, true}}) {
    // At 3 x 3 and 24 bits, each row has 9 pixel bytes padded to 12; at 32 bits there is no
    // padding.
    const std::vector<std::uint8_t> file = MakeBmp(Numbered(3, 3), layout);
    const std::size_t lastPadding = layout.depth == 24 ? 3 : 0;
    // Prefixes that only lack the last row's padding are not tested, since a decoder may accept
    // them.
    for (std::size_t length = 0; length + lastPadding < file.size(); ++length) {
      // A copy of exactly length bytes, not a pointer into the full file, so reading past the
      // prefix touches memory outside it.
      std::vector<std::uint8_t> prefix(file.begin(), file.begin() + length);
      Bitmap out;
      std::string error;
      EXPECT_FALSE(DecodeBmp(prefix.data(), prefix.size(), out, error)) << length;
    }
  }
}

// Each test gets its own directory under the gtest temp dir, named after the test. It is wiped
// before use and again afterwards, so leftovers from an earlier run never count.
class BmpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::path(::testing::TempDir()) /
        ("qm_bmp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(BmpFileTest, WritesAndReadsBackAndReplacesWhole) {
  const std::string path = (dir_ / "pic.bmp").string();
  std::string error;
  ASSERT_TRUE(WriteBmpFile(path, Numbered(7, 3), error)) << error;
  // A smaller picture written over the larger one must leave a file that decodes to just the new
  // picture.
  ASSERT_TRUE(WriteBmpFile(path, Numbered(4, 4), error)) << error;  // replaces the first
  Bitmap back;
  ASSERT_TRUE(ReadBmpFile(path, back, error)) << error;
  EXPECT_TRUE(back.SamePixels(Numbered(4, 4)));
  // No file with the path plus ".part" may remain after the writes.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(BmpFileTest, ReportsMissingFilesAndUnwritablePaths) {
  Bitmap out;
  std::string error;
  EXPECT_FALSE(ReadBmpFile((dir_ / "missing.bmp").string(), out, error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  // A directory path is refused as not a regular file.
  EXPECT_FALSE(ReadBmpFile(dir_.string(), out, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // Writing into directories that do not exist must fail with a message.
  EXPECT_FALSE(WriteBmpFile((dir_ / "no" / "such" / "dir.bmp").string(), Numbered(2, 2), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qm

// Tests of quillmere-cli's picture subcommands: answers, usage, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_test_support.h"
#include "imaging/bmp_io.h"
#include "imaging/search.h"

namespace qm::cli {
namespace {

// Resets the search module's process-wide state after the shared set-up, so settings such as
// ColorTolerance start at their defaults in every test.
class CliImagingTest : public CliFilesTest {
 protected:
  void SetUp() override {
    CliFilesTest::SetUp();
    ResetSearchState();
  }
};

// FillRect takes inclusive corners, so {0, 0, w - 1, h - 1} covers every pixel.
Bitmap Filled(int w, int h, COLORREF c) {
  Bitmap b = Bitmap::Black(w, h);
  b.FillRect({0, 0, w - 1, h - 1}, c);
  return b;
}

TEST_F(CliImagingTest, FingerprintPrintsEightUpperCaseHexDigits) {
  const CliResult r = RunCli({"fingerprint", Write("black.bmp", Filled(1, 1, 0))});
  EXPECT_EQ(r.status, 0);
  // Exact text is required: a 0x prefix, eight upper-case hex digits and a newline.
  EXPECT_EQ(r.out, "0x6C9A2460\n");
  EXPECT_EQ(RunCli({"fingerprint", Write("bgr.bmp", Filled(1, 1, Rgb(0x63, 0x62, 0x61)))}).out,
            "0xA6FFBCB0\n");
}

// The 5x3 template is pasted at (20, 10), so its centre is (22, 11). One pasted pixel then
// changes, so whether it matches depends on the tolerance or on the allowed share of mismatched
// pixels.
TEST_F(CliImagingTest, FindPrintsTheCentreOrNone) {
  Bitmap haystack = Filled(40, 30, Rgb(100, 100, 100));
  Bitmap templ = Bitmap::Black(5, 3);
  for (int x = 0; x < 5; ++x) templ.SetPixel(x, 1, Rgb(250, 20 * x, 9));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) haystack.SetPixel(20 + x, 10 + y, templ.GetPixel(x, y));
  haystack.SetPixel(21, 11, Rgb(250, 28, 9));  // off by 8 in green
  const std::string h = Write("haystack.bmp", haystack);
  const std::string t = Write("template.bmp", templ);

  struct Case {
    Args extra;
    const char* out;
  };
  // 6 % of 15 pixels is 0.9, which allows no pixel, so with tolerance 0 the changed pixel leaves
  // no match.
  const Case cases[] = {
      {{}, "none\n"},  // tolerance 5 misses the changed pixel
      {{"--tolerance", "8"}, "22 11\n"},
      {{"--percent", "7"}, "22 11\n"},  // 7 % of 15 pixels allows one
      {{"--percent", "6", "--tolerance", "0"}, "none\n"},
  };
  for (const Case& c : cases) {
    Args args = {"find", h, t};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // Each case runs find separately; the check after it shows that find's --tolerance does not
    // stay in ColorTolerance after the run.
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.extra);
    EXPECT_EQ(ColorTolerance, kDefaultColorTolerance);  // put back
  }
}

// The two 10x12 patches fall inside the 8 to 12 extent and are listed by their inclusive corners.
TEST_F(CliImagingTest, RegionsListsAcceptedPatches) {
  Bitmap b = Filled(60, 30, Rgb(0, 0, 0));
  b.FillRect({2, 2, 11, 13}, Rgb(0x12, 0x34, 0x56));
  b.FillRect({20, 2, 29, 13}, Rgb(0x12, 0x34, 0x56));
  b.FillRect({40, 2, 44, 6}, Rgb(0x12, 0x34, 0x56));  // too small
  const std::string path = Write("tiles.bmp", b);
  CliResult r = RunCli({"regions", path, "--colour", "123456", "--extent", "8", "8", "12", "12"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 2 11 13\n20 2 29 13\n");
  // The same options in another order, with --max-count 0 and --eight added, give the same two
  // patches.
  r = RunCli({"regions", path, "--extent", "8", "8", "12", "12", "--colour", "123456",
              "--max-count", "0", "--eight"});
  EXPECT_EQ(r.out, "2 2 11 13\n20 2 29 13\n");
  // Blue first would be another colour.
  EXPECT_EQ(RunCli({"regions", path, "--colour", "563412", "--extent", "0", "0", "99", "99"}).out,
            "");
}

// Each subcommand's own --help must show its usage line, and the top-level --help need only name
// each command.
TEST_F(CliImagingTest, EverySubcommandDescribesItself) {
  for (const char* command : {"fingerprint", "find", "regions"}) {
    const CliResult r = RunCli({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(std::string("usage: quillmere-cli ") + command), std::string::npos);
  }
  const CliResult r = RunCli({"--help"});
  for (const char* command : {"fingerprint", "find", "regions"}) {
    EXPECT_NE(r.out.find(command), std::string::npos);
  }
}

// Every case must fail before writing anything to standard output, with exactly one line on
// standard error.
TEST_F(CliImagingTest, BadInputGivesOneLineAndStatusTwo) {
  const std::string good = Write("good.bmp", Filled(4, 4, Rgb(1, 2, 3)));
  const std::string missing = (dir_ / "missing.bmp").string();
  const std::string text = WriteBytes("text.bmp", "hello, not a picture");
  std::string truncatedBytes;
  {
    std::ifstream in(good, std::ios::binary);
    truncatedBytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The first 60 bytes of a valid file are read as a BMP (the error is "truncated", not "not a
  // BMP") but stop before the pixel data ends.
  const std::string truncated = WriteBytes("cut.bmp", truncatedBytes.substr(0, 60));
  std::string hugeBytes = truncatedBytes;
  // Bytes 18 to 21 of a BMP hold the width as a little-endian 32-bit number. Setting the low three
  // to 0x7F gives 0x7F7F7F, which is 8355711 pixels per row.
  hugeBytes[18] = hugeBytes[19] = hugeBytes[20] = 0x7F;  // width of about 8 million
  const std::string huge = WriteBytes("huge.bmp", hugeBytes);

  struct Case {
    Args args;
    const char* message;  // part of the line on stderr
  };
  // --tolerance takes 0 to 255 and --percent 0 to 100. --colour needs exactly six hex digits, so
  // five digits, a G, or a 0x prefix are all refused.
  const Case cases[] = {
      {{"fingerprint"}, "expects one FILE"},
      {{"fingerprint", good, good}, "expects one FILE"},
      {{"fingerprint", missing}, "no such file"},
      {{"fingerprint", text}, "not a BMP"},
      {{"fingerprint", truncated}, "truncated"},
      {{"fingerprint", huge}, "dimensions"},
      {{"fingerprint", good, "--fast"}, "unknown option '--fast'"},
      {{"find", good}, "expects HAYSTACK and TEMPLATE"},
      {{"find", good, missing}, "no such file"},
      {{"find", good, good, "--tolerance"}, "--tolerance needs a value"},
      {{"find", good, good, "--tolerance", "abc"}, "--tolerance takes a whole number"},
      {{"find", good, good, "--tolerance", "256"}, "from 0 to 255"},
      {{"find", good, good, "--tolerance", "-1"}, "from 0 to 255"},
      {{"find", good, good, "--percent", "5x"}, "--percent takes a whole number"},
      {{"find", good, good, "--percent", "101"}, "from 0 to 100"},
      {{"regions", good, "--extent", "1", "1", "5", "5"}, "--colour RRGGBB is required"},
      {{"regions", good, "--colour", "123456"}, "--extent MINW MINH MAXW MAXH is required"},
      {{"regions", good, "--colour", "12345"}, "six hex digits"},
      {{"regions", good, "--colour", "12345G"}, "six hex digits"},
      {{"regions", good, "--colour", "0x1234"}, "six hex digits"},
      {{"regions", good, "--colour"}, "--colour needs a value"},
      {{"regions", good, "--colour", "123456", "--extent", "1", "2", "3"}, "--extent needs"},
      {{"regions", good, "--colour", "123456", "--extent", "1", "2", "3", "-4"}, "--extent takes"},
      {{"regions", good, "--colour", "123456", "--extent", "1", "1", "5", "5", "--max-count",
        "many"},
       "--max-count takes"},
      {{"regions", missing, "--colour", "123456", "--extent", "1", "1", "5", "5"}, "no such file"},
      {{"regions", good, "--colour", "123456", "--extent", "1", "1", "5", "5", "--four"},
       "unknown option '--four'"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Counting newlines proves the message is exactly one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace qm::cli

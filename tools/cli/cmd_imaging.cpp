// The picture subcommands of quillmere-cli: fingerprint, find, regions. Pictures are BMP files.
#include "cli/cmd_imaging.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/quote.h"
#include "cli/options.h"
#include "imaging/bmp_io.h"
#include "imaging/colour.h"
#include "imaging/search.h"

namespace qm::cli {

namespace {

constexpr const char* kFingerprintUsage =
    "usage: quillmere-cli fingerprint FILE\n"
    "\n"
    "Prints the fingerprint of the BMP picture FILE (the checksum that identifies equal\n"
    "pictures) as 0x and eight upper-case hex digits.\n";

constexpr const char* kFindUsage =
    "usage: quillmere-cli find HAYSTACK TEMPLATE [--tolerance T] [--percent P]\n"
    "\n"
    "Searches the BMP picture TEMPLATE inside the BMP picture HAYSTACK, rows from the top and\n"
    "each row from the left, and prints the centre of the first match as 'X Y', or 'none'.\n"
    "  --tolerance T  per-channel colour tolerance, 0 to 255 (default 5)\n"
    "  --percent P    allow up to P per cent (0 to 100) of the template's pixels to differ\n";

constexpr const char* kRegionsUsage =
    "usage: quillmere-cli regions FILE --colour RRGGBB --extent MINW MINH MAXW MAXH\n"
    "                             [--max-count N] [--eight]\n"
    "\n"
    "Lists the connected patches of exactly the colour RRGGBB (hex, red first) in the BMP\n"
    "picture FILE whose width extent (right - left) lies in MINW..MAXW and whose height\n"
    "extent (bottom - top) lies in MINH..MAXH, one 'left top right bottom' per line.\n"
    "  --max-count N  stop once more than N patches were found (default 0: no limit)\n"
    "  --eight        patches connect diagonally too\n";

// A whole decimal number within [low, high]; nothing else (no sign '+', no trailing text).
bool ParseInt(const std::string& text, int low, int high, int& out) {
  // from_chars takes no leading '+' or space, and ptr != end refuses trailing text: "12" passes,
  // while "+12", " 12", "12x" and "" fail; an overflow fails through ec.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high) return false;
  out = value;
  return true;
}

// Six hex digits, red first, as a COLORREF.
bool ParseColour(const std::string& text, COLORREF& out) {
  // Exactly six characters, which also rules out a 0x prefix: "0xFF00" parses only the 0 and stops
  // at x.
  if (text.size() != 6) return false;
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (ec != std::errc() || ptr != end) return false;
  // The top byte is red, the middle green, the bottom blue: "FF8000" gives red 255, green 128,
  // blue 0.
  out = Rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value));
  return true;
}

bool LoadPicture(const std::string& path, Bitmap& out, std::string& error) {
  std::string reason;
  if (ReadBmpFile(path, out, reason)) return true;
  // The reader's reason is kept and prefixed with the quoted path, so the message names the file.
  error = "cannot read " + Quoted(path) + ": " + reason;
  return false;
}

// Restores the search tolerance when the command ends, however it ends.
class ToleranceScope {
 public:
  // Saves the global ColorTolerance and installs the requested one; copying is deleted so each
  // scope restores exactly once.
  explicit ToleranceScope(int tolerance) : saved_(ColorTolerance) { ColorTolerance = tolerance; }
  ~ToleranceScope() { ColorTolerance = saved_; }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;

 private:
  int saved_;
};

}  // namespace

int RunFingerprint(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "fingerprint";
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, {}, /*takesOperands=*/true, line, error)) {
    return Fail(err, kName, error);
  }
  if (line.help) {
    out << kFingerprintUsage;
    return 0;
  }
  const std::vector<std::string>& files = line.operands;
  // Any count but one, including none, is an error.
  if (files.size() != 1) return Fail(err, kName, "expects one FILE (see --help)");
  Bitmap picture;
  if (!LoadPicture(files[0], picture, error)) return Fail(err, kName, error);
  std::uint32_t fingerprint = 0;
  ImageFingerprint(picture, fingerprint);  // a decoded picture is never empty
  char text[16];
  // Eight hex digits, zero-padded: 255 prints as 0x000000FF; the 16-byte buffer holds those ten
  // characters and the terminator.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(fingerprint));
  out << text << "\n";
  return 0;
}

int RunFind(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "find";
  int tolerance = kDefaultColorTolerance;
  // The option accepts only 0 to 100, so -1 remains only when --percent is absent and selects the
  // exact search.
  int percent = -1;  // no --percent: an exact search
  const Option options[] = {IntOption("--tolerance", 0, 255, tolerance),
                            IntOption("--percent", 0, 100, percent)};
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, options, /*takesOperands=*/true, line, error)) {
    return Fail(err, kName, error);
  }
  if (line.help) {
    out << kFindUsage;
    return 0;
  }
  // --percent 0 still takes the fuzzy search.
  const bool fuzzy = percent >= 0;
  const std::vector<std::string>& files = line.operands;
  if (files.size() != 2) return Fail(err, kName, "expects HAYSTACK and TEMPLATE (see --help)");
  Bitmap haystack, templ;
  // The haystack loads first; when it fails the template is not tried, and the error names the
  // haystack.
  if (!LoadPicture(files[0], haystack, error) || !LoadPicture(files[1], templ, error)) {
    return Fail(err, kName, error);
  }
  Point centre;
  bool found = false;
  {
    // The tolerance holds only inside this block; the destructor restores the previous value
    // before the result is printed.
    ToleranceScope scope(tolerance);
    found = fuzzy ? FindBitmapFuzzy(haystack, templ, centre, percent)
                  : FindBitmap(haystack, templ, centre);
  }
  if (found) {
    out << centre.x << " " << centre.y << "\n";
  } else {
    // Not finding the template is a normal result: 'none' with exit code 0.
    out << "none\n";
  }
  return 0;
}

int RunRegions(const Args& args, std::istream&, std::ostream& out, std::ostream& err) {
  constexpr const char* kName = "regions";
  bool haveColour = false;
  bool haveExtent = false;
  COLORREF colour = 0;
  // Filled in the order of the --extent values: minimum width, minimum height, maximum width,
  // maximum height.
  int extent[4] = {0, 0, 0, 0};
  int maxCount = 0;
  bool eight = false;
  const Option options[] = {
      {"--colour", 1, "",
       [&](std::span<const std::string> v, std::string& wanted) {
         // wanted is set before the value is parsed, so it is in place whichever way the callback
         // returns.
         wanted = "six hex digits RRGGBB";
         // haveColour takes the parse result, so it is true only once a valid colour was stored.
         return haveColour = ParseColour(v[0], colour);
       }},
      {"--extent", 4, "MINW MINH MAXW MAXH",
       [&](std::span<const std::string> v, std::string& wanted) {
         wanted = "whole numbers from 0 to " + std::to_string(Bitmap::kMaxSide);
         for (std::size_t k = 0; k < 4; ++k) {
           // Each value must lie in 0 to Bitmap::kMaxSide; the first bad one stops the parse, with
           // earlier entries already written.
           if (!ParseInt(v[k], 0, Bitmap::kMaxSide, extent[k])) return false;
         }
         return haveExtent = true;
       }},
      IntOption("--max-count", 0, INT_MAX, maxCount),
      Flag("--eight", eight),
  };
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, options, /*takesOperands=*/true, line, error)) {
    return Fail(err, kName, error);
  }
  if (line.help) {
    out << kRegionsUsage;
    return 0;
  }
  const std::vector<std::string>& files = line.operands;
  if (files.size() != 1) return Fail(err, kName, "expects one FILE (see --help)");
  // The required options are checked after --help, so help works without them.
  if (!haveColour) return Fail(err, kName, "--colour RRGGBB is required");
  if (!haveExtent) return Fail(err, kName, "--extent MINW MINH MAXW MAXH is required");
  Bitmap picture;
  if (!LoadPicture(files[0], picture, error)) return Fail(err, kName, error);
  std::vector<Rect> regions;
  // maxCount 0 means no limit, as the usage says; eight lets patches join diagonally.
  FindColorRegions(picture, colour, extent[0], extent[1], extent[2], extent[3], regions, maxCount,
                   eight);
  for (const Rect& r : regions) {
    out << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
  }
  return 0;
}

}  // namespace qm::cli

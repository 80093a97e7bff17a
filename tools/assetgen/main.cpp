// quillmere-assets: regenerates the reference pictures and the glyph table from the practice
// game (and, on request, pictures of its screens for the documentation).
#include <filesystem>
#include <iostream>
#include <string>

#include "assetgen/generate.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmere-assets [--out DIR] [--screens DIR]\n"
    "  --out DIR      resources folder to write bitmaps/<id>.bmp and glyphs/glyph_table.inc\n"
    "                 into (default: resources)\n"
    "  --screens DIR  also write a picture of every practice screen into DIR\n";

}  // namespace

int main(int argc, char** argv) {
  std::string out = "resources";
  std::string screens;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // An option is taken only when a value follows it, and a repeated option keeps its last value.
    // A trailing --out or --screens with no value falls through to the error below.
    if ((a == "--out" || a == "--screens") && i + 1 < argc) {
      (a == "--out" ? out : screens) = argv[++i];
      continue;
    }
    std::cerr << "quillmere-assets: unknown or incomplete argument '" << a << "' (see --help)\n";
    return 2;
  }
  std::error_code ec;
  // Both subfolders are created first because GenerateAssets requires them to exist. Creating a
  // folder that already exists is not an error.
  for (const std::string sub : {"/bitmaps", "/glyphs"}) {
    std::filesystem::create_directories(out + sub, ec);
    if (ec) {
      std::cerr << "quillmere-assets: cannot create '" << out + sub << "': " << ec.message()
                << "\n";
      return 2;
    }
  }
  std::string error;
  // The resources are written before the screens folder is touched, so a later screens failure
  // still leaves them in place.
  if (!qm::tools::GenerateAssets(out, error)) {
    std::cerr << "quillmere-assets: " << error << "\n";
    return 2;
  }
  if (!screens.empty()) {
    std::filesystem::create_directories(screens, ec);
    // Each create_directories call with an error_code clears it on success, so ec reflects only
    // this call. A folder error is reported in preference to the generator's message.
    if (ec || !qm::tools::GenerateScreens(screens, error)) {
      std::cerr << "quillmere-assets: " << (ec ? ec.message() : error) << "\n";
      return 2;
    }
  }
  return 0;
}

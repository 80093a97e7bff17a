// quillmere-artwork: writes the assistant's own artwork into the resource folders.
#include <iostream>
#include <string>
#include <string_view>

#include "assetgen/artwork.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quillmere-artwork [RESOURCES_DIR]\n"
    "Draws the skin, button pictures and cell frames into RESOURCES_DIR/bitmaps/<id>.bmp and\n"
    "the icons into RESOURCES_DIR/icons/<id>-32.bmp and <id>-16.bmp (default: resources).\n";

}  // namespace

int main(int argc, char** argv) {
  std::string root = "resources";
  // More than one argument is rejected with exit code 2 before anything is drawn.
  if (argc > 2) {
    std::cerr << "quillmere-artwork: too many arguments\n" << kUsage;
    return 2;
  }
  if (argc == 2) {
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // An empty argument, or any argument starting with '-' other than the two help flags, counts
    // as an unknown option, so a folder name beginning with '-' cannot be passed.
    if (arg.empty() || arg.front() == '-') {
      std::cerr << "quillmere-artwork: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
    root = std::string(arg);
  }
  std::string error;
  // Icons are drawn only after every artwork bitmap was written, and both calls fill the same
  // error string. Write failures exit with 1; usage errors exit with 2.
  if (!qm::GenerateArtwork(root + "/bitmaps", error) ||
      !qm::GenerateIcons(root + "/icons", error)) {
    std::cerr << "quillmere-artwork: " << error << "\n";
    return 1;
  }
  return 0;
}

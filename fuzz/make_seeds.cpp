// Writes the fuzz targets' seed corpora from the committed pictures: the BMP files as they are
// for the BMP reader, and pieces of them and of the practice game's screens in the picture
// targets' input layout.
//
// usage: fuzz_make_seeds SOURCE_DIR OUT_DIR
//        (OUT_DIR/bmp, search, regions, text, solve, ini)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "imaging/bmp_io.h"
#include "imaging/file_bytes.h"
#include "imaging/png_io.h"

namespace fs = std::filesystem;
using qm::Bitmap;
using qm::Rect;

namespace {

bool Save(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (qm::WriteFileBytes(path.string(), bytes, error)) return true;
  std::fprintf(stderr, "fuzz_make_seeds: %s\n", error.c_str());
  return false;
}

Bitmap Cut(const Bitmap& picture, int left, int top, int width, int height) {
  Bitmap piece;
  qm::CopyBitmapRect(picture, {left, top, left + width - 1, top + height - 1}, piece);
  return piece;
}

// A search input: the haystack with a piece cut from its middle as the template.
std::vector<std::uint8_t> SearchSeed(const Bitmap& haystack) {
  std::vector<std::uint8_t> seed = {5, 0, 1};  // tolerance 5, percent 0, cut
  qm::fuzz::AppendPicture(haystack, 64, seed);
  const int w = std::min(haystack.Width(), 64);
  const int h = std::min(haystack.Height(), 64);
  seed.insert(seed.end(), {static_cast<std::uint8_t>(std::max(w / 3, 1) - 1),
                           static_cast<std::uint8_t>(std::max(h / 3, 1) - 1),
                           static_cast<std::uint8_t>(w / 3), static_cast<std::uint8_t>(h / 3)});
  return seed;
}

// A regions input: the picture, its middle pixel's colour, extents 1..20, no count limit.
std::vector<std::uint8_t> RegionsSeed(const Bitmap& picture) {
  std::vector<std::uint8_t> seed;
  qm::fuzz::AppendPicture(picture, 64, seed);
  const int w = std::min(picture.Width(), 64);
  const int h = std::min(picture.Height(), 64);
  seed.insert(seed.end(), {static_cast<std::uint8_t>(w / 2), static_cast<std::uint8_t>(h / 2), 0, 1,
                           1, 20, 20, 0, 0, 0});
  return seed;
}

// A text input: a picture holding digits, read as the score reader reads them.
std::vector<std::uint8_t> TextSeed(const Bitmap& picture, int fontId, qm::COLORREF text,
                                   qm::COLORREF back) {
  std::vector<std::uint8_t> seed;
  qm::fuzz::AppendPicture(picture, 128, seed);
  seed.push_back(1);  // the text colour from the input
  qm::fuzz::AppendColour(text, seed);
  seed.push_back(1);
  qm::fuzz::AppendColour(back, seed);
  seed.push_back(25);                // tolerance
  qm::fuzz::AppendInt(1, -2, seed);  // gap
  seed.push_back(1);                 // trim
  seed.push_back(static_cast<std::uint8_t>(fontId - 2000));
  qm::fuzz::AppendInt(0, -8, seed);  // the whole picture as the region
  qm::fuzz::AppendInt(0, -8, seed);
  qm::fuzz::AppendInt(picture.Width() - 1, -2, seed);
  qm::fuzz::AppendInt(picture.Height() - 1, -2, seed);
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_make_seeds SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out = argv[2];
  for (const char* target : {"bmp", "search", "regions", "text", "solve", "ini"}) {
    fs::create_directories(out / target);
  }

  std::vector<std::pair<std::string, Bitmap>> pictures;
  for (const auto& entry : fs::directory_iterator(source / "resources" / "bitmaps")) {
    if (entry.path().extension() != ".bmp") continue;
    Bitmap picture;
    std::string error;
    if (!qm::ReadBmpFile(entry.path().string(), picture, error)) continue;
    fs::copy_file(entry.path(), out / "bmp" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
    pictures.emplace_back(entry.path().stem().string(), std::move(picture));
  }
  for (const auto& entry : fs::directory_iterator(source / "docs" / "screens")) {
    Bitmap screen;
    std::string error;
    if (entry.path().extension() != ".png" || !qm::ReadPngFile(entry.path(), screen, error)) {
      continue;
    }
    const std::string name = entry.path().stem().string();
    // The page's top-left corner, the board's middle, and the score boxes of the end screens.
    pictures.emplace_back(name + "-corner", Cut(screen, 0, 75, 64, 64));
    pictures.emplace_back(name + "-middle", Cut(screen, 300, 300, 64, 64));
    std::vector<std::uint8_t> bytes;
    if (qm::EncodeBmp(Cut(screen, 60, 80, 160, 100), bytes, error)) {
      Save(out / "bmp" / (name + ".bmp"), bytes);
    }
    Save(out / "text" / (name + "-final"),
         TextSeed(Cut(screen, 82, 138, 128, 38), 2001, 0xFFFFFF, 0x000000));
    Save(out / "text" / (name + "-header"),
         TextSeed(Cut(screen, 118, 89, 94, 29), 2003, 0x000101, 0x969696));
  }
  for (const auto& [name, picture] : pictures) {
    Save(out / "search" / name, SearchSeed(picture));
    Save(out / "regions" / name, RegionsSeed(picture));
  }

  const std::string state = std::string("AB.BA") + std::string(145, '.');
  const std::string lines[] = {
      "{\"state\": \"" + state + "\"}\n",
      "{\"state\": \"AA\", \"autoPlayActive\": true, \"blueHintMode\": 0}\n"
      "{\"state\": \"A.A\", \"candidateCells\": [0, 2], \"myTileCell\": 0, \"lastKind\": \"A\"}\n",
      "{\"state\": \"0..0\", \"fasterRanks\": true, \"stuckFlag\": true, \"hintRequested\": "
      "true, \"alwaysHint\": false}\n\nnot json\n",
  };
  int n = 0;
  for (const std::string& line : lines) {
    Save(out / "solve" / ("lines-" + std::to_string(n++)),
         std::vector<std::uint8_t>(line.begin(), line.end()));
  }

  // Settings files as the program writes them and as an editor might leave them, each with a
  // section, key and value to look up and set.
  const std::string ini[] = {
      std::string("\x05SPEED\x0aPlaySpeed:\x01") + "3" +
          "[SPEED]\r\nPlaySpeed:=2\r\n[GENERAL]\r\nAlwaysHint:=1\r\nMinimizeToTray:=0\r\n"
          "[AUTO-PLAY]\r\nShow:=2\r\n[SOUND]\r\nSoundFile:=\"Quillmere.wav\"\r\n",
      std::string("\x04GAME\x0a") + "fasteranks\x02" + "0x" +
          "\xef\xbb\xbf ; comment\n[ game ]\n FASTERANKS = -12abc \n[GAME]\nfasteranks=1",
  };
  n = 0;
  for (const std::string& text : ini) {
    Save(out / "ini" / ("settings-" + std::to_string(n++)),
         std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  return 0;
}

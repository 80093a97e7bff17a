// Tests of the assistant's artwork: sizes, the colour conventions the window code relies on,
// the files written and their byte-for-byte regeneration.
#include "assetgen/artwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

const Bitmap& PictureOf(const std::vector<ArtworkPicture>& all, int id) {
  static const Bitmap kNone;
  for (const ArtworkPicture& a : all) {
    if (a.id == id) return a.picture;
  }
  return kNone;
}

int Luminance(COLORREF c) {
  return (299 * RedOf(c) + 587 * GreenOf(c) + 114 * BlueOf(c)) / 1000;
}

std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le(const std::vector<char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// A fresh, empty folder for one test.
fs::path ScratchDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("qm-artwork-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Artwork, EveryPictureHasItsIdAndSize) {
  const auto all = DrawArtwork();
  std::set<int> expected = {156, 189, 206};
  for (int id = 138; id <= 155; ++id) expected.insert(id);
  for (int id = 193; id <= 198; ++id) expected.insert(id);
  std::set<int> ids;
  for (const ArtworkPicture& a : all) ids.insert(a.id);
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(all.size(), expected.size());  // no id drawn twice

  for (const ArtworkPicture& a : all) {
    const Size want = a.id == 156                  ? Size{227, 328}
                      : a.id == 189 || a.id == 206 ? Size{20, 24}
                                                   : Size{90, 28};
    EXPECT_EQ(a.picture.GetSize(), want) << "picture " << a.id;
  }

  std::set<std::pair<int, int>> icons;
  for (const IconPicture& icon : DrawIcons()) {
    EXPECT_EQ(icon.picture.GetSize(), (Size{icon.size, icon.size})) << "icon " << icon.id;
    icons.insert({icon.id, icon.size});
  }
  EXPECT_EQ(icons, (std::set<std::pair<int, int>>{
                       {128, 16}, {128, 32}, {133, 16}, {133, 32}, {134, 16}, {134, 32}}));
}

// The display draws the frames with white as the transparent colour, 3 pixels above and left
// of a 14 x 20 cell: only the frame may be non-white, and the cell must show through.
TEST(Artwork, FramesAreRedAndBlueWithWhiteInsides) {
  const auto all = DrawArtwork();
  const struct {
    int id;
    COLORREF colour;
  } frames[] = {{189, Rgb(255, 0, 0)}, {206, Rgb(0, 0, 255)}};
  for (const auto& f : frames) {
    const Bitmap& bmp = PictureOf(all, f.id);
    ASSERT_EQ(bmp.GetSize(), (Size{20, 24}));
    int framePixels = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 20; ++x) {
        const COLORREF c = bmp.GetPixel(x, y);
        EXPECT_TRUE(c == f.colour || c == 0xFFFFFF) << f.id << " at " << x << "," << y;
        const bool cornerPixel = (x == 0 || x == 19) && (y == 0 || y == 23);
        const bool ring = x <= 1 || x >= 18 || y <= 1 || y >= 22;
        if (ring && !cornerPixel) {
          EXPECT_EQ(c, f.colour) << f.id << " edge at " << x << "," << y;
        }
        if (!ring) {
          EXPECT_EQ(c, 0xFFFFFFu) << f.id << " inside at " << x << "," << y;
        }
        framePixels += c == f.colour;
      }
    }
    EXPECT_GT(framePixels, 0);
  }
}

// Pane text is drawn in black straight onto the skin, so every pane rectangle (computed as the
// window does from the client size, right and bottom exclusive) must lie on a light panel.
TEST(Artwork, StatusPanesLieOnLightPanels) {
  const auto all = DrawArtwork();
  const Bitmap& skin = PictureOf(all, 156);
  const int w = 227;
  const int h = 328;
  const struct {
    int pane, left, top, right, bottom;
  } panes[] = {
      {0, 9, h - 19, w - 75, h - 2},           {1, w - 59, h - 19, w, h - 4},
      {2, w - 218, h - 138, w - 116, h - 125}, {3, w - 115, h - 138, w - 5, h - 125},
      {4, w - 218, h - 122, w - 5, h - 107},
  };
  for (const auto& p : panes) {
    int dark = 0;
    for (int y = p.top; y < p.bottom; ++y) {
      for (int x = p.left; x < p.right; ++x) dark += Luminance(skin.GetPixel(x, y)) < 150;
    }
    EXPECT_EQ(dark, 0) << "pane " << p.pane;
  }
}

// A button paints its 90 x 28 image at the top-left of its 104 x 32 window; the rounded-off
// corners of every image must be the colour of the skin below, at every slot, and each slot
// must sit in the lower 96 rows above the status bar so it survives the fold.
TEST(Artwork, ButtonImagesBlendIntoEverySlot) {
  const auto all = DrawArtwork();
  const Bitmap& skin = PictureOf(all, 156);
  const Point slots[] = {{16, 237}, {16, 271}, {120, 237}, {120, 271}};
  const Point corners[] = {{0, 0}, {89, 0}, {0, 27}, {89, 27}};
  for (const ButtonSet& set : kButtonSets) {
    for (int id : {set.normal, set.hover, set.pressed, set.disabled}) {
      const Bitmap& bmp = PictureOf(all, id);
      for (const Point s : slots) {
        for (const Point c : corners) {
          EXPECT_EQ(bmp.GetPixel(c.x, c.y), skin.GetPixel(s.x + c.x, s.y + c.y))
              << "button " << id << " corner " << c.x << "," << c.y << " at slot " << s.x << ","
              << s.y;
        }
      }
    }
  }
  for (const Point s : slots) {
    EXPECT_GE(s.y, 232);
    // The strips of the button window outside its image show the same deck.
    EXPECT_EQ(skin.GetPixel(s.x + 103, s.y + 31), skin.GetPixel(s.x, s.y));
    EXPECT_LT(Luminance(skin.GetPixel(s.x + 50, s.y + 31)), 100) << "slot over the status bar";
  }
}

TEST(Artwork, ButtonStatesAndSetsLookDifferent) {
  const auto all = DrawArtwork();
  auto meanLuminance = [](const Bitmap& b) {
    long sum = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) sum += Luminance(b.GetPixel(x, y));
    return sum / (b.Width() * b.Height());
  };
  for (std::size_t i = 0; i < std::size(kButtonSets); ++i) {
    const ButtonSet& set = kButtonSets[i];
    const int ids[] = {set.normal, set.hover, set.pressed, set.disabled};
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) {
        EXPECT_FALSE(PictureOf(all, ids[a]).SamePixels(PictureOf(all, ids[b])))
            << set.caption << ": " << ids[a] << " and " << ids[b];
      }
    }
    EXPECT_LT(meanLuminance(PictureOf(all, set.disabled)),
              meanLuminance(PictureOf(all, set.normal)))
        << set.caption << " disabled must look dimmer";
    for (std::size_t j = i + 1; j < std::size(kButtonSets); ++j) {
      EXPECT_FALSE(PictureOf(all, set.normal).SamePixels(PictureOf(all, kButtonSets[j].normal)))
          << set.caption << " and " << kButtonSets[j].caption;
    }
  }
}

// Icons are kept as colour-keyed pictures until they become icon resources: white is the
// transparent colour, so white may only be the background reached from the border, never a
// hole in the drawing.
TEST(Artwork, IconsAreKeyedOnWhiteWithoutHoles) {
  for (const IconPicture& icon : DrawIcons()) {
    const Bitmap& b = icon.picture;
    const int n = icon.size;
    std::vector<char> seen(static_cast<std::size_t>(n * n), 0);
    std::vector<Point> todo;
    for (int i = 0; i < n; ++i) {
      for (const Point p : {Point{i, 0}, Point{i, n - 1}, Point{0, i}, Point{n - 1, i}}) {
        todo.push_back(p);
      }
    }
    int reached = 0;
    while (!todo.empty()) {
      const Point p = todo.back();
      todo.pop_back();
      if (p.x < 0 || p.y < 0 || p.x >= n || p.y >= n) continue;
      char& s = seen[static_cast<std::size_t>(p.y * n + p.x)];
      if (s || b.GetPixel(p.x, p.y) != kTransparentColour) continue;
      s = 1;
      ++reached;
      todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
    int white = 0;
    int red = 0;
    int yellow = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const COLORREF c = b.GetPixel(x, y);
        if (c == kTransparentColour) {
          ++white;
          continue;
        }
        red += RedOf(c) > GreenOf(c) + 60 && RedOf(c) > BlueOf(c) + 60;
        yellow += RedOf(c) > BlueOf(c) + 60 && GreenOf(c) > BlueOf(c) + 30;
      }
    }
    const int drawn = n * n - white;
    EXPECT_EQ(b.GetPixel(0, 0), kTransparentColour) << icon.id << "-" << n;
    EXPECT_EQ(reached, white) << icon.id << "-" << n << " has a white hole";
    EXPECT_GT(drawn, n * n / 4) << icon.id << "-" << n;
    if (icon.id == kPlayIconId) {
      EXPECT_GT(red * 10, drawn * 8) << "play icon is red";
    }
    if (icon.id == kFolderIconId) {
      EXPECT_GT(yellow * 10, drawn * 6) << "folder is yellow";
    }
  }
}

TEST(ArtworkFiles, WrittenAs24BitBmpsHoldingThePictures) {
  const fs::path dir = ScratchDir("format");
  std::string error;
  ASSERT_TRUE(GenerateArtwork((dir / "bitmaps").string(), error)) << error;
  ASSERT_TRUE(GenerateIcons((dir / "icons").string(), error)) << error;

  auto check = [](const fs::path& path, const Bitmap& bmp) {
    const std::vector<char> b = ReadAll(path);
    ASSERT_GE(b.size(), 54u) << path;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 2, 4), b.size()) << path;
    const std::uint32_t offset = Le(b, 10, 4);
    EXPECT_EQ(Le(b, 14, 4), 40u);
    EXPECT_EQ(Le(b, 18, 4), static_cast<std::uint32_t>(bmp.Width()));
    EXPECT_EQ(Le(b, 22, 4), static_cast<std::uint32_t>(bmp.Height()));  // bottom-up
    EXPECT_EQ(Le(b, 26, 2), 1u);
    EXPECT_EQ(Le(b, 28, 2), 24u);
    EXPECT_EQ(Le(b, 30, 4), 0u);
    ASSERT_EQ(b.size(), offset + bmp.SizeBytes()) << path;
    EXPECT_TRUE(std::equal(bmp.Data(), bmp.Data() + bmp.SizeBytes(),
                           reinterpret_cast<const std::uint8_t*>(b.data() + offset)))
        << path;
  };
  for (const ArtworkPicture& a : DrawArtwork()) {
    check(dir / "bitmaps" / (std::to_string(a.id) + ".bmp"), a.picture);
  }
  for (const IconPicture& i : DrawIcons()) {
    check(dir / "icons" / (std::to_string(i.id) + "-" + std::to_string(i.size) + ".bmp"),
          i.picture);
  }
}

// The committed files are the generator's output: regenerating gives the same bytes.
TEST(ArtworkFiles, CommittedFilesMatchARegeneration) {
  const fs::path dir = ScratchDir("regen");
  std::string error;
  ASSERT_TRUE(GenerateArtwork((dir / "bitmaps").string(), error)) << error;
  ASSERT_TRUE(GenerateIcons((dir / "icons").string(), error)) << error;
  for (const char* sub : {"bitmaps", "icons"}) {
    for (const auto& entry : fs::directory_iterator(dir / sub)) {
      const fs::path committed = fs::path("resources") / sub / entry.path().filename();
      ASSERT_TRUE(fs::exists(committed)) << committed << " is not committed";
      EXPECT_EQ(ReadAll(committed), ReadAll(entry.path())) << committed << " differs";
    }
  }
}

TEST(ArtworkFiles, UnwritableFolderIsReportedNotThrown) {
  const fs::path dir = ScratchDir("blocked");
  const fs::path blocker = dir / "file";
  std::ofstream(blocker) << "not a folder";
  for (bool icons : {false, true}) {
    std::string error;
    const std::string target = (blocker / "sub").string();
    EXPECT_FALSE(icons ? GenerateIcons(target, error) : GenerateArtwork(target, error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qm

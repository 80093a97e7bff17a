// The assistant's own artwork: skin, picture buttons, cell frames and icons, drawn by code.
//
// Every picture is drawn procedurally from integer geometry (no fonts or files are read), so
// the output is the same byte for byte on every machine and every run.
//
// Conventions the window code relies on:
//   - The skin (156) is the whole client area of the main window at 227 x 328; the upper 232
//     rows hold the display well (the board display copies the skin from (11, 11) as its
//     background) and the stats area, the lower 96 rows the button slots and the status bar.
//     Every status pane rectangle lies on a light background, because pane text is black.
//   - Button images (90 x 28) are opaque; their rounded-off corners carry the colour of the
//     button deck behind the slot, so a button drawn at its slot blends into the skin.
//   - Cell frames (189 red, 206 blue, 20 x 24) are drawn transparently: pure white
//     (0xFFFFFF) is the transparent colour, and only the frame itself is not white.
//   - Icons (128 application, 133 play, 134 folder) are stored as 24-bit pictures at 32 x 32
//     and 16 x 16 with pure white as the transparent colour; no visible pixel is pure white.
#pragma once

#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace qm {

constexpr int kSkinId = 156;
constexpr int kHintFrameId = 189;  // red
constexpr int kBlueFrameId = 206;
constexpr int kAppIconId = 128;
constexpr int kPlayIconId = 133;
constexpr int kFolderIconId = 134;

constexpr int kSkinWidth = 227;
constexpr int kSkinHeight = 328;
constexpr int kCollapseOffset = 232;  // first skin row of the button slots and status bar
constexpr int kButtonImageWidth = 90;
constexpr int kButtonImageHeight = 28;
constexpr int kFrameWidth = 20;
constexpr int kFrameHeight = 24;
constexpr COLORREF kTransparentColour = Rgb(255, 255, 255);
constexpr COLORREF kHintFrameColour = Rgb(255, 0, 0);
constexpr COLORREF kBlueFrameColour = Rgb(0, 0, 255);

// One set of button pictures, in the order the button uses them.
struct ButtonSet {
  const char* caption;
  int normal;
  int hover;
  int pressed;
  int disabled;
};
constexpr ButtonSet kButtonSets[] = {
    {"Collapse", 138, 139, 140, 194},  {"Expand", 141, 142, 143, 195},
    {"Play Hint", 144, 145, 146, 196}, {"Show Hint", 147, 148, 149, 197},
    {"AutoPlay", 150, 151, 152, 198},  {"Stop", 153, 154, 155, 193},
};

// Top-left corners, in skin pixels, of the four button slots (Show Hint, Play Hint, AutoPlay,
// Collapse) where the main window places its 104 x 32 buttons; each image sits at the
// button's top-left corner.
constexpr Point kButtonSlots[] = {{16, 237}, {16, 271}, {120, 237}, {120, 271}};

struct ArtworkPicture {
  int id = 0;
  Bitmap picture;
};

struct IconPicture {
  int id = 0;
  int size = 0;  // 32 or 16
  Bitmap picture;
};

// The skin, the 24 button images and the two cell frames, in id order.
std::vector<ArtworkPicture> DrawArtwork();

// Icons 128, 133 and 134, each at 32 x 32 and then 16 x 16.
std::vector<IconPicture> DrawIcons();

// Draws every artwork bitmap and writes it as the 24-bit BMP file <dir>/<id>.bmp; the folder
// is created when missing. False with a one-line reason when a file cannot be written.
bool GenerateArtwork(const std::string& dir, std::string& error);

// Draws the icons and writes them as <dir>/<id>-32.bmp and <dir>/<id>-16.bmp.
bool GenerateIcons(const std::string& dir, std::string& error);

}  // namespace qm

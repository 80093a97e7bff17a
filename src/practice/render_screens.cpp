// The page renderer: the lobby and the pause screen.
#include <string>

#include "practice/draw.h"
#include "practice/render_parts.h"
#include "practice/tile_art.h"

namespace qm::practice {

namespace {

// The lobby background is a vertical gradient from kLobbyTop at the top row to kLobbyBottom at the
// bottom row, under a darker band 57 rows high that holds the title.
constexpr COLORREF kLobbyTop = Rgb(0x0E, 0x3A, 0x30);
constexpr COLORREF kLobbyBottom = Rgb(0x06, 0x20, 0x1A);
constexpr COLORREF kPauseBack = Rgb(0x10, 0x1C, 0x40);
constexpr COLORREF kPauseBlue = Rgb(0x1E, 0x5A, 0xC8);

// The hover highlight for the lobby and pause buttons and the lobby's square icons is the colour
// mixed with white by MixColour, with 1 and 4 as its two weights.
COLORREF Lighter(COLORREF c) {
  return MixColour(c, Rgb(0xFF, 0xFF, 0xFF), 1, 4);
}

// Describes one lobby button's face colour, caption and caption style; kLobbyLooks is indexed
// directly by the lobby variant, so its order must follow the variant numbers.
struct LobbyButtonLook {
  COLORREF colour;
  const char* caption;
  TextStyle style;
};

// Variant 0..4 (positions 133, 134, 135, 137, 141), then the play-again bar (136).
const LobbyButtonLook kLobbyLooks[] = {
    {Rgb(0x2E, 0x9E, 0x44), "PLAY NOW", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 2, 2, true, 2}},
    {Rgb(0x1E, 0x8E, 0x6A), "QUICK GAME", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 1, 2, true, 2}},
    {Rgb(0x4C, 0xAE, 0x2E), "PLAY", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 2, 2, true, 2}},
    {Rgb(0x2A, 0x8A, 0x2A), "START", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 2, 2, true, 2}},
    {Rgb(0x3A, 0xA8, 0x5A), "TOURNAMENT", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 1, 2, true, 4}},
};
// The play-again bar is drawn on every lobby whatever the variant, so its look is kept apart from
// the indexed table.
const LobbyButtonLook kPlayAgainLook = {Rgb(0x5A, 0xC0, 0x4A), "PLAY AGAIN",
                                        TextStyle{Rgb(0xFF, 0xFF, 0xFF), 1, 2, true, 3}};

// Two rounded rects, the outer one in the colour scaled by 3/5 and the inner one inset 2 pixels,
// leave a darker rim 2 pixels wide; the white glyph is then laid over the icon's centre.
void DrawSquareIcon(Bitmap& page, Rect r, COLORREF colour, bool star) {
  FillRoundRect(page, r, 5, ScaleColour(colour, 3, 5));
  FillRoundRect(page, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 4, colour);
  const Point c = CentreOf(r);
  const COLORREF white = Rgb(0xFF, 0xFF, 0xFF);
  // Two opposed triangles overlap into a six-pointed star; otherwise a single triangle points
  // right, spanning 17 pixels from c.x - 7 to c.x + 10.
  if (star) {
    FillTriangle(page, {c.x, c.y - 12}, {c.x - 11, c.y + 7}, {c.x + 11, c.y + 7}, white);
    FillTriangle(page, {c.x, c.y + 13}, {c.x - 11, c.y - 5}, {c.x + 11, c.y - 5}, white);
  } else {
    FillTriangle(page, {c.x - 7, c.y - 11}, {c.x - 7, c.y + 11}, {c.x + 10, c.y}, white);
  }
}

}  // namespace

// Page rectangles of the square icons of the lobby's buttons 135 and 137.
Rect LobbyIconRect(int variant) {
  const Rect b = LobbyButtonRect(variant);
  // The offsets are fixed to the button's top-left corner, so the icon moves with LobbyButtonRect;
  // a button whose left edge is 300 gives a variant 2 icon from x 306 to 343.
  if (variant == 2) return {b.left + 6, b.top + 2, b.left + 43, b.top + 45};  // 38 x 44
  if (variant == 3) return {b.left + 6, b.top + 3, b.left + 44, b.top + 52};  // 39 x 50
  // For any other variant the rect has its right edge left of its left edge and its bottom above
  // its top, so it spans no pixel.
  return {b.left, b.top, b.left - 1, b.top - 1};
}

void DrawLobby(const PracticeGame& game, Bitmap& page) {
  FillGradientV(page, {0, 0, kPageWidth - 1, kPageHeight - 1}, kLobbyTop, kLobbyBottom);
  FillRect(page, {0, 0, kPageWidth - 1, 56}, Rgb(0x06, 0x1E, 0x18));
  DrawText(page, 24, 20, "QUILLMERE MAHJONG", TextStyle{kGold, 2, 2, true, 2});
  DrawEmblem(page, kLobbyEmblemX, kLobbyEmblemY, true);
  // A fan of tiles as the lobby's picture.
  for (int i = 0; i < 6; ++i) {
    // Designs step by 5 modulo kOrdinaryDesigns, and tiles sit 52 pixels apart with odd ones 30
    // pixels lower, so the six zigzag from x 90 to x 350; tile 3 is replaced by Tile{2, true, 0},
    // the only one whose second field is true.
    Tile t{static_cast<std::int8_t>(i * 5 % kOrdinaryDesigns), false, 0};
    if (i == 3) t = Tile{2, true, 0};
    DrawTile(page, {90 + i * 52, 200 + (i % 2) * 30}, t);
  }
  DrawText(page, 60, 330, "MATCH TWO EQUAL TILES JOINED BY A PATH",
           TextStyle{Rgb(0xC8, 0xE6, 0xD8), 1, 1, false, 1});
  DrawText(page, 60, 344, "WITH AT MOST TWO TURNS.",
           TextStyle{Rgb(0xC8, 0xE6, 0xD8), 1, 1, false, 1});
  DrawText(page, 470, 250, "WELCOME BACK!", TextStyle{kWhite, 2, 2, true, 2});
  DrawText(page, 470, 275, "CHOOSE HOW TO PLAY", TextStyle{Rgb(0xC8, 0xE6, 0xD8), 1, 1, false, 1});

  const int variant = game.LobbyVariant();
  // A variant outside 0..4 would index past kLobbyLooks, so no variant button is drawn for it,
  // while the play-again bar below still is.
  if (variant >= 0 && variant < 5) {
    const LobbyButtonLook& look = kLobbyLooks[variant];
    const Rect r = LobbyButtonRect(variant);
    const bool hover = Hovered(game, r);
    const COLORREF colour = hover ? Lighter(look.colour) : look.colour;
    DrawButton(page, r, colour, 8);
    // Variants 2 and 3 carry a square icon at the left, a star for 3 and a play triangle for 2,
    // coloured with the button colour scaled by 4/5; the caption is then centred only in the part
    // right of the icon, for variant 2 starting at b.left + 44.
    if (variant == 2 || variant == 3) {
      const Rect icon = LobbyIconRect(variant);
      DrawSquareIcon(
          page, icon,
          hover ? Lighter(ScaleColour(look.colour, 4, 5)) : ScaleColour(look.colour, 4, 5),
          variant == 3);
      DrawCaption(page, {icon.right + 1, r.top, r.right, r.bottom}, look.caption, look.style);
    } else {
      DrawCaption(page, r, look.caption, look.style);
    }
  }
  const Rect bar = AtLobby(kLobby136Rel);
  DrawButton(page, bar, Hovered(game, bar) ? Lighter(kPlayAgainLook.colour) : kPlayAgainLook.colour,
             8);
  DrawCaption(page, bar, kPlayAgainLook.caption, kPlayAgainLook.style);
}

void DrawPause(const PracticeGame& game, Bitmap& page) {
  // The fill covers the whole page at its current size, so nothing else drawn by RenderPage before
  // this screen remains visible under it.
  FillRect(page, {0, 0, page.Width() - 1, page.Height() - 1}, kPauseBack);
  DrawTextCentred(page, 424, 292, "GAME PAUSED", TextStyle{kGold, 3, 3, true, 3});
  DrawTextCentred(page, 424, 326, "YOUR BOARD IS WAITING FOR YOU.",
                  TextStyle{Rgb(0xA8, 0xC0, 0xE8), 1, 1, false, 1});
  const int variant = game.PauseVariant();
  const Rect r = PauseButtonRect(variant);
  const COLORREF colour = Hovered(game, r) ? Lighter(kPauseBlue) : kPauseBlue;
  DrawButton(page, r, colour, 8);
  const Point c = PauseLabelCentre(variant);
  const TextStyle white{Rgb(0xFF, 0xFF, 0xFF), 1, 1, true, 1};
  // Each pause variant has its own caption; variant 1 also gets a play triangle 14 to 28 pixels in
  // from the button's left, and every variant other than 0 and 1 takes the BACK TO GAME caption.
  if (variant == 0) {
    DrawTextCentred(page, c.x, c.y, "CONTINUE", TextStyle{Rgb(0xFF, 0xFF, 0xFF), 1, 1, true, 5});
  } else if (variant == 1) {
    FillTriangle(page, {r.left + 14, c.y - 8}, {r.left + 14, c.y + 8}, {r.left + 28, c.y},
                 Rgb(0xFF, 0xFF, 0xFF));
    DrawTextCentred(page, c.x, c.y, "CONTINUE GAME", white);
  } else {
    DrawTextCentred(page, c.x, c.y, "BACK TO GAME", white);
  }
}

}  // namespace qm::practice

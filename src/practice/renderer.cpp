// The page renderer: the board screen with its header, board, power-ups and effects.
#include "practice/renderer.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "practice/digit_fonts.h"
#include "practice/draw.h"
#include "practice/render_parts.h"
#include "practice/tile_art.h"

namespace qm::practice {

namespace {

constexpr COLORREF kPageBack = Rgb(0x12, 0x1A, 0x22);
constexpr COLORREF kWoodTop = Rgb(0x4A, 0x2E, 0x1A);
constexpr COLORREF kWoodBottom = Rgb(0x2E, 0x1C, 0x10);
constexpr COLORREF kBoardRim = Rgb(0x6A, 0x44, 0x22);
constexpr COLORREF kPathColour = Rgb(0xFF, 0xE6, 0x40);
constexpr COLORREF kPuffColour = Rgb(0xFF, 0xD0, 0x60);
constexpr COLORREF kPowerupFace = Rgb(0xF4, 0xF6, 0xF8);
constexpr COLORREF kPowerupRim = Rgb(0x7A, 0x86, 0x92);
constexpr COLORREF kShuffleInk = Rgb(0x00, 0xB4, 0xD8);
constexpr COLORREF kPathInk = Rgb(0xF0, 0x8A, 0x10);
constexpr COLORREF kSpentInk = Rgb(0xC4, 0xC8, 0xCC);
constexpr COLORREF kRibbonRed = Rgb(0xC8, 0x1E, 0x1E);
constexpr COLORREF kRibbonGrey = Rgb(0xB0, 0xB0, 0xB0);
constexpr COLORREF kNewGameGreen = Rgb(0x2E, 0x8B, 0x3A);
constexpr COLORREF kNewGameBar = Rgb(0xA8, 0xE6, 0x9A);
constexpr COLORREF kNewGameBarHover = Rgb(0xBE, 0xF0, 0xB0);
constexpr COLORREF kStatusText = Rgb(0xE0, 0xD0, 0xB0);

// Keeps only the last two decimal digits and pads one digit with a leading zero, so 7 gives "07"
// and 125 gives "25".
std::string TwoDigits(std::uint32_t v) {
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

void DrawHeader(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  // The header strip covers x 0..739 and y 0..44, stopping where the side panel starts at x 740.
  FillGradientV(page, {0, 0, 739, 44}, kWoodTop, kWoodBottom);
  TextStyle gold{kGold, 1, 1, true, 1};
  DrawText(page, 72, 25, "SCORE", gold);
  // The score box is filled before the digits are drawn, so the number always sits on
  // kHeaderBackColour whatever lies under it.
  FillRect(page, AtBoard(kHeaderScoreBoxRel), kHeaderBackColour);
  DrawNumber(page, kBoardOriginX + kHeaderDigitsDx, kBoardOriginY + kHeaderDigitsDy,
             static_cast<std::uint32_t>(game.Score()), kFontHeader, 0, kHeaderTextColour);
  // Seconds are truncated; for 3725 seconds the clock shows minutes 62 and seconds 5 as "TIME
  // 62:05", and past 99 minutes the minutes wrap through TwoDigits.
  const std::uint32_t seconds = game.ElapsedMs(nowMs) / 1000;
  DrawText(page, 224, 25, "TIME " + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60),
           TextStyle{Rgb(0xF0, 0xE6, 0xD2), 1, 1, false, 1});
  // Pause button: two bars on a dark round plate.
  const Rect pause = AtBoard(kPauseButtonRel);
  // The plate's centre is the integer midpoint of the pause rect and its radius is a fixed 12; the
  // two light bars, each 4 pixels wide and 13 tall, sit 2 pixels either side of that centre.
  FillCircle(page, (pause.left + pause.right) / 2, (pause.top + pause.bottom) / 2, 12,
             Rgb(0x1C, 0x12, 0x0A));
  const Point pc = CentreOf(pause);
  FillRect(page, {pc.x - 5, pc.y - 6, pc.x - 2, pc.y + 6}, Rgb(0xF0, 0xE6, 0xD2));
  FillRect(page, {pc.x + 2, pc.y - 6, pc.x + 5, pc.y + 6}, Rgb(0xF0, 0xE6, 0xD2));
  DrawEmblem(page, kBoardOriginX, kBoardOriginY, false);
  DrawText(page, 560, 18, "QUILLMERE", TextStyle{kGold, 2, 2, false, 2});
  DrawText(page, 674, 25, "MAHJONG", TextStyle{Rgb(0xE8, 0xD8, 0xA8), 1, 1, false, 1});
}

void DrawSidePanel(const PracticeGame& game, Bitmap& page) {
  // The panel runs from x 740 to the page's right edge, and its first two columns are a lighter
  // rule that separates it from the board.
  FillRect(page, {740, 0, kPageWidth - 1, kPageHeight - 1}, kSidePanel);
  FillRect(page, {740, 0, 741, kPageHeight - 1}, Rgb(0x3A, 0x48, 0x54));
  const TextStyle label{Rgb(0x9A, 0xB0, 0xC0), 1, 1, false, 1};
  const TextStyle value{kWhite, 1, 1, true, 1};
  DrawText(page, 752, 100, "GAME", label);
  DrawText(page, 752, 112, std::to_string(game.GameNumber()), value);
  DrawText(page, 752, 136, "TILES", label);
  DrawText(page, 752, 148, std::to_string(CountTiles(game.GetCells())), value);
  DrawText(page, 752, 172, "LAYOUT", label);
  std::string name = GetLayout(game.LayoutIndex()).name;
  // Each char is cast to unsigned char before std::toupper, because passing a negative char value
  // to it is undefined.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  DrawText(page, 752, 184, name, value);
}

void DrawBoard(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  // The 3-pixel rim occupies 11..13 and 738..740 across and 44..46 and 491..493 down, so the felt
  // fill starts exactly inside it.
  FrameRect(page, {11, 44, 740, 493}, 3, kBoardRim);
  FillRect(page, {14, 47, 737, 490}, kFeltColour);
  const Cells& cells = game.GetCells();
  // Every cell is passed to DrawTile, which returns at once for empty cells, so only occupied
  // cells are drawn.
  for (int cell = 0; cell < kCells; ++cell) DrawTile(page, CellSample(cell), cells[cell]);
  const int sel = game.Selected();
  // A selection index that points at an empty cell draws no frame; special tiles get the grey
  // frame and ordinary ones the red.
  if (sel >= 0 && !cells[sel].Empty()) {
    const Point p = CellSample(sel);
    FrameRect(page, Offset(kSelectionFrameRel, p.x, p.y), kSelectionFrameWidth,
              cells[sel].special ? kSelectionGrey : kSelectionRed);
  }
  // A removed pair: its path, then a puff growing where the tiles were.
  for (const RemovalEffect& e : game.Effects()) {
    // The age is unsigned, so an effect that starts after nowMs would wrap to a huge age; the
    // explicit nowMs < e.startMs test skips it, as it skips effects that have run their full
    // kRemoveAnimationMs.
    const std::uint32_t age = nowMs - e.startMs;
    if (nowMs < e.startMs || age >= kRemoveAnimationMs) continue;
    // Consecutive corners are joined by 3-pixel lines, and every point is lifted 3 rows to meet
    // the tile face's centre, where DrawTile puts each symbol.
    for (std::size_t i = 0; i + 1 < e.corners.size(); ++i) {
      Point a = CellSample(e.corners[i]);
      Point b = CellSample(e.corners[i + 1]);
      a.y -= 3;
      b.y -= 3;
      ThickLine(page, a, b, 3, kPathColour);
    }
    // The puff grows linearly from radius 6 at age 0 toward 18 at the end; halfway through, the
    // radius is 12 and the ring fills the band from 9 to 12.
    const int radius = 6 + static_cast<int>(age * 12 / kRemoveAnimationMs);
    for (int cell : {e.cellA, e.cellB}) {
      const Point p = CellSample(cell);
      FillRing(page, p.x, p.y - 3, radius - 3, radius, kPuffColour);
    }
  }
}

// The face is drawn as a 1-pixel rim plus an inset fill; the icon is in the power-up's own ink
// while usesLeft is positive and in kSpentInk once it reaches zero.
void DrawPowerup(Bitmap& page, Rect button, Rect icon, int usesLeft, bool shuffle) {
  FillRoundRect(page, button, 6, kPowerupRim);
  FillRoundRect(page, {button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}, 5,
                kPowerupFace);
  const COLORREF ink = usesLeft > 0 ? (shuffle ? kShuffleInk : kPathInk) : kSpentInk;
  const Point c = CentreOf(icon);
  if (shuffle) {
    FillRect(page, {c.x - 2, c.y - 8, c.x + 2, c.y + 8}, ink);  // cross
    FillRect(page, {c.x - 8, c.y - 2, c.x + 8, c.y + 2}, ink);
    FillRect(page, {c.x - 8, c.y - 4, c.x - 7, c.y + 4}, ink);  // arrow heads of a shuffle
    FillRect(page, {c.x + 7, c.y - 4, c.x + 8, c.y + 4}, ink);
  } else {
    ThickLine(page, {c.x, c.y + 8}, {c.x, c.y + 1}, 3, ink);  // fork: stem and two prongs
    ThickLine(page, {c.x, c.y + 1}, {c.x - 6, c.y - 6}, 3, ink);
    ThickLine(page, {c.x, c.y + 1}, {c.x + 6, c.y - 6}, 3, ink);
    FillRect(page, {c.x - 8, c.y - 8, c.x - 5, c.y - 6}, ink);
    FillRect(page, {c.x + 5, c.y - 8, c.x + 8, c.y - 6}, ink);
  }
  // At most five dots show, 5 pixels apart and 3 rows under the icon; with 2 uses left, the dots
  // start at icon.left + 2 and icon.left + 7.
  for (int i = 0; i < usesLeft && i < 5; ++i) {
    const int x = icon.left + 2 + i * 5;
    FillRect(page, {x, icon.bottom + 3, x + 2, icon.bottom + 4}, Rgb(0x50, 0x5A, 0x64));
  }
}

void DrawBottomBar(const PracticeGame& game, Bitmap& page) {
  // The gradient runs bottom-to-top compared with the header's, from kWoodBottom at row 494 to
  // kWoodTop at the page's last row.
  FillGradientV(page, {0, 494, 739, kPageHeight - 1}, kWoodBottom, kWoodTop);
  // New game (145): green, with the light bar across its top.
  const Rect newGame = AtBoard(kNewGameRel);
  DrawButton(page, newGame, kNewGameGreen, 6);
  // Hovering changes only the light bar's colour; the green button face is drawn the same either
  // way.
  FillRect(page, AtBoard(kNewGameBarRel), Hovered(game, newGame) ? kNewGameBarHover : kNewGameBar);
  DrawTextCentred(page, CentreOf(newGame).x, CentreOf(newGame).y + 4, "NEW GAME",
                  TextStyle{kWhite, 1, 1, true, 1});
  DrawText(page, 300, 552, "TILES LEFT " + std::to_string(CountTiles(game.GetCells())),
           TextStyle{kStatusText, 1, 1, false, 1});
  DrawText(page, 300, 568, "PAIRS " + std::to_string(game.PairsRemoved()),
           TextStyle{kStatusText, 1, 1, false, 1});
  DrawPowerup(page, AtBoard(kPowerup128Rel), AtBoard(kPowerupIcon128Rel), game.ShuffleUsesLeft(),
              true);
  DrawPowerup(page, AtBoard(kPowerup129Rel), AtBoard(kPowerupIcon129Rel), game.PathUsesLeft(),
              false);
  if (game.ExtendedPathsActive()) {
    // Red ribbon with grey chevrons: paths may turn four times for the next pair.
    const Rect r = AtBoard(kIndicatorRel);
    FillRect(page, r, kRibbonRed);
    // Four chevrons start 4 pixels in and are spaced 7 pixels apart, each made of two 1-pixel
    // lines that meet 3 pixels to the right at r.top + 5.
    for (int i = 0; i < 4; ++i) {
      const int x = r.left + 4 + i * 7;
      ThickLine(page, {x, r.top + 2}, {x + 3, r.top + 5}, 1, kRibbonGrey);
      ThickLine(page, {x + 3, r.top + 5}, {x, r.top + 8}, 1, kRibbonGrey);
    }
  }
  DrawText(page, 660, 546, "POWER-UPS", TextStyle{kStatusText, 1, 1, false, 1});
}

}  // namespace

bool Hovered(const PracticeGame& game, Rect r) {
  // A pointer position is used only while HoverKnown reports one, so a page drawn with no known
  // pointer has no hover highlight.
  return game.HoverKnown() && r.Contains(game.Hover().x, game.Hover().y);
}

void DrawEmblem(Bitmap& bmp, int cx, int cy, bool dark) {
  // A compass star on a navy disc inside a gold ring; the lobby shows it darker.
  auto c = [dark](COLORREF colour) {
    // The dark form passes every colour of the emblem through ScaleColour with kLobbyEmblemDarkNum
    // over kLobbyEmblemDarkDen, so the lobby copy keeps the same shapes in darker tones.
    return dark ? ScaleColour(colour, kLobbyEmblemDarkNum, kLobbyEmblemDarkDen) : colour;
  };
  FillCircle(bmp, cx, cy, kEmblemRadius, c(Rgb(0xE8, 0xB8, 0x3C)));
  FillCircle(bmp, cx, cy, kEmblemRadius - 2, c(Rgb(0x2C, 0x4C, 0xA0)));
  FillRing(bmp, cx, cy, 7, 8, c(Rgb(0x40, 0xD0, 0xC8)));
  const COLORREF star = c(Rgb(0xFF, 0xE8, 0x80));
  // Four triangles make the star's points, each 10 pixels long and 6 pixels wide at the centre;
  // the two that follow make a diagonal needle from upper-left to lower-right.
  FillTriangle(bmp, {cx, cy - 10}, {cx - 3, cy}, {cx + 3, cy}, star);
  FillTriangle(bmp, {cx, cy + 10}, {cx - 3, cy}, {cx + 3, cy}, star);
  FillTriangle(bmp, {cx - 10, cy}, {cx, cy - 3}, {cx, cy + 3}, star);
  FillTriangle(bmp, {cx + 10, cy}, {cx, cy - 3}, {cx, cy + 3}, star);
  FillTriangle(bmp, {cx - 6, cy - 6}, {cx - 1, cy + 1}, {cx + 1, cy - 1}, c(Rgb(0xF0, 0x70, 0x50)));
  FillTriangle(bmp, {cx + 6, cy + 6}, {cx - 1, cy + 1}, {cx + 1, cy - 1}, c(Rgb(0xF0, 0x70, 0x50)));
  FillCircle(bmp, cx, cy, 1, c(Rgb(0xFF, 0xFF, 0xFF)));
}

void DrawHomeIcon(Bitmap& bmp, int cx, int cy, bool disabled) {
  const COLORREF ground = Rgb(0x22, 0x2B, 0x33);
  FillRoundRect(bmp,
                {cx - kHomeIconHalf, cy - kHomeIconHalf, cx + kHomeIconHalf, cy + kHomeIconHalf}, 5,
                ground);
  // On the pause screen the house is drawn in a dim grey close to the ground colour instead of
  // white.
  const COLORREF house = disabled ? Rgb(0x3E, 0x48, 0x52) : Rgb(0xFF, 0xFF, 0xFF);
  FillTriangle(bmp, {cx, cy - 10}, {cx - 10, cy - 1}, {cx + 10, cy - 1}, house);  // roof
  FillRect(bmp, {cx + 4, cy - 9, cx + 6, cy - 4}, house);                         // chimney
  FillRect(bmp, {cx - 7, cy, cx + 7, cy + 9}, house);                             // walls
  // Courses of the roof and the walls, windows and a door: enough horizontal detail that the
  // picture only matches where it is.
  FillRect(bmp, {cx - 6, cy - 4, cx + 6, cy - 4}, ground);
  // These strokes are drawn in the ground colour, so they cut lines and openings back out of the
  // white house shape.
  FillRect(bmp, {cx - 7, cy + 2, cx + 7, cy + 2}, ground);
  FillRect(bmp, {cx - 7, cy + 6, cx + 7, cy + 6}, ground);
  FillRect(bmp, {cx - 5, cy + 3, cx - 3, cy + 5}, ground);
  FillRect(bmp, {cx + 3, cy + 3, cx + 5, cy + 5}, ground);
  FillRect(bmp, {cx - 1, cy + 3, cx + 1, cy + 9}, ground);
  FillRect(bmp, {cx, cy - 8, cx, cy - 1}, ground);  // roof ridge and timber posts
  FillRect(bmp, {cx - 4, cy, cx - 4, cy + 9}, ground);
  FillRect(bmp, {cx + 4, cy, cx + 4, cy + 9}, ground);
}

void DrawButton(Bitmap& bmp, Rect r, COLORREF colour, int radius) {
  // The outer round rect, in the colour scaled by 3/5, is left showing as a 1-pixel border around
  // the inner face.
  FillRoundRect(bmp, r, radius, ScaleColour(colour, 3, 5));
  const Rect inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  // The inner radius is clamped at zero, so a button drawn with radius 0 does not pass a negative
  // radius.
  FillRoundRect(bmp, inner, std::max(0, radius - 1), colour);
  // The highlight covers the upper half of the face, inset radius/2 from each side to stay inside
  // the round corners; for inner rows 101..139, mid is 120 and the band fills rows 102..119.
  const int mid = (inner.top + inner.bottom) / 2;
  FillRect(bmp, {inner.left + radius / 2, inner.top + 1, inner.right - radius / 2, mid - 1},
           MixColour(colour, Rgb(0xFF, 0xFF, 0xFF), 1, 5));
}

void DrawCaption(Bitmap& bmp, Rect r, std::string_view text, const TextStyle& style) {
  // Centres the text on the rect's centre point; nothing here clips or wraps text longer than the
  // rect.
  const Point c = CentreOf(r);
  DrawTextCentred(bmp, c.x, c.y, text, style);
}

void DrawBoardScreen(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  // These draw in this order, so where regions meet the later part covers the earlier one; the
  // board's rim reaches x 740, the side panel's first column.
  DrawHeader(game, nowMs, page);
  DrawSidePanel(game, page);
  DrawBoard(game, nowMs, page);
  DrawBottomBar(game, page);
}

void RenderPage(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  // The page is recreated at the viewport's size on every call, then filled with kPageBack so any
  // area no screen covers has a defined colour.
  Bitmap::Create(game.ViewportWidth(), game.ViewportHeight(), page);
  FillRect(page, {0, 0, page.Width() - 1, page.Height() - 1}, kPageBack);
  switch (game.GetScreen()) {
    case Screen::kBoard:
      DrawBoardScreen(game, nowMs, page);
      // The board and end screens both start from the full board screen, with the dialog or the
      // end-of-game picture laid over it.
      if (game.GetDialog() != Dialog::kNone) DrawDialog(game, nowMs, page);
      break;
    case Screen::kEnd:
      DrawBoardScreen(game, nowMs, page);
      DrawEndOfGame(game, page);
      break;
    case Screen::kLobby:
      DrawLobby(game, page);
      break;
    case Screen::kPause:
      DrawPause(game, page);
      break;
  }
  // The home icon is fixed to the page's right edge, whatever the page's width.
  const Point home = game.HomeIconCentre();
  // The icon is drawn after every screen so it stays on top, and it is drawn disabled only while
  // the pause screen shows.
  DrawHomeIcon(page, home.x, home.y, game.GetScreen() == Screen::kPause);
}

}  // namespace qm::practice

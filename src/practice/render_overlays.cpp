// The page renderer: dialogs over the board and the end-of-game screen.
#include <string>

#include "practice/digit_fonts.h"
#include "practice/draw.h"
#include "practice/render_parts.h"

namespace qm::practice {

namespace {

constexpr COLORREF kOkGreen = Rgb(0x3C, 0x9A, 0x3C);
constexpr COLORREF kPlayBlue = Rgb(0x2D, 0x6C, 0xC0);
constexpr COLORREF kLaterRed = Rgb(0xA0, 0x44, 0x44);
constexpr COLORREF kCollectPurple = Rgb(0x7A, 0x3C, 0xA8);
constexpr COLORREF kWoodLight = Rgb(0xD2, 0xA0, 0x64);
constexpr COLORREF kWoodDark = Rgb(0xA8, 0x74, 0x40);
constexpr COLORREF kWoodEdge = Rgb(0x5A, 0x36, 0x18);
constexpr COLORREF kWoodText = Rgb(0x3C, 0x20, 0x0C);
constexpr COLORREF kStripedBody = Rgb(0x1E, 0x5A, 0x6E);
constexpr COLORREF kEndPanel = Rgb(0x18, 0x22, 0x3A);
constexpr COLORREF kPlayAgainTeal = Rgb(0x1C, 0x7C, 0x8C);
constexpr COLORREF kBarButtonFace = Rgb(0xFF, 0xF0, 0xB0);
constexpr COLORREF kBarYellow = Rgb(0xFF, 0xD8, 0x20);
constexpr COLORREF kBarOrange = Rgb(0xFF, 0xA0, 0x10);
constexpr COLORREF kWinGreen = Rgb(0x10, 0x60, 0x30);
constexpr COLORREF kWinRing = Rgb(0xD8, 0xF0, 0xD0);

// Mixes c with white at MixColour's 1-of-4 weight. The OK, PLAY, LATER, COLLECT and play-again
// label buttons, the wood and the striped body use it for hover.
COLORREF Lighter(COLORREF c) {
  return MixColour(c, Rgb(0xFF, 0xFF, 0xFF), 1, 4);
}

// Draws a 2-pixel border ring (radius 6 outside, 5 inside), then a title strip on rows top + 4 to
// top + 22. The title is centred at top + 13, the strip's middle ((4 + 22) / 2 = 13).
void DrawPanel(Bitmap& page, Rect r, std::string_view title) {
  FillRoundRect(page, r, 6, kPanelBorder);
  FillRoundRect(page, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 5, kPanelColour);
  FillRect(page, {r.left + 2, r.top + 4, r.right - 2, r.top + 22}, kPanelBorder);
  DrawTextCentred(page, (r.left + r.right) / 2, r.top + 13, title,
                  TextStyle{kWhite, 1, 1, true, 2});
}

void DrawMessage(Bitmap& page, Rect panel, int dy, std::string_view text) {
  DrawTextCentred(page, (panel.left + panel.right) / 2, panel.top + dy, text,
                  TextStyle{kPanelText, 1, 1, false, 1});
}

void DrawLabelButton(const PracticeGame& game, Bitmap& page, Rect r, COLORREF colour,
                     std::string_view label, const TextStyle& style) {
  // Hovered is asked about the same rectangle that is filled. So the lighter face appears exactly
  // when the pointer rests on the drawn button.
  DrawButton(page, r, Hovered(game, r) ? Lighter(colour) : colour, 5);
  DrawCaption(page, r, label, style);
}

void DrawWoodenButton(const PracticeGame& game, Bitmap& page, Rect r) {
  const bool hover = Hovered(game, r);
  FillRoundRect(page, r, 4, kWoodEdge);
  const Rect inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  for (int y = inner.top; y <= inner.bottom; ++y) {
    // Row fraction (y - top) / (bottom - top): the top inner row is kWoodLight and the bottom one
    // kWoodDark.
    COLORREF c = MixColour(kWoodLight, kWoodDark, y - inner.top, inner.bottom - inner.top);
    // Rows at offset 2, 7, 12 and so on are pulled a third toward the edge colour.
    if ((y - inner.top) % 5 == 2) c = MixColour(c, kWoodEdge, 1, 3);  // grain
    if (hover) c = Lighter(c);
    for (int x = inner.left; x <= inner.right; ++x) {
      // Round the inner corners the same way as the edge.
      const bool corner = (x - inner.left < 2 || inner.right - x < 2) &&
                          (y - inner.top < 2 || inner.bottom - y < 2) &&
                          (x - inner.left) + (y - inner.top) < 2;
      if (!corner) page.SetPixel(x, y, c);
    }
  }
  // A knot in the grain, left of the label.
  FillEllipse(page, r.left + 7, r.top + 19, 3, 1, hover ? Lighter(kWoodEdge) : kWoodEdge);
  DrawCaption(page, r, "CANCEL", TextStyle{kWoodText, 1, 1, true, 1});
}

void DrawStripedButton(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  const Rect r = AtBoard(kStripedButtonRel);
  const bool hover = Hovered(game, r);
  FillRoundRect(page, r, 4, hover ? Lighter(kStripedBody) : kStripedBody);
  DrawTextCentred(page, CentreOf(r).x, r.top + 7, "SKIP", TextStyle{kWhite, 1, 1, true, 2});
  const Rect band = AtBoard(kStripedBandRel);
  const COLORREF a = hover ? Rgb(0xFF, 0xFF, 0xE0) : Rgb(0xF0, 0xF8, 0xFF);
  const COLORREF b = hover ? Rgb(0x60, 0xC8, 0x70) : Rgb(0x50, 0xA8, 0xE0);
  // Worked numbers: nowMs 0 gives phase 0, nowMs 130 gives 130 / 60 = 2. The phase cycles through
  // 8 steps, two stripe widths, so the pattern repeats every 480 ms.
  const int phase = static_cast<int>((nowMs / 60) % 8);  // the stripes run to the left
  // Stripes are diagonal bands 4 pixels wide, alternating a and b. At dx = dy = 0 the pixel is a
  // for phase 0 and b for phase 4.
  for (int y = band.top; y <= band.bottom; ++y)
    for (int x = band.left; x <= band.right; ++x)
      page.SetPixel(x, y, ((x - band.left + y - band.top + phase) / 4) % 2 == 0 ? a : b);
}

}  // namespace

void DrawDialog(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page) {
  // Dims before the switch, so even kNone leaves the board dimmed.
  DimRect(page, kDimArea, 2, 5);
  switch (game.GetDialog()) {
    case Dialog::kOk: {
      const Rect panel = AtBoard(kOkDialogRel);
      DrawPanel(page, panel, "WELL DONE!");
      DrawMessage(page, panel, 48, "A LUCKY PAIR EARNS A BONUS.");
      DrawMessage(page, panel, 64, "PRESS THE BUTTON TO GO ON.");
      // Variant 0 draws the large button with doubled text. Any other variant draws the small one,
      // with OkButtonRect giving the matching rectangle.
      const bool large = game.DialogVariant() == 0;
      DrawLabelButton(game, page, OkButtonRect(game.DialogVariant()), kOkGreen, "OK",
                      large ? TextStyle{kWhite, 2, 2, true, 2} : TextStyle{kWhite, 1, 1, true, 1});
      break;
    }
    case Dialog::kTwoButton: {
      const Rect panel = AtBoard(kTwoButtonDialogRel);
      DrawPanel(page, panel, "BONUS ROUND");
      DrawMessage(page, panel, 48, "PLAY FOR 50 POINTS?");
      DrawMessage(page, panel, 64, "IT TAKES ONE MINUTE.");
      DrawLabelButton(game, page, AtBoard(kButton123Rel), kPlayBlue, "PLAY",
                      TextStyle{kWhite, 1, 1, true, 1});
      DrawLabelButton(game, page, AtBoard(kButton124Rel), kLaterRed, "LATER",
                      TextStyle{kWhite, 1, 1, true, 1});
      break;
    }
    case Dialog::kCollect: {
      const Rect panel = AtBoard(kDialog126Rel);
      DrawPanel(page, panel, "TIME BONUS");
      DrawMessage(page, panel, 44, "YOUR DAILY TIME BONUS");
      DrawMessage(page, panel, 60, "IS READY TO TAKE.");
      DrawLabelButton(game, page, AtBoard(kButton126Rel), kCollectPurple, "COLLECT",
                      TextStyle{kWhite, 1, 1, true, 1});
      break;
    }
    case Dialog::kCancel: {
      const Rect panel = AtBoard(kCancelDialogRel);
      DrawPanel(page, panel, "MULTIPLAYER");
      DrawMessage(page, panel, 40, "WAITING FOR AN OPPONENT...");
      DrawWoodenButton(game, page, AtBoard(kWoodenButtonRel));
      break;
    }
    case Dialog::kStriped: {
      const Rect panel = AtBoard(kStripedDialogRel);
      DrawPanel(page, panel, "BONUS LOADING");
      DrawMessage(page, panel, 40, "PLEASE WAIT");
      DrawStripedButton(game, nowMs, page);
      break;
    }
    case Dialog::kNone:
      break;
  }
}

// The play-again rectangles here must match the ones HoverButton and the reference cuts use, or
// hover cuts lose their look.
void DrawEndOfGame(const PracticeGame& game, Bitmap& page) {
  DimRect(page, kDimArea, 2, 5);
  const Rect panel = AtBoard(kEndPanelRel);
  FillRect(page, panel, kEndPanel);
  FrameRect(page, panel, 2, kGold);
  const TextStyle info{Rgb(0x9C, 0xC4, 0xF0), 1, 1, false, 1};
  const TextStyle title{kGold, 2, 2, true, 2};
  // Panel text is centred 60 pixels right of the panel's middle.
  const int titleX = (panel.left + panel.right) / 2 + 60;
  DrawTextCentred(page, titleX, panel.top + 38, game.Won() ? "BOARD CLEARED!" : "NO MORE MOVES",
                  title);
  DrawTextCentred(
      page, titleX, panel.top + 70,
      "GAMES " + std::to_string(game.GamesFinished()) + "   WON " + std::to_string(game.GamesWon()),
      info);
  // Worked example: 125 s gives "2:05" (2 minutes, 5 seconds padded with a 0); 70 s gives "1:10".
  const std::uint32_t seconds = game.ElapsedMs(0) / 1000;
  const std::string clock = std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                            std::to_string(seconds % 60);
  DrawTextCentred(page, titleX, panel.top + 86,
                  "PAIRS " + std::to_string(game.PairsRemoved()) + "   TIME " + clock, info);
  // The form comes from the game. CutGameOptions maps kLabel to 0 and kBar to 1 when the game is
  // created.
  if (game.GetEndForm() == EndForm::kBar) {
    // The score in white on black, the play-again button as a bar with a marker below.
    DrawText(page, AtBoard(kScoreBoxRel).left, AtBoard(kScoreBoxRel).top - 11, "FINAL SCORE",
             TextStyle{kGold, 1, 1, true, 1});
    FillRect(page, AtBoard(kScoreBoxRel), kScoreBackColour);
    // The digits are placed from the board origin by their own offsets, not from the score box's
    // corner.
    DrawNumber(page, kBoardOriginX + kScoreDigitsDx, kBoardOriginY + kScoreDigitsDy,
               static_cast<std::uint32_t>(game.Score()), kFontScore, game.ScoreFontSet(),
               kScoreTextColour);
    const Rect button = AtBoard(kPlayAgainBarButtonRel);
    const bool hover = Hovered(game, button);
    FillRect(page, button, hover ? Rgb(0xFF, 0xF6, 0xC8) : kBarButtonFace);
    FrameRect(page, button, 1, Rgb(0xC0, 0x90, 0x30));
    const Rect bar = AtBoard(kPlayAgainBarRel);
    // Hover swaps in a brighter yellow and orange pair, so hover and plain bar cuts differ.
    FillGradientV(page, bar, hover ? Rgb(0xFF, 0xE8, 0x50) : kBarYellow,
                  hover ? Rgb(0xFF, 0xB4, 0x30) : kBarOrange);
    const int cx = kBoardOriginX + kBarCentreDx;
    const int cy = kBoardOriginY + kBarCentreDy;
    DrawText(page, cx + 45, cy - 7, "PLAY AGAIN", TextStyle{kBarTextColour, 1, 2, true, 1});
    const Rect m = AtBoard(kPlayAgainMarkerRel);
    // A downward triangle: its flat side spans m.left to m.right on m.top, and its tip is the
    // bottom middle.
    FillTriangle(page, {m.left, m.top}, {m.right, m.top}, {(m.left + m.right) / 2, m.bottom},
                 kMarkerOrange);
  } else {
    // Older look: no score on the panel (the header keeps it), a labelled button.
    DrawText(page, AtBoard(kScoreBoxRel).left, AtBoard(kScoreBoxRel).top + 12, "GAME OVER",
             TextStyle{kGold, 1, 1, true, 2});
    const Rect button = AtBoard(kPlayAgainLabelButtonRel);
    DrawButton(page, button, Hovered(game, button) ? Lighter(kPlayAgainTeal) : kPlayAgainTeal, 5);
    DrawCaption(page, button, "PLAY AGAIN", TextStyle{kWhite, 1, 1, true, 1});
  }
  // Checked after either form, so both end screens show the plaque on a win.
  if (game.Won()) {
    const Rect plaque = AtBoard(kWinPlaqueRel);
    FillRoundRect(page, plaque, 3, kWinGreen);
    const Point c = CentreOf(plaque);
    FillRing(page, c.x, c.y, 3, 7, kWinRing);
  }
}

}  // namespace qm::practice

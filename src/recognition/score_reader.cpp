// The final score on the end-of-game screen, read with the text reader from the last
// snapshot of the game window.
#include "desktop/game_screen.h"
#include "recognition/indicators.h"

namespace qm {

namespace {

constexpr int kScoreFont = 2001;
constexpr int kFallbackScoreFont = 2003;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kDarkDigits = 0x000101;
constexpr COLORREF kGreyGround = 0x969696;

}  // namespace

std::int32_t GameScreen::ReadScore() {
  const std::int32_t x = originX;
  const std::int32_t y = originY;
  textRecog.SetTarget(gameWindow, kScoreFont);
  std::int32_t score = TextRecog::ParseNumber(
      textRecog.ReadText({x - 442, y + 39, x - 330, y + 60}, kWhite, kBlack, 25, 1, true));
  // Where the end-of-game dialog shows its play-again label, the score is drawn elsewhere, dark
  // on grey.
  if (score == 0 && ScoreFallbackFlag) {
    textRecog.SetTarget(gameWindow, kFallbackScoreFont);
    score = TextRecog::ParseNumber(textRecog.ReadText({x - 410, y - 15, x - 323, y + 8},
                                                      kDarkDigits, kGreyGround, 25, 1, true));
  }
  return score;
}

}  // namespace qm

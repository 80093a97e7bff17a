// Screen-state detection: one recognition step from the located game to the finished board
// state, with the buttons, dialogs and indicators found by their reference pictures.
#include <initializer_list>

#include "desktop/game_screen.h"
#include "desktop/locator_state.h"
#include "desktop/mouse_input.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/colour.h"
#include "imaging/search.h"
#include "recognition/indicators.h"
#include "recognition/tile_geometry.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm {

namespace {

// One search of a check: the pictures in order under one tolerance, exactly or with a share
// of mismatching pixels. Leaves ColorTolerance at its default.
struct Search {
  std::initializer_list<int> ids;
  int tolerance;
  int fuzzyPercent;  // 0: exact
};

// The index (into ids) of the first picture found in region, its centre in hit; -1 when none.
int FindFirst(WindowId window, const Search& search, Rect region, Point& hit) {
  ColorTolerance = search.tolerance;
  int index = 0;
  int found = -1;
  for (const int id : search.ids) {
    const bool ok = search.fuzzyPercent == 0
                        ? FindResourceBitmap(window, id, hit, region)
                        : FindResourceBitmapFuzzy(window, id, hit, region, search.fuzzyPercent);
    if (ok) {
      found = index;
      break;
    }
    ++index;
  }
  ColorTolerance = kDefaultColorTolerance;
  return found;
}

constexpr Rect AroundCentre(Point c, int left, int top, int right, int bottom) {
  return {c.x - left, c.y - top, c.x + right, c.y + bottom};
}

}  // namespace

BoardState GameScreen::ReadScreenState() {
  Platform& platform = CurrentPlatform();
  // The locator and the recognition below ask about the button; the system is asked once.
  const ButtonStateOncePerStep oneButtonRead;
  if (!LocateGameArea()) {
    const std::uint32_t now = platform.GetTickCount();
    specialAreasTick = now;
    lastClickTick = now;
    return FreshBoardState();
  }
  if (IsMouseButtonDown(kPrimaryButton)) return lastScreenState;

  BoardState state = FreshBoardState();
  const std::int32_t x = originX;
  const std::int32_t y = originY;
  auto& regions = clickRegions;
  const WindowId window = gameWindow;

  // Searches in the position's own entry; a hit moves the entry onto the element.
  auto tracked = [&](int position, const Search& search) {
    Point hit;
    if (FindFirst(window, search, regions[position], hit) < 0) return;
    regions[position] = AroundCentre(hit, 5, 5, 5, 5);
    state[position] = kElementPresent;
  };
  // Searches in the position's own entry, which stays.
  auto inPlace = [&](int position, const Search& search) {
    Point hit;
    if (FindFirst(window, search, regions[position], hit) >= 0) state[position] = kElementPresent;
  };
  // Searches in a fixed rectangle; returns which picture was found.
  auto fixed = [&](int position, const Search& search, Rect where) {
    Point hit;
    const int index = FindFirst(window, search, where, hit);
    if (index >= 0) state[position] = kElementPresent;
    return index;
  };

  if (fasterRanks) {
    MoveOwnWindowClear(mainWindowHandle, gameWindow, WinRect{x + 57, y + 349, x + 176, y + 389},
                       1);
  }
  ScoreFallbackFlag = false;

  if (screenKind == kScreenHomeIconRemembered) {
    Point hit;
    if (FindFirst(window, {{987, 986}, 55, 20}, regions[131], hit) >= 0) {
      regions[131] = AroundCentre(hit, 70, 15, 70, 15);
      state[131] = kElementPresent;
    }
    const int index = FindFirst(window, {{991, 992, 989, 990}, 55, 20}, regions[132], hit);
    if (index >= 0) {
      regions[132] = index < 2 ? AroundCentre(hit, 90, 15, 50, 15)
                               : AroundCentre(hit, 70, 15, 70, 15);
      state[132] = kElementPresent;
    }
  }

  if (screenKind == kScreenPrimaryAnchor) {
    inPlace(141, {{270, 271}, 25, 10});
    inPlace(133, {{268, 269}, 25, 10});
    inPlace(134, {{266, 267}, 25, 10});
    inPlace(137, {{260, 261}, 25, 10});
    inPlace(135, {{264, 265}, 25, 10});
    // The green play-again bar is clicked in entry 136 as laid out and searched in it widened
    // by two pixels.
    regions[121] = regions[136];
    const Rect bar = regions[136];
    regions[136] = {bar.left - 2, bar.top - 2, bar.right + 2, bar.bottom + 2};
    Point hit;
    if (FindFirst(window, {{262, 263}, 55, 10}, regions[136], hit) >= 0)
      state[121] = kElementPresent;
  } else {
    if (!autoPlayActive) {
      const std::uint32_t now = platform.GetTickCount();
      specialAreasTick = now;
      lastClickTick = now;
    }
    const std::string cells = ReadTiles();
    for (std::size_t i = 0; i < cells.size() && i < kCellCount; ++i) state[i] = cells[i];
    if (!candidateCells.empty()) {
      // A tile is selected: the solver will click an empty cell to cancel the selection.
      candidateCells.clear();
      for (int i = 0; i < static_cast<int>(kCellCount); ++i) {
        if (state[i] == kEmptyCell) candidateCells.push_back(i);
      }
    }

    inPlace(147, {{272}, 55, 20});
    if (state[147] == kElementPresent) winFlag = true;
    tracked(120, {{227, 228, 229, 231, 233, 232, 190, 191, 209, 210}, 5, 0});

    // The play-again button: its label in the end-of-game dialog, or an orange bar with dark
    // text to its right and an orange mark above or below.
    const Rect playAgainLabel{x - 127, y + 329, x - 15, y + 349};
    Point hit;
    if (FindFirst(window, {{166, 167}, 40, 0}, playAgainLabel, hit) >= 0) {
      ScoreFallbackFlag = true;
      state[121] = kElementPresent;
    } else {
      auto markerTest = [&](Point c) {
        const Rect text{c.x + 35, c.y - 8, c.x + 140, c.y + 10};
        const bool dark = CountColorPixelsInWindow(window, Rgb(0x21, 0x21, 0x21), text, 5) >= 50 ||
                          CountColorPixelsInWindow(window, Rgb(0, 0, 0), text, 5) >= 50;
        if (!dark) return false;
        const COLORREF orange = Rgb(0xFF, 0x96, 0x00);
        return CountColorPixelsInWindow(window, orange, {c.x + 20, c.y + 12, c.x + 30, c.y + 28},
                                        35) >= 10 ||
               CountColorPixelsInWindow(window, orange, {c.x + 20, c.y - 23, c.x + 30, c.y - 7},
                                        35) >= 10;
      };
      const Search bars{{998, 997, 996}, 35, 0};
      bool found = false;
      if (FindFirst(window, bars, {x - 82, y - 66, x + 216, y + 86}, hit) >= 0 && markerTest(hit)) {
        found = true;
      } else if (FindFirst(window, bars, {x - 326, y + 107, x - 13, y + 354}, hit) >= 0 &&
                 markerTest(hit)) {
        found = true;
      }
      if (found) {
        regions[121] = {hit.x + 30, hit.y - 12, hit.x + 152, hit.y + 15};
        state[121] = kElementPresent;
      }
    }

    // 122 is reserved: never set.
    if (FindFirst(window, {{234, 235}, 25, 0}, regions[123], hit) >= 0 ||
        FindFirst(window, {{163, 162}, 5, 0}, regions[123], hit) >= 0) {
      regions[123] = AroundCentre(hit, 5, 5, 5, 5);
      state[123] = kElementPresent;
    }
    tracked(124, {{236, 237, 165, 164}, 5, 0});
    fixed(125, {{201}, 35, 10}, {x + 76, y + 505, x + 116, y + 536});
    const Rect button126{x - 127, y + 329, x - 15, y + 349};
    if (fixed(126, {{200, 199, 242, 258}, 5, 0}, button126) >= 2) regions[126] = button126;
    if (fasterRanks) {
      // The wooden button that entry 140 tracks stands in for the cancel button.
      if (FindFirst(window, {{251, 252}, 25, 0}, regions[140], hit) >= 0)
        state[127] = kElementPresent;
      regions[127] = regions[140];
    } else {
      tracked(127, {{202, 203, 239, 240}, 5, 0});
    }
    fixed(128, {{205}, 35, 10}, {x + 12, y + 498, x + 49, y + 531});
    fixed(129, {{204}, 35, 10}, {x + 74, y + 498, x + 120, y + 534});
    inPlace(139, {{253, 254}, 25, 0});
    if (fasterRanks || stuckFlag) inPlace(145, {{247, 248}, 35, 0});

    overlayFlag = false;
    for (const int p : {120, 121, 122, 123, 124, 126}) {
      if (state[p] == kElementPresent) overlayFlag = true;
    }

    const Rect boardRect = BoardRegion(x, y);
    // Captured into the picture kept from the last step, which is replaced only on success.
    if (CaptureRect(window, boardRect, boardPicture)) boardPictureRect = boardRect;
  }

  if (screenKind != kScreenSecondaryAnchor) {
    stuckFlag = false;
    const std::uint32_t now = platform.GetTickCount();
    specialAreasTick = now;
    lastClickTick = now;
  }
  lastScreenState = state;
  return state;
}

}  // namespace qm

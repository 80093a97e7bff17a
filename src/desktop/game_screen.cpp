// Locating and tracking the game area: the game window, the anchor search cycle and lock,
// the click regions and the browser adjustments (zoom reset, page-area size).
#include "desktop/game_screen.h"

#include <algorithm>

#include "desktop/locator_state.h"
#include "desktop/mouse_input.h"
#include "desktop/window_discovery.h"
#include "imaging/capture.h"
#include "imaging/search.h"
#include "state/app.h"
#include "state/recognition.h"

namespace qm {

// These globals persist between LocateGameArea calls and are shared by every GameScreen.
// ResetLocatorState puts each one back to its start value.
bool areaLocked = false;
int screenKind = kScreenNever;
int sweepStep = 0;
Point anchorPos;
Point homeIconPos;
bool homeIconSeen = false;
WindowId resizedWindow = kNoWindow;
bool zoomResetPending = false;
std::uint32_t zoomResetTick = 0;
WindowId lastGameWindow = kNoWindow;
WinRect lastWindowRect;

void ResetLocatorState() {
  areaLocked = false;
  screenKind = kScreenNever;
  sweepStep = 0;
  anchorPos = {};
  homeIconPos = {};
  homeIconSeen = false;
  resizedWindow = kNoWindow;
  zoomResetPending = false;
  zoomResetTick = 0;
  lastGameWindow = kNoWindow;
  lastWindowRect = {};
}

namespace {

// Resource bitmap ids passed to FindResourceBitmapFuzzy: two anchors and the home icon.
constexpr int kPrimaryAnchorId = 259;
constexpr int kSecondaryAnchorId = 157;
constexpr int kHomeIconId = 988;
// The zoom reset waits this long after a new game window first appears, and it is sent only while
// that window is in the foreground.
constexpr std::uint32_t kZoomResetDelayMs = 3000;
constexpr int kPageWidth = 848;
constexpr int kPageHeight = 600;
// Once locked, the anchor is searched only in a 50x50 square centred on where it was last found.
constexpr int kLockedHalfSide = 25;

bool Holds(const std::string& text, const char* fragment) {
  return text.find(fragment) != std::string::npos;
}

// Ctrl+0, the browsers' key for the default page zoom, as four separate key events.
void SendZoomReset() {
  Platform& platform = CurrentPlatform();
  const InputRecord keys[] = {KeyRecord(kVkControl), KeyRecord(kVk0),
                              KeyRecord(kVk0, kKeyEventKeyUp),
                              KeyRecord(kVkControl, kKeyEventKeyUp)};
  // Each key event is sent in its own SendInput call, in press-then-release order.
  for (const InputRecord& key : keys) platform.SendInput(&key, 1);
}

void ResizeWindow(WindowId window, int width, int height) {
  CurrentPlatform().SetWindowPos(window, kHwndTop, 0, 0, width, height,
                                 kSwpNoMove | kSwpNoZOrder | kSwpNoOwnerZOrder);
}

// Sizes a Chromium window so that its page area measures 848 x 600. A page area of the wrong
// height is first set to 600 high and 843 wide; the next call corrects the width.
void ResizePageArea(WindowId window) {
  Platform& platform = CurrentPlatform();
  const WindowId page =
      FindChildWindowByClass(window, {"Chrome_RenderWidgetHostHWND"}, {}, false);
  if (page == kNoWindow) return;
  // resizedWindow is recorded as soon as a page child exists, even if reading the rectangles fails
  // below. LocateGameArea later treats it as the cue to fall back to the home icon position.
  resizedWindow = window;
  WinRect pageRect;
  WinRect windowRect;
  if (!platform.GetWindowRect(page, pageRect) || !platform.GetWindowRect(window, windowRect)) {
    return;
  }
  // Worked example: a window 1000 wide by 700 high with a page 980 by 560 gets newWidth = 20 + 848
  // = 868. Because the height is wrong, the window goes to 863 by 740. On the next call the page
  // is 843 wide, below 848, so the window width becomes 868.
  const int newWidth = (windowRect.Width() - pageRect.Width()) + kPageWidth;
  if (pageRect.Height() != kPageHeight) {
    ResizeWindow(window, newWidth - 5, (windowRect.Height() - pageRect.Height()) + kPageHeight);
  } else if (pageRect.Width() > kPageWidth) {
    ResizeWindow(window, newWidth - 5, windowRect.Height());
  } else if (pageRect.Width() < kPageWidth) {
    ResizeWindow(window, newWidth, windowRect.Height());
  }
}

}  // namespace

// Regions are built from the current origin here and rebuilt every time LocateGameArea sets a new
// origin.
GameScreen::GameScreen() { BuildClickRegions(); }

GameScreen::~GameScreen() = default;

bool GameScreen::FindGameWindow() { return qm::FindGameWindow(gameWindow, originX, originY); }

bool GameScreen::IsGameFound() const { return gameWindow != kNoWindow; }

// An origin of 0 on either axis is the "not located" mark that LocateGameArea writes when it
// fails.
bool GameScreen::IsLocated() const {
  return gameWindow != kNoWindow && originX != 0 && originY != 0;
}

bool GameScreen::IsGameInFront() const {
  return IsLocated() && CurrentPlatform().GetForegroundWindow() == gameWindow;
}

void GameScreen::BringGameToFront() const { CurrentPlatform().SetForegroundWindow(gameWindow); }

Point GameScreen::GetOrigin() const { return {originX, originY}; }

void GameScreen::BuildClickRegions() {
  const std::int32_t x = originX;
  const std::int32_t y = originY;
  // Cells 0 to 119 form an 8x15 grid of 10x10 boxes at a pitch of 47 across and 52 down. For r=1,
  // c=2 the box is {x-397, y+94, x-387, y+104}.
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 15; ++c) {
      clickRegions[15 * r + c] = {x - 491 + 47 * c, y + 42 + 52 * r, x - 481 + 47 * c,
                                  y + 52 + 52 * r};
    }
  }
  // The remaining indices are fixed boxes offset from the origin; several of them lie left of it
  // or above it.
  clickRegions[120] = {x - 388, y + 50, x - 96, y + 265};
  clickRegions[121] = {x - 80, y + 334, x - 70, y + 344};
  clickRegions[122] = {x - 295, y + 176, x - 285, y + 186};
  clickRegions[123] = {x - 442, y + 165, x - 350, y + 214};
  clickRegions[124] = {x - 343, y + 163, x - 236, y + 214};
  clickRegions[126] = {x - 80, y + 334, x - 70, y + 344};
  clickRegions[127] = {x - 405, y + 149, x - 178, y + 202};
  clickRegions[128] = {x + 12, y + 498, x + 49, y + 531};
  clickRegions[129] = {x + 74, y + 498, x + 120, y + 534};
  clickRegions[131] = {x - 553, y + 290, x - 235, y + 511};
  clickRegions[132] = {x - 609, y - 60, x - 183, y + 183};
  clickRegions[133] = {x + 61, y + 294, x + 200, y + 352};
  clickRegions[134] = {x - 17, y + 294, x + 118, y + 350};
  clickRegions[135] = {x + 155, y + 282, x + 280, y + 330};
  clickRegions[136] = {x + 59, y + 355, x + 196, y + 410};
  clickRegions[137] = {x + 58, y + 277, x + 195, y + 333};
  clickRegions[138] = {x - 136, y + 368, x - 14, y + 397};
  clickRegions[139] = {x - 327, y + 141, x - 214, y + 163};
  clickRegions[140] = {x - 389, y + 168, x - 313, y + 194};
  clickRegions[141] = {x + 155, y + 275, x + 281, y + 330};
  clickRegions[144] = {x - 214, y + 180, x - 141, y + 205};
  clickRegions[145] = {x - 354, y + 522, x - 252, y + 563};
  clickRegions[147] = {x - 449, y + 484, x - 409, y + 514};
}

bool GameScreen::LocateGameArea() {
  Platform& platform = CurrentPlatform();
  // While the user holds the button nothing is searched or sent: the result stands as it was.
  if (IsMouseButtonDown(kPrimaryButton)) return areaLocked;

  WinRect windowRect;
  // Without a window everything that depends on it is cleared, so the next window found starts a
  // fresh search.
  if (!FindGameWindow() || !platform.GetWindowRect(gameWindow, windowRect)) {
    resizedWindow = kNoWindow;
    homeIconSeen = false;
    originX = 0;
    originY = 0;
    areaLocked = false;
    return false;
  }
  const std::uint32_t now = platform.GetTickCount();

  // A window that only moves keeps the lock (window coordinates do not change); one that
  // changes size loses it.
  if (windowRect.Width() != lastWindowRect.Width() ||
      windowRect.Height() != lastWindowRect.Height()) {
    areaLocked = false;
  }
  lastWindowRect = windowRect;

  // A different game window drops the lock and the special areas, and schedules a zoom reset timed
  // from now.
  if (gameWindow != lastGameWindow) {
    resizedWindow = kNoWindow;
    homeIconSeen = false;
    areaLocked = false;
    specialAreas.clear();
    zoomResetPending = true;
    zoomResetTick = now;
  }

  // At most one browser adjustment per call, and never while auto-play may be clicking.
  if (zoomResetPending && platform.GetForegroundWindow() == gameWindow &&
      now - zoomResetTick >= kZoomResetDelayMs && !autoPlayActive) {
    zoomResetPending = false;
    const std::string name = ReadClassName(gameWindow);
    if (Holds(name, "IEFrame") || Holds(name, "Chrome_WidgetWin_1") ||
        Holds(name, "MozillaWindowClass")) {
      SendZoomReset();
    }
  } else if (homeIconSeen && platform.IsWindow(gameWindow) && !autoPlayActive &&
             Holds(ReadClassName(gameWindow), "Chrome_WidgetWin_1")) {
    ResizePageArea(gameWindow);
  }

  lastGameWindow = gameWindow;

  // While unlocked, sweepStep cycles from 1 to 6, so anchors are searched on one call in six, when
  // the step is 2. Once locked, it is set to 7; on the next call it wraps to 1 and is set back to
  // 7, so anchors are searched on every locked call.
  sweepStep += 1;
  if (sweepStep >= 7) sweepStep = 1;

  // The browser adjustment may have just resized the window: the regions below are placed
  // in the window as the snapshot will show it.
  platform.GetWindowRect(gameWindow, windowRect);
  const int w = windowRect.Width();
  const int h = windowRect.Height();
  Rect anchorRegion;
  if (areaLocked && screenKind != kScreenHomeIconSeen &&
      screenKind != kScreenHomeIconRemembered) {
    sweepStep = 7;
    anchorRegion = {anchorPos.x - kLockedHalfSide, anchorPos.y - kLockedHalfSide,
                    anchorPos.x + kLockedHalfSide, anchorPos.y + kLockedHalfSide};
  } else {
    // When unlocked, or when the lock came from the home icon, the search covers the top-right
    // quarter: for a 1000x800 window that is {500,0,1000,400}.
    anchorRegion = {w / 2, 0, w, h / 2};
  }
  const bool searchAnchors = sweepStep == 2 || sweepStep == 7;

  SnapshotWindow(gameWindow, WindowSnapshot);

  // ColorTolerance is a global that is changed around each search: 45 for the home icon, 25 for
  // the primary anchor, 45 for the secondary anchor. Every exit after this point leaves it at
  // kDefaultColorTolerance.
  ColorTolerance = 45;
  // The home icon is searched on every call, whatever the sweep step, in a strip 60 pixels wide at
  // the right edge, from y 70 to 375.
  homeIconSeen = FindResourceBitmapFuzzy(gameWindow, kHomeIconId, homeIconPos,
                                         Rect{w - 60, 70, w, 375}, 15);
  ColorTolerance = 25;

  if (searchAnchors &&
      FindResourceBitmapFuzzy(gameWindow, kPrimaryAnchorId, anchorPos, anchorRegion, 10)) {
    // The origin is offset from the primary anchor: an anchor at (900,40) gives an origin of
    // (589,48).
    originX = anchorPos.x - 311;
    originY = anchorPos.y + 8;
    BuildClickRegions();
    areaLocked = true;
    screenKind = kScreenPrimaryAnchor;
    ColorTolerance = kDefaultColorTolerance;
    return true;
  }

  ColorTolerance = 45;
  if (searchAnchors &&
      FindResourceBitmapFuzzy(gameWindow, kSecondaryAnchorId, anchorPos, anchorRegion, 10)) {
    originX = anchorPos.x;
    originY = anchorPos.y;
    BuildClickRegions();
    areaLocked = true;
    screenKind = kScreenSecondaryAnchor;
    ColorTolerance = kDefaultColorTolerance;
    return true;
  }

  ColorTolerance = kDefaultColorTolerance;
  // This fallback applies only after a page resize whose window still exists. The origin is then
  // the home icon position, either the one seen now or the one kept from an earlier call.
  if (platform.IsWindow(resizedWindow)) {
    originX = homeIconPos.x;
    originY = homeIconPos.y;
    BuildClickRegions();
    areaLocked = true;
    screenKind = homeIconSeen ? kScreenHomeIconSeen : kScreenHomeIconRemembered;
    return true;
  }

  originX = 0;
  originY = 0;
  areaLocked = false;
  return false;
}

// rect is in the game window's coordinates and is moved onto the screen by the game window's
// top-left. Only when the own window overlaps that area is it moved flush against one side: 0
// left, 1 above, 2 right, 3 below. The result is true only when a move was made.
bool MoveOwnWindowClear(WindowId ownWindow, WindowId gameWindow, WinRect rect, int side) {
  Platform& platform = CurrentPlatform();
  WinRect gameRect;
  WinRect ownRect;
  if (side < 0 || side > 3) return false;
  if (!platform.GetWindowRect(gameWindow, gameRect) ||
      !platform.GetWindowRect(ownWindow, ownRect)) {
    return false;
  }
  const WinRect screen{rect.left + gameRect.left, rect.top + gameRect.top,
                       rect.right + gameRect.left, rect.bottom + gameRect.top};
  // The comparisons are strict, so windows that only touch at an edge do not count as overlapping.
  const bool overlap =
      std::max(screen.left, ownRect.left) < std::min(screen.right, ownRect.right) &&
      std::max(screen.top, ownRect.top) < std::min(screen.bottom, ownRect.bottom);
  if (!overlap) return false;
  int x = ownRect.left;
  int y = ownRect.top;
  switch (side) {
    // Worked example: with the area at screen left 110 and an own window 300 wide, side 0 puts the
    // window at x = -190.
    case 0: x = screen.left - ownRect.Width(); break;
    case 1: y = screen.top - ownRect.Height(); break;
    case 2: x = screen.right; break;
    default: y = screen.bottom; break;
  }
  platform.MoveWindow(ownWindow, x, y, ownRect.Width(), ownRect.Height(), true);
  return true;
}

}  // namespace qm

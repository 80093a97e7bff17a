// Every position, size and colour of the practice game that the assistant's recognition reads.
//
// Coordinates are page pixels of the game at 100% zoom (the page is 848 x 600), top-left at
// (0, 0). Rectangles are inclusive on all four sides (qm::Rect). Most positions are offsets
// from one of three origins, exactly as the assistant places them:
//   - the board origin: centre of the header emblem on every board screen (board, dialogs,
//     end of game); the locator finds it by the bright emblem picture 157;
//   - the lobby origin: 311 pixels left of and 8 below the centre of the lobby's dark emblem
//     (picture 259);
//   - the home-icon origin: centre of the home icon at the page's right edge (picture 988),
//     which the pause screen's buttons are placed from.
// Page coordinates become window coordinates by adding the page area's top-left corner inside
// the browser window (kPageLeft, kPageTop at the page size the locator sets).
#pragma once

#include <array>
#include <cstdint>

#include "imaging/bitmap.h"

namespace qm::practice {

// A rectangle given relative to an origin, and its page position.
constexpr Rect Offset(Rect rel, int originX, int originY) {
  return {rel.left + originX, rel.top + originY, rel.right + originX, rel.bottom + originY};
}
constexpr Point CentreOf(Rect r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---------------------------------------------------------------------------------------------
// Page and browser window. Read by the window model (chrome, page child, zoom) and by the
// locator's page-area resize, which wants a page area of exactly 848 x 600.
constexpr int kPageWidth = 848;
constexpr int kPageHeight = 600;
// Browser frame around the page area: a one-pixel border, then the tab strip and the toolbar.
constexpr int kWindowBorder = 1;
constexpr int kTabStripHeight = 34;
constexpr int kToolbarHeight = 40;
constexpr int kPageLeft = kWindowBorder;                                    // window x of page x 0
constexpr int kPageTop = kWindowBorder + kTabStripHeight + kToolbarHeight;  // window y of page y 0
// Window size that gives the 848 x 600 page area.
constexpr int kWindowWidth = kPageWidth + 2 * kWindowBorder;
constexpr int kWindowHeight = kPageTop + kPageHeight + kWindowBorder;

// ---------------------------------------------------------------------------------------------
// Board origin and the header emblem. The locator's secondary anchor (157, 19 x 19, full
// brightness) is the emblem's centre piece; the origin is that piece's centre. It must lie in
// the top-right quarter of the window.
constexpr int kBoardOriginX = 530;
constexpr int kBoardOriginY = 32;
constexpr int kEmblemRadius = 12;  // the emblem is drawn in a 25 x 25 box around its centre
constexpr Rect kAnchorPieceRel = {-9, -9, 9, 9};  // 19 x 19 around the emblem centre

// Lobby: the dark emblem (primary anchor 259) lies at lobby origin + (311, -8).
constexpr int kLobbyAnchorDx = 311;
constexpr int kLobbyAnchorDy = -8;
constexpr int kLobbyEmblemX = 790;  // page position of the dark emblem's centre
constexpr int kLobbyEmblemY = 30;
constexpr int kLobbyOriginX = kLobbyEmblemX - kLobbyAnchorDx;  // 479
constexpr int kLobbyOriginY = kLobbyEmblemY - kLobbyAnchorDy;  // 38
// A rectangle given relative to the board or the lobby origin, in page coordinates.
constexpr Rect AtBoard(Rect rel) {
  return Offset(rel, kBoardOriginX, kBoardOriginY);
}
constexpr Rect AtLobby(Rect rel) {
  return Offset(rel, kLobbyOriginX, kLobbyOriginY);
}

// Darkening of the emblem on the lobby: each channel times kDarkNum / kDarkDen.
constexpr int kLobbyEmblemDarkNum = 11;
constexpr int kLobbyEmblemDarkDen = 20;

// Home icon (988, 23 x 23: white house on dark ground). Fixed to the page's right edge at
// every page width, so the locator's strip (60 pixels wide along the window's right edge,
// window y 70 to 375) finds it before the page has been resized. The pause screen's origin is
// its centre.
constexpr int kHomeIconFromRight = 22;  // centre x = page width - 22
constexpr int kHomeIconY = 60;
constexpr int kHomeIconHalf = 13;                            // the icon's plate is 27 x 27
constexpr Rect kHomeIconPieceRel = {-11, -11, 11, 11};       // 23 x 23
constexpr int kHomeIconX = kPageWidth - kHomeIconFromRight;  // 826 at the standard width

// ---------------------------------------------------------------------------------------------
// Tiles. Read by tile recognition: it samples cell (r, c) at
//   P = (X - 486 + 47c - c div 3, Y + 47 + 52r + a(r)), a = 0 for rows 0-1, 1 for rows 2-6,
//   2 for row 7,
// takes 25 x 25 samples around P, finds tile faces as patches of the face colour whose extents
// (size minus one) are 36-44 wide and 43-51 high, and special tiles by a strip of the edge
// colour 1-5 pixels wide and 40-48 high at their right. Every tile is drawn from its sample
// point, so equal kinds give pixel-identical samples.
constexpr int kRows = 8;
constexpr int kColumns = 15;
constexpr int kCells = kRows * kColumns;

constexpr int SampleDx(int column) {
  return -486 + 47 * column - column / 3;
}
constexpr int SampleDy(int row) {
  return 47 + 52 * row + (row < 2 ? 0 : row < 7 ? 1 : 2);
}
constexpr Point CellSample(int cell) {
  return {kBoardOriginX + SampleDx(cell % kColumns), kBoardOriginY + SampleDy(cell / kColumns)};
}

// Tile parts relative to the sample point P.
constexpr Rect kTileFaceRel = {-20, -26, 20, 20};      // 41 x 47, extents 40 x 46
constexpr Rect kTileSideRightRel = {21, -23, 23, 23};  // the tile's thickness, bottom right
constexpr Rect kTileSideBottomRel = {-17, 21, 23, 23};
constexpr Rect kTileBoundsRel = {-20, -26, 23, 23};   // everything a tile paints
constexpr Rect kSampleRel = {-12, -15, 12, 9};        // recognition's 25 x 25 sample
constexpr Rect kLargeSampleRel = {-23, -27, 21, 24};  // 45 x 52 capture of a special tile
// Special (zembra) tiles: body instead of a face, the edge strip at its right. The strip's
// centre minus 21 in x is the sample point again, so recognition's relocation of special
// cells lands on the same point.
constexpr Rect kZembraBodyRel = {-20, -26, 19, 20};
constexpr Rect kZembraStripRel = {20, -21, 22, 20};  // 3 x 42, extents 2 x 41
constexpr Rect kZembraStripCapRel = {20, -26, 22, -22};
constexpr Rect kZembraSideRightRel = {23, -23, 23, 23};
// Selection frame: two pixels wide in the gap around the tile; bounding extents 47 x 53.
constexpr Rect kSelectionFrameRel = {-22, -28, 25, 25};
constexpr int kSelectionFrameWidth = 2;
// A click selects the cell whose hit box holds it; the hit boxes of neighbouring cells touch.
constexpr Rect kCellHitRel = {-22, -28, 24, 24};

// Recognition's areas: the tile search region R and the board picture, relative to the
// board origin. Nothing but tiles may show the face or edge colours inside R.
constexpr Rect kTileSearchRel = {-517, 14, 210, 459};
constexpr Rect kBoardPictureRel = {-510, 17, 202, 451};

// Click regions of the cells (the locator's table): 10 x 10 squares on a 47 x 52 grid.
constexpr Rect CellClickRel(int cell) {
  return {-491 + 47 * (cell % kColumns), 42 + 52 * (cell / kColumns), -481 + 47 * (cell % kColumns),
          52 + 52 * (cell / kColumns)};
}

// ---------------------------------------------------------------------------------------------
// Colours that recognition tests for. Everything else the game draws stays clear of them
// (tile faces within 25, special edges within 12, the frames exactly or within 4).
constexpr COLORREF kTileFaceColour = Rgb(0xEA, 0xE8, 0xCF);
constexpr COLORREF kSpecialEdgeColour = Rgb(0xC1, 0xB0, 0xBA);
constexpr COLORREF kSelectionRed = Rgb(0xC2, 0x01, 0x25);   // ordinary tile selected
constexpr COLORREF kSelectionGrey = Rgb(0x56, 0x57, 0x57);  // special tile selected
constexpr COLORREF kTileSideColour = Rgb(0xB4, 0xA6, 0x84);
constexpr COLORREF kFeltColour = Rgb(0x1D, 0x57, 0x44);

// ---------------------------------------------------------------------------------------------
// Screen elements on the board screens, relative to the board origin. Read by the screen-state
// checks: "Search" rectangles are where an element's reference pictures are looked for; a
// button that the assistant clicks anywhere in its region covers that region whole.

// Dialog OK button (120): label pieces searched in the region, clicked near the piece centre.
constexpr Rect kOkSearchRel = {-388, 50, -96, 265};
constexpr Rect kOkDialogRel = {-430, 70, -54, 250};
constexpr Rect kOkButtonLargeRel = {-280, 196, -204, 230};  // label at scale 2
constexpr Rect kOkButtonSmallRel = {-270, 204, -214, 226};  // label at scale 1
// Two-button dialog (123 left, 124 right): labels searched in the regions, clicked at them.
constexpr Rect kButton123SearchRel = {-442, 165, -350, 214};
constexpr Rect kButton124SearchRel = {-343, 163, -236, 214};
constexpr Rect kTwoButtonDialogRel = {-470, 80, -208, 236};
constexpr Rect kButton123Rel = {-436, 172, -356, 208};
constexpr Rect kButton124Rel = {-332, 172, -246, 208};
// Dialog button 126 and the play-again label share one fixed rectangle; both buttons cover it
// whole, since a hit on some pictures makes the whole rectangle the click target.
constexpr Rect kButton126SearchRel = {-127, 329, -15, 349};
constexpr Rect kButton126Rel = {-130, 326, -12, 352};
constexpr Rect kDialog126Rel = {-330, 240, 0, 368};
constexpr Rect kPlayAgainLabelButtonRel = {-130, 326, -12, 352};
// Cancel button (127): label searched in its region; the wooden form fills region 140, which
// is clicked anywhere while ranks are played faster.
constexpr Rect kCancelSearchRel = {-405, 149, -178, 202};
constexpr Rect kRegion140Rel = {-389, 168, -313, 194};
constexpr Rect kWoodenButtonRel = kRegion140Rel;
constexpr Rect kCancelDialogRel = {-440, 90, -140, 220};
// Striped-bar button (139): clicked anywhere in its region, so it is the region.
constexpr Rect kStripedButtonRel = {-327, 141, -214, 163};
constexpr Rect kStripedBandRel = {-323, 154, -218, 160};  // the animated stripes
constexpr Rect kStripedDialogRel = {-360, 80, -180, 180};
// Extended-path indicator (125): a red ribbon under power-up 129, searched in the region.
constexpr Rect kIndicatorSearchRel = {76, 505, 116, 536};
constexpr Rect kIndicatorRel = {82, 523, 112, 533};  // 31 x 11
// Power-ups, clicked anywhere in their regions; the icons are 19 x 19.
constexpr Rect kPowerup128Rel = {12, 498, 49, 531};
constexpr Rect kPowerup129Rel = {74, 498, 120, 534};
constexpr Rect kPowerupIcon128Rel = {21, 505, 39, 523};
constexpr Rect kPowerupIcon129Rel = {88, 502, 106, 520};
// New-game button (145), clicked anywhere in its region.
constexpr Rect kNewGameRel = {-354, 522, -252, 563};
constexpr Rect kNewGameBarRel = {-347, 525, -259, 530};  // light bar, 89 x 6
// Win indicator (147): plaque inside its search region.
constexpr Rect kWinSearchRel = {-449, 484, -409, 514};
constexpr Rect kWinPlaqueRel = {-444, 491, -414, 507};  // 31 x 17
// Pause button in the header (a person's way to the pause screen).
constexpr Rect kPauseButtonRel = {-190, -16, -164, 10};

// End of game. The score reader reads white digits on black in the first region; with the
// label form of the play-again button it falls back to the header's dark digits on grey.
constexpr Rect kScoreRegionRel = {-442, 39, -330, 60};
constexpr Rect kScoreBoxRel = {-450, 31, -322, 68};  // black box around it
constexpr Rect kFallbackScoreRegionRel = {-410, -15, -323, 8};
constexpr Rect kHeaderScoreBoxRel = {-413, -18, -320, 11};  // grey box around it
constexpr int kScoreDigitsDx = -438;                        // first digit column of the white score
constexpr int kScoreDigitsDy = 43;  // top row of the white score (13 or 14 rows)
constexpr int kHeaderDigitsDx = -405;
constexpr int kHeaderDigitsDy = -11;  // 14 rows
constexpr COLORREF kScoreTextColour = Rgb(0xFF, 0xFF, 0xFF);
constexpr COLORREF kScoreBackColour = Rgb(0x00, 0x00, 0x00);
constexpr COLORREF kHeaderTextColour = Rgb(0x01, 0x01, 0x00);  // COLORREF 0x000101
constexpr COLORREF kHeaderBackColour = Rgb(0x96, 0x96, 0x96);
// Play-again button, bar form: a yellow-orange bar whose centre (cx, cy) is the bar piece's
// centre, dark text to its right and an orange marker below. Recognition's marker test counts
// dark pixels in (cx+35, cy-8, cx+140, cy+10) and orange ones in (cx+20, cy+12, cx+30, cy+28),
// then clicks (cx+30, cy-12, cx+152, cy+15).
constexpr int kBarCentreDx = -290;
constexpr int kBarCentreDy = 300;
constexpr Rect kBarFormSearchRel = {-326, 107, -13, 354};
constexpr Rect kPlayAgainBarButtonRel = {kBarCentreDx - 3, kBarCentreDy - 13, kBarCentreDx + 160,
                                         kBarCentreDy + 15};
constexpr Rect kPlayAgainBarRel = {kBarCentreDx - 3, kBarCentreDy - 12, kBarCentreDx + 3,
                                   kBarCentreDy + 12};  // 7 x 25
constexpr Rect kPlayAgainMarkerRel = {kBarCentreDx + 20, kBarCentreDy + 16, kBarCentreDx + 30,
                                      kBarCentreDy + 26};
constexpr COLORREF kBarTextColour = Rgb(0x21, 0x21, 0x21);
constexpr COLORREF kMarkerOrange = Rgb(0xFF, 0x96, 0x00);
// The end-of-game panel covers the board, so no tile is read behind it.
constexpr Rect kEndPanelRel = {-510, 17, 202, 451};

// Modal dialogs and the end of game dim the page below the header (left of the side panel).
constexpr Rect kDimArea = {0, 45, 739, 599};

// ---------------------------------------------------------------------------------------------
// Lobby, relative to the lobby origin. Each green button fills its search region, since the
// assistant clicks anywhere in it; its reference picture is a piece inside.
constexpr Rect kLobby133Rel = {61, 294, 200, 352};
constexpr Rect kLobby134Rel = {-17, 294, 118, 350};
constexpr Rect kLobby135Rel = {155, 282, 280, 330};
constexpr Rect kLobby136Rel = {59, 355, 196, 410};  // green play-again bar (position 121)
constexpr Rect kLobby137Rel = {58, 277, 195, 333};
constexpr Rect kLobby141Rel = {155, 275, 281, 330};

// ---------------------------------------------------------------------------------------------
// Pause screen, relative to the home-icon origin. The continue buttons are clicked around the
// centre of their labels: 141 x 31 centred, or 141 x 31 reaching 90 left and 50 right for the
// continue-game label.
constexpr Rect kPause131SearchRel = {-553, 290, -235, 511};
constexpr Rect kPause132SearchRel = {-609, -60, -183, 183};
constexpr Point kContinueLabelRel = {-394, 400};     // centre of the "CONTINUE" label
constexpr Point kContinueGameLabelRel = {-376, 90};  // centre of "CONTINUE GAME"
constexpr Point kBackToGameLabelRel = {-396, 90};    // centre of "BACK TO GAME"

// ---------------------------------------------------------------------------------------------
// Digit fonts. Font 2001 (white on black, four sets of ten digits) draws the end-of-game score;
// font 2003 (dark on grey) draws the header score. Glyphs are separated by one blank column.
constexpr int kFontScore = 2001;
constexpr int kFontHeader = 2003;
constexpr int kFontUnused = 2002;
constexpr int kGlyphThreshold = 70;

}  // namespace qm::practice

// Classic edges drawn with solid fills.
#include "ui/classic_look.h"

namespace qm::ui {

namespace {

// Top and left edge lines in one colour, bottom and right in another, inset by inset.
void DrawEdgePair(Dc& dc, const WinRect& rect, int inset, COLORREF topLeft, COLORREF bottomRight) {
  // inset moves each side inward. For example, rect {0,0,10,10} with inset 1 gives {1,1,9,9}, so
  // the lines fall on rows 1 and 8 and columns 1 and 8.
  const WinRect r{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
  // A rectangle with nothing left after the inset draws nothing.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, topLeft);
  dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
  // The bottom and right lines are drawn last, so they take the bottom-left and top-right corners.
  dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

void DrawSunkenEdge(Dc& dc, const WinRect& rect) {
  // Darker colours top-left make the edge look pressed in; DrawRaisedEdge swaps the colours so it
  // stands out.
  DrawEdgePair(dc, rect, 0, kShadowColour, kLightColour);
  DrawEdgePair(dc, rect, 1, kDarkShadowColour, kFaceColour);
}

void DrawRaisedEdge(Dc& dc, const WinRect& rect) {
  DrawEdgePair(dc, rect, 0, kLightColour, kDarkShadowColour);
  DrawEdgePair(dc, rect, 1, kFaceColour, kShadowColour);
}

void DrawEtchedFrame(Dc& dc, const WinRect& rect) {
  // The light pass is shifted one pixel right and down, then the shadow pass is drawn one pixel
  // smaller on top of it. The light line shows only below and to the right of the shadow.
  DrawEdgePair(dc, {rect.left + 1, rect.top + 1, rect.right, rect.bottom}, 0, kLightColour,
               kLightColour);
  DrawEdgePair(dc, {rect.left, rect.top, rect.right - 1, rect.bottom - 1}, 0, kShadowColour,
               kShadowColour);
}

void DrawFocusRect(Dc& dc, const WinRect& rect) {
  // Every other pixel along each edge, starting at the corner. For example, a rectangle 5 wide
  // marks columns 0, 2 and 4.
  for (int x = rect.left; x < rect.right; x += 2) {
    dc.FillSolidRect({x, rect.top, x + 1, rect.top + 1}, kBlack);
    dc.FillSolidRect({x, rect.bottom - 1, x + 1, rect.bottom}, kBlack);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    dc.FillSolidRect({rect.left, y, rect.left + 1, y + 1}, kBlack);
    dc.FillSolidRect({rect.right - 1, y, rect.right, y + 1}, kBlack);
  }
}

}  // namespace qm::ui

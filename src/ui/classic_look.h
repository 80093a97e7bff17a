// The plain look of the framework's controls on backends that draw them themselves: the
// window system's classic colours and its sunken, raised and etched edges.
#pragma once

#include "platform/platform.h"
#include "ui/gdi.h"

namespace qm::ui {

constexpr COLORREF kFaceColour = 0x00F0F0F0;        // dialog and button face
constexpr COLORREF kLightColour = 0x00FFFFFF;       // lit edge
constexpr COLORREF kShadowColour = 0x00A0A0A0;      // shaded edge
constexpr COLORREF kDarkShadowColour = 0x00696969;  // outer shaded edge
constexpr COLORREF kGrayTextColour = 0x006D6D6D;    // text of a disabled control
constexpr COLORREF kWindowColour = 0x00FFFFFF;      // inside of edit boxes and lists
constexpr COLORREF kHighlightColour = 0x00D77800;   // RGB(0, 120, 215): the selected entry

// Two-pixel edges just inside rect: sunken (an edit box's well), raised (a button or thumb).
void DrawSunkenEdge(Dc& dc, const WinRect& rect);
// The dotted rectangle that marks the control with the keyboard focus.
void DrawFocusRect(Dc& dc, const WinRect& rect);
void DrawRaisedEdge(Dc& dc, const WinRect& rect);
// A one-pixel groove (shadow line with a light line under and right of it), as group boxes
// and separators show.
void DrawEtchedFrame(Dc& dc, const WinRect& rect);

}  // namespace qm::ui

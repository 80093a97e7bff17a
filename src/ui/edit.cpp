// Edit box typing and its sunken white look.
#include "ui/edit.h"

#include <algorithm>

#include "ui/classic_look.h"

namespace qm::ui {

namespace {
constexpr int kTextInset = 3;  // between the well's edge and the text
constexpr int kCursorIBeam = 32513;
constexpr char kBackspace = '\b';
}  // namespace

void Edit::OnPaint(Dc& dc) {
  const WinRect client = GetClientRect();
  const bool enabled = IsWindowEnabled();
  // OnEraseBkgnd skips erasing, so the whole background is painted here; a disabled box takes the
  // face colour instead of the window colour.
  dc.FillSolidRect(client, enabled ? kWindowColour : kFaceColour);
  DrawSunkenEdge(dc, client);
  const WinRect inside{client.left + kTextInset, client.top + 2, client.right - kTextInset,
                       client.bottom - 2};
  // Clipping to the inner rectangle keeps long text and the caret off the sunken edge.
  dc.SetClipRect(inside);
  dc.SelectFont(GetFont());
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(enabled ? kBlack : kGrayTextColour);
  if ((Params().style & kEsMultiline) != 0) {
    dc.DrawText(GetWindowText(), inside, kDtLeft | kDtTop | kDtWordBreak);
  } else {
    // A line longer than the box shows its end, where the caret is.
    const std::string& text = GetWindowText();
    // For example, a 150-pixel text in a 100-pixel box starts 50 pixels left of the box, so its
    // end meets the right edge. kDtNoClip lets the shifted rectangle draw, while the clip
    // rectangle still bounds it.
    const int overflow = dc.TextExtent(text).width - inside.Width();
    const int left = overflow > 0 ? inside.left - overflow : inside.left;
    dc.DrawText(text, {left, inside.top, inside.right, inside.bottom},
                kDtLeft | kDtVCenter | kDtSingleLine | kDtNoClip);
  }
  if (GetFocus() == this && enabled) {
    // The caret after the last character.
    const int x = std::min(inside.right - 1, inside.left + dc.TextExtent(GetWindowText()).width);
    dc.FillSolidRect({x, inside.top + 1, x + 1, inside.bottom - 1}, kBlack);
  }
  dc.ClearClipRect();
}

void Edit::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  // A click only focuses and repaints. The caret always stays at the end, wherever the click
  // lands.
  SetFocus();
  Invalidate(true);
}

bool Edit::OnSetCursor() {
  SetCursor(kCursorIBeam);
  return true;
}

void Edit::OnChar(char c) {
  std::string text = GetWindowText();
  if (c == kBackspace) {
    if (text.empty()) return;
    text.pop_back();
  } else if (static_cast<unsigned char>(c) >= 0x20 && text.size() < kDefaultLimit) {
    text.push_back(c);
  } else {
    return;
  }
  SetWindowText(text);
}

}  // namespace qm::ui

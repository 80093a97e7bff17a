// Skin and pane painting, button looks and the fold of the skinned dialog.
#include "ui/skin_dialog.h"

#include "state/app.h"

namespace qm::ui {

FontSpec PaneFont() { return FontSpec{"Arial", -13, 400}; }

std::array<WinRect, kPaneCount> PaneRects(int w, int h) {
  // For a 300 x 400 client area, pane 0 is (9, 381)-(225, 398) and pane 1 is (241, 381)-(300,
  // 396); every pane is measured from the right and bottom edges.
  return {WinRect{9, h - 19, w - 75, h - 2}, WinRect{w - 59, h - 19, w, h - 4},
          WinRect{w - 218, h - 138, w - 116, h - 125}, WinRect{w - 115, h - 138, w - 5, h - 125},
          WinRect{w - 218, h - 122, w - 5, h - 107}};
}

void LoadButtonSet(CBitmapBtn& button, const ButtonImageSet& set) {
  button.LoadBitmaps(set.normal, set.hover, set.pressed, set.disabled);
}

// The skin is loaded at construction; OnPaint and the button backdrops copy from it.
CSkinDialog::CSkinDialog(const DialogTemplate& dialogTemplate, int skinId)
    : Dialog(dialogTemplate), skin(GdiBitmap::FromResource(skinId)) {}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::DoDataExchange() {
  SubclassDlgItem(kIdAutoPlay, autoPlayButton);
  SubclassDlgItem(kIdPlayHint, playHintButton);
  SubclassDlgItem(kIdShowHint, showHintButton);
  SubclassDlgItem(kIdCollapse, collapseButton);
}

bool CSkinDialog::OnInitDialog() {
  // The four buttons must be bound before their pictures are loaded; UpdateButtonBackdrops skips
  // any button that does not exist.
  DoDataExchange();
  // The dialog opens unfolded, and collapseOffset stays 0 until the first OnCollapse.
  expanded = true;
  clientRect = GetClientRect();
  paneRect = PaneRects(clientRect.Width(), clientRect.Height());
  LoadButtonSet(autoPlayButton, kAutoplaySet);
  LoadButtonSet(playHintButton, kPlayHintSet);
  LoadButtonSet(showHintButton, kShowHintSet);
  LoadButtonSet(collapseButton, kCollapseSet);
  UpdateButtonBackdrops();
  return true;
}

void CSkinDialog::InvalidateAll() {
  Invalidate(true);
  for (Window* child : Children()) child->Invalidate(true);
}

void CSkinDialog::SetAutoPlayLook(bool on) {
  if (on) {
    LoadButtonSet(autoPlayButton, kStopSet);
    // While autoplay runs, both hint buttons are disabled. When it stops, show-hint comes back
    // only if the window is unfolded, because folding keeps it disabled.
    showHintButton.EnableWindow(false);
    playHintButton.EnableWindow(false);
  } else {
    LoadButtonSet(autoPlayButton, kAutoplaySet);
    showHintButton.EnableWindow(expanded);
    playHintButton.EnableWindow(true);
  }
  // Pending paints are flushed first; then the dialog and every child are marked for redraw so the
  // new pictures appear.
  UpdateWindow();
  InvalidateAll();
}

void CSkinDialog::SetExpandedLook(bool expandedNow) {
  LoadButtonSet(collapseButton, expandedNow ? kCollapseSet : kExpandSet);
  UpdateWindow();
  InvalidateAll();
}

bool CSkinDialog::SetStatusText(int pane, const std::string& text, bool redraw) {
  // The pane is checked before indexing, because paneText and paneRect hold exactly kPaneCount
  // entries.
  if (pane < 0 || pane >= kPaneCount) return false;
  paneText[pane] = text;
  // Only the pane's own rectangle is redrawn.
  if (redraw) InvalidateRect(paneRect[pane], true);
  return true;
}

void CSkinDialog::OnPaint(Dc& dc) {
  Dc memory(&skin);
  clientRect = GetClientRect();
  // When folded, the copy starts collapseOffset rows down the skin (232), so the skin's lower part
  // lines up with the shorter window.
  dc.BitBlt(0, 0, clientRect.Width(), clientRect.Height(), memory, 0,
            expanded ? 0 : collapseOffset, RasterOp::kSrcCopy);
  DrawPanes(dc);
}

void CSkinDialog::DrawPanes(Dc& dc) {
  // The font is made on the first paint and kept.
  if (!paneFont) paneFont = PaneFont();
  dc.SelectFont(*paneFont);
  dc.SetBkMode(BkMode::kTransparent);
  dc.SetTextColor(kBlack);
  for (int i = 0; i < kPaneCount; ++i) {
    if (paneText[i].empty()) continue;
    dc.DrawText(paneText[i], paneRect[i], kDtLeft | kDtTop | kDtSingleLine);
  }
}

void CSkinDialog::OnSize(int width, int height) {
  // A zero or negative height leaves the last client and pane rectangles in place.
  if (height <= 0) return;
  clientRect = {0, 0, width, height};
  paneRect = PaneRects(width, height);
}

void CSkinDialog::UpdateButtonBackdrops() {
  for (CBitmapBtn* button : {&autoPlayButton, &playHintButton, &showHintButton, &collapseButton}) {
    if (!button->Exists()) continue;
    const WinRect rect = button->RectInParent();
    // The backdrop uses the same vertical offset as OnPaint, so each button shows the skin part
    // that lies under it.
    button->SetBackdrop(&skin, {rect.left, rect.top + (expanded ? 0 : collapseOffset)});
  }
}

void CSkinDialog::OnCollapse() {
  const WinRect window = GetWindowRect();
  CBitmapBtn* buttons[] = {&autoPlayButton, &showHintButton, &playHintButton, &collapseButton};
  WinRect rects[4];
  // The buttons' positions are read before any of them moves.
  for (int i = 0; i < 4; ++i) rects[i] = buttons[i]->RectInParent();
  collapseOffset = kCollapseHeight;
  Window* display = GetDlgItem(kIdBoardDisplay);
  // The shift is taken from the state before it flips. Folding moves the buttons up and shrinks
  // the window by 232; unfolding does the reverse.
  const int shift = expanded ? -collapseOffset : collapseOffset;
  if (expanded) {
    if (display != nullptr) display->ShowWindow(kSwHide);
  } else {
    if (display != nullptr) display->ShowWindow(kSwShow);
  }
  for (int i = 0; i < 4; ++i) {
    buttons[i]->MoveWindow(rects[i].left, rects[i].top + shift, rects[i].Width(),
                           rects[i].Height(), true);
  }
  MoveWindow(window.left, window.top, window.Width(), window.Height() + shift, true);
  if (expanded) {
    showHintButton.EnableWindow(false);
    collapseButton.SetWindowText("Expand");
    expanded = false;
  } else {
    // On unfold, show-hint is enabled again unless autoplay is active.
    showHintButton.EnableWindow(!autoPlayActive);
    collapseButton.SetWindowText("Collapse");
    expanded = true;
  }
  // The backdrops are refreshed after expanded flips, so they use the new offset.
  UpdateButtonBackdrops();
  SetExpandedLook(expanded);
}

}  // namespace qm::ui

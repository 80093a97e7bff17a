// The About box's links and notices.
#include "app/about_dlg.h"

#include "app/addresses.h"
#include "app/templates.h"
#include "ui/shell.h"

namespace qm {

namespace {
// Written as 0x00BBGGRR, the layout COLORREF uses, so the 0xFF lands in the blue byte.
constexpr COLORREF kLinkColour = 0x00FF0000;  // pure blue: red 0, green 0, blue 255
}  // namespace

// A fresh FontSpec is built on every call, and OnPaint compares each notice's font against it by
// value. Both calls therefore give equal fields, and a notice whose font already matches is left
// alone.
ui::FontSpec NoticeFont() {
  ui::FontSpec font;
  font.face = "";  // the default face
  font.height = 11;
  font.width = 5;
  font.weight = 200;
  return font;
}

CAboutDlg::CAboutDlg() : ui::Dialog(AboutDialogTemplate()) {}

bool CAboutDlg::PointInControl(int id, WinPoint point) const {
  const ui::Window* control = GetDlgItem(id);
  if (control == nullptr) return false;
  // The mouse point comes in this dialog's client coordinates, while GetWindowRect gives screen
  // coordinates, so the point is converted before the test.
  const WinPoint screen = ClientToScreen(point);
  return control->GetWindowRect().Contains(screen.x, screen.y);
}

void CAboutDlg::OnPaint(ui::Dc& dc) {
  dc.SetBkMode(ui::BkMode::kTransparent);
  dc.SetTextColor(kLinkColour);
  dc.SelectFont(GetFont());
  const struct {
    int id;
    const char* text;
  } links[] = {{kIdWebsiteLink, kWebsiteText}, {kIdContactLink, kContactText}};
  for (const auto& link : links) {
    if (const ui::Window* area = GetDlgItem(link.id)) {
      // Each link text is drawn over its control's rectangle in this dialog's coordinates. A link
      // whose control is missing is skipped.
      dc.DrawText(link.text, area->RectInParent(), ui::kDtCenter | ui::kDtTop | ui::kDtSingleLine);
    }
  }
  const struct {
    int id;
    const char* text;
  } notices[] = {{kIdFirstNotice, kFirstNoticeText}, {kIdSecondNotice, kSecondNoticeText}};
  for (const auto& notice : notices) {
    ui::Window* control = GetDlgItem(notice.id);
    if (control == nullptr) continue;
    // Font and text are each set only when they differ from what the control holds, so paints
    // after the first change nothing.
    if (control->GetFont() != NoticeFont()) control->SetFont(NoticeFont(), true);
    if (control->GetWindowText() != notice.text) control->SetWindowText(notice.text);
  }
}

void CAboutDlg::OnMouseMove(std::uint32_t flags, WinPoint point) {
  if (PointInControl(kIdWebsiteLink, point) || PointInControl(kIdContactLink, point)) {
    SetCursor(ui::kCursorHand);
  }
}

void CAboutDlg::OnLButtonDown(std::uint32_t flags, WinPoint point) {
  // A click outside both link areas opens nothing.
  if (PointInControl(kIdWebsiteLink, point)) {
    ui::ShellExecute("open", kWebsiteAddress, kSwShowNormal);
  } else if (PointInControl(kIdContactLink, point)) {
    ui::ShellExecute("open", kContactAddress, kSwShowNormal);
  }
}

}  // namespace qm

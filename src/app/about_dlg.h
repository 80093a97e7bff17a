// The About box: the program's name and version, the maker's notice, and two links painted in
// blue (the maker's website and support contact) that open in the browser when clicked.
#pragma once

#include "ui/dialog.h"

namespace qm {

// Controls of the About box: the hidden areas of the two links and the two notices.
constexpr int kIdWebsiteLink = 1062;
constexpr int kIdContactLink = 1063;
constexpr int kIdFirstNotice = 1000;
constexpr int kIdSecondNotice = 999;
constexpr int kAppIconId = 128;

constexpr const char* kMakersNotice =
    "An independent helper for the Arvo tile game, not made or endorsed by the game's publisher.";
constexpr const char* kFirstNoticeText =
    "Kestrin Velko reads the game from its window's pixels and plays with ordinary mouse "
    "clicks. It sends nothing anywhere.";
constexpr const char* kSecondNoticeText =
    "To stop automatic play, press Stop or hold the left mouse button down for three seconds. "
    "Settings are kept in Quillmere.ini beside the program.";

// The small font of the two notices.
ui::FontSpec NoticeFont();

class CAboutDlg : public ui::Dialog {
 public:
  CAboutDlg();

 protected:
  // Paints the two links and gives the notices their font and texts.
  void OnPaint(ui::Dc& dc) override;
  // The hand cursor over either link.
  void OnMouseMove(std::uint32_t flags, WinPoint point) override;
  // A click on a link opens its page.
  void OnLButtonDown(std::uint32_t flags, WinPoint point) override;

 private:
  // True when the client point lies in the screen rectangle of the control.
  bool PointInControl(int id, WinPoint point) const;
};

}  // namespace qm

// Layout of the frame the framework draws itself.
#include "ui/drawn_frame.h"

#include <algorithm>

#include "ui/gdi.h"

namespace qm::ui {

namespace {
// The caption's boxes are square, 5 pixels shorter than the caption strip: 14 pixels.
constexpr int kCaptionBoxSize = kDrawnCaptionHeight - 5;
constexpr int kMenuItemPadding = 12;
}  // namespace

// Boxes run leftward from the right border with 2 pixels between them. For example, a 200-wide
// window gives index 0 the span 181 to 195 and index 1 the span 165 to 179, both from 5 to 19
// vertically.
WinRect CaptionBox(int windowWidth, int index) {
  const int right = windowWidth - kDrawnFrame - 2 - index * (kCaptionBoxSize + 2);
  const int top = kDrawnFrame + 2;
  return {right - kCaptionBoxSize, top, right, top + kCaptionBoxSize};
}

std::vector<WinRect> MenuBarTitles(const CreateParams& params, int windowWidth) {
  std::vector<WinRect> titles;
  if (params.menu.Empty()) return titles;
  // The bar sits below the caption strip only when the window has a caption.
  const int top = kDrawnFrame + (params.caption ? kDrawnCaptionHeight : 0);
  Dc measure;
  // Titles are measured with the default font.
  measure.SelectFont(FontSpec{});
  int x = kDrawnFrame + 6;
  for (const MenuPopupTemplate& popup : params.menu.popups) {
    const int width = measure.TextExtent(popup.text).width;
    // Each title is 2 pixels wider than its text and is cut off at the right border. The next
    // title starts after the text width plus 12.
    titles.push_back(
        {x, top, std::min(x + width + 2, windowWidth - kDrawnFrame), top + kDrawnMenuHeight});
    x += width + kMenuItemPadding;
  }
  return titles;
}

bool IsGroupBox(const CreateParams& params) {
  // Masks the style down to the button type, so added bits such as an icon flag do not stop a
  // match.
  return params.className == "Button" && (params.style & kBsTypeMask) == kBsGroupBox;
}

bool IsWebAddress(const std::string& file) {
  // Any "://" anywhere in the string, or a leading "mailto:", counts as a web address.
  return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
}

}  // namespace qm::ui

// Text for the Win32 backend: the window system's own fonts measured and drawn with GDI, so
// dialog units, captions and panes use the faces the user's system has.
#pragma once

#include <map>
#include <string>

#include "ui/gdi.h"

namespace qm::ui::win32 {

class GdiText : public TextRenderer {
 public:
  GdiText() = default;
  ~GdiText() override;
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  TextMetrics Metrics(const FontSpec& font) override;
  int TextWidth(const FontSpec& font, std::string_view text) override;
  // Draws through a small DIB section holding the covered pixels, so the system's smoothing
  // blends with what the picture already shows.
  void DrawLine(Bitmap& target, const FontSpec& font, std::string_view text, int x, int y,
                COLORREF colour, const WinRect& clip) override;

 private:
  struct Key {
    std::string face;
    int height, weight, width;
    bool italic, underline;
    auto operator<=>(const Key&) const = default;
  };
  // The font's handle, made on first use and kept until the renderer goes (fonts are few:
  // the dialog font, the pane font and a handful of others).
  void* FontFor(const FontSpec& font);

  std::map<Key, void*> fonts_;  // HFONT
};

}  // namespace qm::ui::win32

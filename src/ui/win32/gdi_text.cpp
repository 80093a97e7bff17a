// GDI fonts: metrics, widths and drawing into the framework's pictures.
#include "ui/win32/gdi_text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ui/win32/gdi_handles.h"

namespace qm::ui::win32 {

namespace {
// The length 52 is passed explicitly wherever this is measured, so the terminating null is never
// counted.
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}  // namespace

// Deletes each handle FontFor cached, once, when the renderer goes.
GdiText::~GdiText() {
  for (auto& [key, font] : fonts_) DeleteObject(static_cast<HFONT>(font));
}

// The key holds all six fields of the spec, so two specs differing only in, say, underline get
// separate handles; a repeated spec returns the handle made the first time.
void* GdiText::FontFor(const FontSpec& font) {
  const Key key{font.face, font.height, font.weight, font.width, font.italic, font.underline};
  const auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  HFONT handle = CreateFontA(font.height, font.width, 0, 0, font.weight, font.italic ? TRUE : FALSE,
                             font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
  // When creation fails, the stock GUI font is cached under the key instead, so later requests for
  // the same spec get it without retrying.
  if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = handle;
  return handle;
}

TextMetrics GdiText::Metrics(const FontSpec& font) {
  ScopedMemDc dc(nullptr);
  // Measuring needs no window: a memory context compatible with the screen, with the font selected
  // into it, is enough.
  ScopedSelect select(dc.Get(), static_cast<HFONT>(FontFor(font)));
  TEXTMETRICA tm{};
  TextMetrics out;
  // On failure the caller gets a default-constructed TextMetrics.
  if (!GetTextMetricsA(dc.Get(), &tm)) return out;
  out.height = tm.tmHeight;
  out.ascent = tm.tmAscent;
  out.descent = tm.tmDescent;
  // Dialog units take the average width of the 52 letters, rounded as the system rounds it.
  SIZE letters{};
  if (GetTextExtentPoint32A(dc.Get(), kAlphabet, 52, &letters)) {
    // Total width over 52, rounded half up: a 338-pixel run gives 338/26 = 13, (13+1)/2 = 7, the
    // same as 6.5 rounded.
    out.aveCharWidth = (letters.cx / 26 + 1) / 2;
  } else {
    out.aveCharWidth = tm.tmAveCharWidth;
  }
  return out;
}

int GdiText::TextWidth(const FontSpec& font, std::string_view text) {
  if (text.empty()) return 0;
  ScopedMemDc dc(nullptr);
  ScopedSelect select(dc.Get(), static_cast<HFONT>(FontFor(font)));
  SIZE size{};
  // Zero for empty text and when measuring fails.
  if (!GetTextExtentPoint32A(dc.Get(), text.data(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

void GdiText::DrawLine(Bitmap& target, const FontSpec& font, std::string_view text, int x, int y,
                       COLORREF colour, const WinRect& clip) {
  if (text.empty() || target.Empty()) return;
  const TextMetrics metrics = Metrics(font);
  // The line's cell, widened by half a line for italic and smoothing overhangs.
  const WinRect cell{x, y, x + TextWidth(font, text) + metrics.height / 2, y + metrics.height};
  // The drawn area is the cell cut to the clip and to the target's bounds; an empty result draws
  // nothing.
  const WinRect area{std::max({cell.left, clip.left, 0}), std::max({cell.top, clip.top, 0}),
                     std::min({cell.right, clip.right, target.Width()}),
                     std::min({cell.bottom, clip.bottom, target.Height()})};
  if (area.Width() <= 0 || area.Height() <= 0) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = area.Width();
  // A negative height makes row 0 the top row, the same order view.At walks.
  info.bmiHeader.biHeight = -area.Height();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedBitmap section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr) return;
  // Section rows are padded, so rows are stepped by the stride while only 3 bytes per pixel are
  // copied.
  const std::ptrdiff_t stride = Bitmap::StrideFor(area.Width());
  auto* pixels = static_cast<std::uint8_t*>(bits);
  const PixelView view = target.View();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(area.Width());
  for (int row = 0; row < area.Height(); ++row) {
    std::memcpy(pixels + row * stride, view.At(area.left, area.top + row), rowBytes);
  }
  {
    ScopedMemDc dc(nullptr);
    ScopedSelect selectBitmap(dc.Get(), section.Get());
    ScopedSelect selectFont(dc.Get(), static_cast<HFONT>(FontFor(font)));
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), colour);
    SetTextAlign(dc.Get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // Coordinates are shifted into the section: with x = 10 and area.left = 12, drawing starts at
    // -2, so only the part of the text inside the area lands.
    TextOutA(dc.Get(), x - area.left, y - area.top, text.data(), static_cast<int>(text.size()));
    // GDI may batch drawing; flushing makes the bits final before the scope ends, deselecting the
    // bitmap before the copy back.
    GdiFlush();
  }
  for (int row = 0; row < area.Height(); ++row) {
    std::memcpy(view.At(area.left, area.top + row), pixels + row * stride, rowBytes);
  }
}

}  // namespace qm::ui::win32

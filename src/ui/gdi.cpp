// Software device contexts: raster operations, stretching, fills, text and icons on pictures.
#include "ui/gdi.h"

#include <algorithm>
#include <utility>

#include "imaging/resources.h"
#include "ui/resource_icons.h"

namespace qm::ui {

namespace {

TextRenderer* currentRenderer = nullptr;

COLORREF ApplyRop(RasterOp rop, COLORREF source, COLORREF dest) {
  switch (rop) {
    case RasterOp::kSrcCopy: return source;
    case RasterOp::kSrcPaint: return (source | dest) & kWhite;
    case RasterOp::kSrcAnd: return source & dest;
    case RasterOp::kSrcInvert: return (source ^ dest) & kWhite;
    case RasterOp::kNotSrcCopy: return ~source & kWhite;
  }
  return source;
}

WinRect Intersect(const WinRect& a, const WinRect& b) {
  WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Reads source pixels as the destination's format takes them (see the header's rules).
struct SourceReader {
  const GdiBitmap* bitmap;
  COLORREF sourceBk;
  bool destMono;
  COLORREF destText;
  COLORREF destBk;

  COLORREF At(int x, int y) const {
    if (bitmap == nullptr) return kBlack;
    const COLORREF c = bitmap->Pixels().GetPixel(x, y);
    if (bitmap->IsMonochrome() && !destMono) return c == kWhite ? destBk : destText;
    if (!bitmap->IsMonochrome() && destMono) return c == sourceBk ? kWhite : kBlack;
    return c;
  }
};

SourceReader ReaderFor(const Dc& source, const Dc& dest) {
  const GdiBitmap* target = dest.SelectedBitmap();
  return {source.SelectedBitmap(), source.BkColor(), target != nullptr && target->IsMonochrome(),
          dest.TextColor(), dest.BkColor()};
}

}  // namespace

void SetTextRenderer(TextRenderer* renderer) { currentRenderer = renderer; }
TextRenderer* CurrentTextRenderer() { return currentRenderer; }

GdiBitmap GdiBitmap::Colour(int width, int height) {
  GdiBitmap out;
  Bitmap::Create(width, height, out.pixels_);
  return out;
}

GdiBitmap GdiBitmap::Monochrome(int width, int height) {
  GdiBitmap out = Colour(width, height);
  out.monochrome_ = true;
  return out;
}

GdiBitmap GdiBitmap::FromResource(int id) { return GdiBitmap(LoadResourceBitmap(id)); }

Icon LoadResourceIcon(int id, int size) { return Icon{LoadEmbeddedIcon(id, size)}; }

GdiBitmap* Dc::SelectBitmap(GdiBitmap* bitmap) {
  GdiBitmap* previous = target_;
  target_ = bitmap;
  return previous;
}

GdiBitmap Dc::CreateCompatibleBitmap(int width, int height) const {
  if (target_ == nullptr || target_->IsMonochrome()) return GdiBitmap::Monochrome(width, height);
  return GdiBitmap::Colour(width, height);
}

COLORREF Dc::SetBkColor(COLORREF colour) { return std::exchange(bkColour_, colour & kWhite); }
COLORREF Dc::SetTextColor(COLORREF colour) { return std::exchange(textColour_, colour & kWhite); }
BkMode Dc::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }
StretchMode Dc::SetStretchBltMode(StretchMode mode) { return std::exchange(stretchMode_, mode); }
FontSpec Dc::SelectFont(const FontSpec& font) { return std::exchange(font_, font); }

WinRect Dc::ClipFor(int width, int height) const {
  WinRect clip{0, 0, width, height};
  if (hasClip_) clip = Intersect(clip, clip_);
  return clip;
}

bool Dc::BitBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  Bitmap& dest = target_->Pixels();
  const WinRect area = Intersect(ClipFor(dest.Width(), dest.Height()),
                                 WinRect{x, y, x + std::max(width, 0), y + std::max(height, 0)});
  const SourceReader reader = ReaderFor(source, *this);
  for (int dy = area.top; dy < area.bottom; ++dy) {
    for (int dx = area.left; dx < area.right; ++dx) {
      const COLORREF s = reader.At(sx + (dx - x), sy + (dy - y));
      dest.SetPixel(dx, dy, ApplyRop(rop, s, dest.GetPixel(dx, dy)));
    }
  }
  return true;
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                    int sourceWidth, int sourceHeight, RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  Bitmap& dest = target_->Pixels();
  const WinRect area =
      Intersect(ClipFor(dest.Width(), dest.Height()), WinRect{x, y, x + width, y + height});
  const SourceReader reader = ReaderFor(source, *this);
  const bool destMono = target_->IsMonochrome();
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const std::int64_t row = dy - y;
    const int y0 = static_cast<int>(row * sourceHeight / height);
    const int y1 = std::max(y0 + 1, static_cast<int>((row + 1) * sourceHeight / height));
    for (int dx = area.left; dx < area.right; ++dx) {
      const std::int64_t column = dx - x;
      const int x0 = static_cast<int>(column * sourceWidth / width);
      COLORREF s = 0;
      if (stretchMode_ != StretchMode::kHalftone) {
        s = reader.At(sx + x0, sy + y0);
      } else {
        // Halftone: the average of every source pixel the destination pixel covers.
        const int x1 = std::max(x0 + 1, static_cast<int>((column + 1) * sourceWidth / width));
        std::uint32_t r = 0, g = 0, b = 0, n = 0;
        for (int yy = y0; yy < y1; ++yy) {
          for (int xx = x0; xx < x1; ++xx) {
            const COLORREF c = reader.At(sx + xx, sy + yy);
            r += RedOf(c);
            g += GreenOf(c);
            b += BlueOf(c);
            ++n;
          }
        }
        s = Rgb(static_cast<std::uint8_t>((r + n / 2) / n), static_cast<std::uint8_t>((g + n / 2) / n),
                static_cast<std::uint8_t>((b + n / 2) / n));
        if (destMono) s = (RedOf(s) + GreenOf(s) + BlueOf(s)) >= 3 * 128 ? kWhite : kBlack;
      }
      dest.SetPixel(dx, dy, ApplyRop(rop, s, dest.GetPixel(dx, dy)));
    }
  }
  return true;
}

void Dc::FillSolidRect(const WinRect& rect, COLORREF colour) {
  if (target_ == nullptr || target_->Empty()) return;
  const WinRect area = Intersect(ClipFor(target_->Width(), target_->Height()), rect);
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (target_->IsMonochrome()) colour = colour == kWhite ? kWhite : kBlack;
  target_->Pixels().FillRect(Rect{area.left, area.top, area.right - 1, area.bottom - 1}, colour);
}

void Dc::FrameRect(const WinRect& rect, COLORREF colour) {
  FillSolidRect({rect.left, rect.top, rect.right, rect.top + 1}, colour);
  FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  FillSolidRect({rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

TextMetrics Dc::GetTextMetrics() const {
  TextRenderer* renderer = CurrentTextRenderer();
  return renderer != nullptr ? renderer->Metrics(font_) : TextMetrics{};
}

Size Dc::TextExtent(std::string_view text) const {
  TextRenderer* renderer = CurrentTextRenderer();
  const TextMetrics metrics = GetTextMetrics();
  const int width = renderer != nullptr ? renderer->TextWidth(font_, text)
                                        : static_cast<int>(text.size()) * metrics.aveCharWidth;
  return {width, metrics.height};
}

int Dc::DrawText(std::string_view text, const WinRect& rect, std::uint32_t format) {
  const Size extent = TextExtent(text);
  if (text.empty()) return 0;
  int x = rect.left;
  if ((format & kDtCenter) != 0) x = rect.left + (rect.Width() - extent.width) / 2;
  if ((format & kDtRight) != 0) x = rect.right - extent.width;
  int y = rect.top;
  if ((format & kDtVCenter) != 0 && (format & kDtSingleLine) != 0) {
    y = rect.top + (rect.Height() - extent.height) / 2;
  }
  if (target_ == nullptr || target_->Empty()) return extent.height;
  WinRect clip = ClipFor(target_->Width(), target_->Height());
  if ((format & kDtNoClip) == 0) clip = Intersect(clip, rect);
  if (bkMode_ == BkMode::kOpaque) {
    FillSolidRect(Intersect(clip, WinRect{x, y, x + extent.width, y + extent.height}), bkColour_);
  }
  if (TextRenderer* renderer = CurrentTextRenderer()) {
    renderer->DrawLine(target_->Pixels(), font_, text, x, y, textColour_, clip);
  }
  return extent.height;
}

void Dc::DrawIcon(int x, int y, const Icon& icon) {
  if (target_ == nullptr || target_->Empty() || icon.Empty()) return;
  Bitmap& dest = target_->Pixels();
  const WinRect area = Intersect(ClipFor(dest.Width(), dest.Height()),
                                 WinRect{x, y, x + icon.image.Width(), y + icon.image.Height()});
  for (int dy = area.top; dy < area.bottom; ++dy) {
    for (int dx = area.left; dx < area.right; ++dx) {
      const COLORREF c = icon.image.GetPixel(dx - x, dy - y);
      if (c != kWhite) dest.SetPixel(dx, dy, c);
    }
  }
}

COLORREF Dc::GetPixel(int x, int y) const {
  return target_ != nullptr ? target_->Pixels().GetPixel(x, y) : kBlack;
}

}  // namespace qm::ui

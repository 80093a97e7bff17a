// Software device contexts: raster operations, stretching, fills, text and icons on pictures.
#include "ui/gdi.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/resources.h"
#include "ui/resource_icons.h"

namespace qm::ui {

namespace {

// Shared by every Dc. While it is nullptr, metrics are defaults, widths are estimated and nothing
// is drawn.
TextRenderer* currentRenderer = nullptr;

// OR, XOR and NOT are masked with kWhite so that no bits beyond the colour survive.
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
  // An empty intersection collapses to zero width or height instead of going negative, so the
  // loops over it run zero times.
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
    // With no source bitmap, every pixel reads as black.
    if (bitmap == nullptr) return kBlack;
    const COLORREF c = bitmap->Pixels().GetPixel(x, y);
    // A monochrome source into a colour destination: white takes the destination's background
    // colour and everything else its text colour. A colour source into a monochrome destination:
    // the source's background colour becomes white and all else black.
    if (bitmap->IsMonochrome() && !destMono) return c == kWhite ? destBk : destText;
    if (!bitmap->IsMonochrome() && destMono) return c == sourceBk ? kWhite : kBlack;
    return c;
  }
};

SourceReader ReaderFor(const Dc& source, const Dc& dest) {
  const GdiBitmap* target = dest.SelectedBitmap();
  // A destination with no bitmap selected counts as colour.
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
  // Monochrome is a flag on colour storage; the pixels keep the colour layout and are only read
  // and filled as two-toned.
  GdiBitmap out = Colour(width, height);
  out.monochrome_ = true;
  return out;
}

bool GdiBitmap::Remake(int width, int height, bool monochrome) {
  if (!Bitmap::Create(width, height, pixels_)) return false;
  // If Create fails, the monochrome flag keeps its old value.
  monochrome_ = monochrome;
  return true;
}

GdiBitmap GdiBitmap::FromResource(int id) { return GdiBitmap(LoadResourceBitmap(id)); }

Icon LoadResourceIcon(int id, int size) { return Icon{LoadEmbeddedIcon(id, size)}; }

GdiBitmap* Dc::SelectBitmap(GdiBitmap* bitmap) {
  // Returns the previous bitmap so the caller can select it back; the Dc does not own either one.
  GdiBitmap* previous = target_;
  target_ = bitmap;
  return previous;
}

GdiBitmap Dc::CreateCompatibleBitmap(int width, int height) const {
  // Monochrome when no bitmap is selected or the selected one is monochrome.
  if (target_ == nullptr || target_->IsMonochrome()) return GdiBitmap::Monochrome(width, height);
  return GdiBitmap::Colour(width, height);
}

// Colours are masked with kWhite on the way in.
COLORREF Dc::SetBkColor(COLORREF colour) { return std::exchange(bkColour_, colour & kWhite); }
COLORREF Dc::SetTextColor(COLORREF colour) { return std::exchange(textColour_, colour & kWhite); }
BkMode Dc::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }
StretchMode Dc::SetStretchBltMode(StretchMode mode) { return std::exchange(stretchMode_, mode); }
FontSpec Dc::SelectFont(const FontSpec& font) { return std::exchange(font_, font); }

WinRect Dc::DrawableArea() const {
  if (target_ == nullptr || target_->Empty()) return WinRect{};
  return ClipFor(target_->Width(), target_->Height());
}

WinRect Dc::ClipFor(int width, int height) const {
  WinRect clip{0, 0, width, height};
  // The bitmap's bounds, narrowed by the clip rectangle when one is set.
  if (hasClip_) clip = Intersect(clip, clip_);
  return clip;
}

bool Dc::BitBltReference(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                         RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  Bitmap& dest = target_->Pixels();
  // A negative width or height draws nothing. The source is offset by the same amount the
  // destination is moved by clipping, so it stays aligned.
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

bool Dc::StretchBltReference(int x, int y, int width, int height, const Dc& source, int sx,
                             int sy, int sourceWidth, int sourceHeight, RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  Bitmap& dest = target_->Pixels();
  const WinRect area =
      Intersect(ClipFor(dest.Width(), dest.Height()), WinRect{x, y, x + width, y + height});
  const SourceReader reader = ReaderFor(source, *this);
  const bool destMono = target_->IsMonochrome();
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const std::int64_t row = dy - y;
    // 64-bit products keep row * sourceHeight from overflowing. With height 4 and sourceHeight 10,
    // the rows cover source rows 0 to 2, 2 to 5, 5 to 7 and 7 to 10.
    const int y0 = static_cast<int>(row * sourceHeight / height);
    // When enlarging, a destination row still covers at least one source row. For example, height
    // 10, sourceHeight 4, row 3 gives y0 = 1 and y1 = 2.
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
        // Rounded average of the covered pixels; n is at least 1 because x1 > x0 and y1 > y0.
        s = Rgb(static_cast<std::uint8_t>((r + n / 2) / n), static_cast<std::uint8_t>((g + n / 2) / n),
                static_cast<std::uint8_t>((b + n / 2) / n));
        // A monochrome destination takes white when the channel sum reaches 384 (an average of
        // 128), else black.
        if (destMono) s = (RedOf(s) + GreenOf(s) + BlueOf(s)) >= 3 * 128 ? kWhite : kBlack;
      }
      dest.SetPixel(dx, dy, ApplyRop(rop, s, dest.GetPixel(dx, dy)));
    }
  }
  return true;
}

namespace {

// Reads source pixels straight from the bytes, converted as SourceReader converts them.
struct FastSource {
  ConstPixelView view;
  bool empty = true;
  bool toColour = false;  // monochrome source into a colour destination
  bool toMono = false;    // colour source into a monochrome destination
  std::uint8_t bk[3] = {0, 0, 0};      // source background (blue, green, red)
  std::uint8_t text[3] = {0, 0, 0};    // destination text colour
  std::uint8_t destBk[3] = {0, 0, 0};  // destination background colour

  // Writes the converted pixel (blue, green, red) at (x, y); outside the source the pixel
  // reads as black before the conversion.
  void At(int x, int y, std::uint8_t* out) const {
    static constexpr std::uint8_t kBlackPixel[3] = {0, 0, 0};
    if (empty) {
      out[0] = out[1] = out[2] = 0;
      return;
    }
    // The view is read directly, so coordinates outside it are replaced by the black pixel here.
    const bool inside = x >= 0 && y >= 0 && x < view.width && y < view.height;
    const std::uint8_t* p = inside ? view.At(x, y) : kBlackPixel;
    if (toColour) {
      // Only the first (blue) byte is tested against white.
      const std::uint8_t* c = p[0] == 0xFF ? destBk : text;
      out[0] = c[0], out[1] = c[1], out[2] = c[2];
    } else if (toMono) {
      // All three bytes must equal the source's background colour for the pixel to become white.
      const std::uint8_t v = (p[0] == bk[0] && p[1] == bk[1] && p[2] == bk[2]) ? 0xFF : 0;
      out[0] = out[1] = out[2] = v;
    } else {
      out[0] = p[0], out[1] = p[1], out[2] = p[2];
    }
  }
};

// Writes blue, green and red order, the byte order the FastSource fields and views use.
void Bgr(COLORREF c, std::uint8_t* out) {
  out[0] = BlueOf(c);
  out[1] = GreenOf(c);
  out[2] = RedOf(c);
}

FastSource FastSourceFor(const Dc& source, const Dc& dest) {
  FastSource f;
  const GdiBitmap* bitmap = source.SelectedBitmap();
  const GdiBitmap* target = dest.SelectedBitmap();
  // A missing or empty source leaves empty set, so every read is black.
  if (bitmap == nullptr || bitmap->Empty()) return f;
  f.view = bitmap->Pixels().View();
  f.empty = false;
  const bool destMono = target != nullptr && target->IsMonochrome();
  f.toColour = bitmap->IsMonochrome() && !destMono;
  f.toMono = !bitmap->IsMonochrome() && destMono;
  Bgr(source.BkColor(), f.bk);
  Bgr(dest.TextColor(), f.text);
  Bgr(dest.BkColor(), f.destBk);
  return f;
}

// The byte-wise counterpart of ApplyRop, applied per channel; no masking is needed because each
// result is a byte.
void ApplyRopBytes(RasterOp rop, const std::uint8_t* s, std::uint8_t* d) {
  for (int i = 0; i < 3; ++i) {
    switch (rop) {
      case RasterOp::kSrcCopy: d[i] = s[i]; break;
      case RasterOp::kSrcPaint: d[i] = static_cast<std::uint8_t>(d[i] | s[i]); break;
      case RasterOp::kSrcAnd: d[i] = static_cast<std::uint8_t>(d[i] & s[i]); break;
      case RasterOp::kSrcInvert: d[i] = static_cast<std::uint8_t>(d[i] ^ s[i]); break;
      case RasterOp::kNotSrcCopy: d[i] = static_cast<std::uint8_t>(~s[i]); break;
    }
  }
}

}  // namespace

bool Dc::BitBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  PixelView dest = target_->Pixels().View();
  const WinRect area = Intersect(ClipFor(dest.width, dest.height),
                                 WinRect{x, y, x + std::max(width, 0), y + std::max(height, 0)});
  const FastSource reader = FastSourceFor(source, *this);
  std::uint8_t s[3];
  for (int dy = area.top; dy < area.bottom; ++dy) {
    // The row pointer is fetched once at the area's left edge and advanced 3 bytes per pixel,
    // matching the three-byte pixels FastSource reads.
    std::uint8_t* d = dest.At(area.left, dy);
    for (int dx = area.left; dx < area.right; ++dx, d += 3) {
      reader.At(sx + (dx - x), sy + (dy - y), s);
      ApplyRopBytes(rop, s, d);
    }
  }
  return true;
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                    int sourceWidth, int sourceHeight, RasterOp rop) {
  if (target_ == nullptr || target_->Empty()) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  PixelView dest = target_->Pixels().View();
  const WinRect area =
      Intersect(ClipFor(dest.width, dest.height), WinRect{x, y, x + width, y + height});
  // An empty area returns true without touching the views.
  if (area.right <= area.left || area.bottom <= area.top) return true;
  const FastSource reader = FastSourceFor(source, *this);
  const bool destMono = target_->IsMonochrome();
  const bool halftone = stretchMode_ == StretchMode::kHalftone;
  // The source columns each destination column covers.
  std::vector<int> x0s(static_cast<std::size_t>(area.right - area.left));
  std::vector<int> x1s(x0s.size());
  for (int dx = area.left; dx < area.right; ++dx) {
    const std::int64_t column = dx - x;
    const int x0 = static_cast<int>(column * sourceWidth / width);
    x0s[dx - area.left] = x0;
    x1s[dx - area.left] =
        std::max(x0 + 1, static_cast<int>((column + 1) * sourceWidth / width));
  }
  std::uint8_t s[3];
  std::uint8_t sample[3];
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const std::int64_t row = dy - y;
    const int y0 = static_cast<int>(row * sourceHeight / height);
    const int y1 = std::max(y0 + 1, static_cast<int>((row + 1) * sourceHeight / height));
    std::uint8_t* d = dest.At(area.left, dy);
    for (int dx = area.left; dx < area.right; ++dx, d += 3) {
      const int x0 = x0s[dx - area.left];
      if (!halftone) {
        reader.At(sx + x0, sy + y0, s);
      } else {
        const int x1 = x1s[dx - area.left];
        std::uint32_t b = 0, g = 0, r = 0;
        for (int yy = y0; yy < y1; ++yy) {
          for (int xx = x0; xx < x1; ++xx) {
            reader.At(sx + xx, sy + yy, sample);
            b += sample[0];
            g += sample[1];
            r += sample[2];
          }
        }
        // Each factor is at least 1, so n is never zero.
        const std::uint32_t n = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
        s[0] = static_cast<std::uint8_t>((b + n / 2) / n);
        s[1] = static_cast<std::uint8_t>((g + n / 2) / n);
        s[2] = static_cast<std::uint8_t>((r + n / 2) / n);
        if (destMono) {
          const std::uint8_t v = (s[0] + s[1] + s[2]) >= 3 * 128 ? 0xFF : 0;
          s[0] = s[1] = s[2] = v;
        }
      }
      ApplyRopBytes(rop, s, d);
    }
  }
  return true;
}

void Dc::FillSolidRect(const WinRect& rect, COLORREF colour) {
  if (target_ == nullptr || target_->Empty()) return;
  const WinRect area = Intersect(ClipFor(target_->Width(), target_->Height()), rect);
  if (area.right <= area.left || area.bottom <= area.top) return;
  // On a monochrome target, any colour other than exact white fills as black.
  if (target_->IsMonochrome()) colour = colour == kWhite ? kWhite : kBlack;
  // The Bitmap rectangle takes inclusive right and bottom edges, hence the - 1.
  target_->Pixels().FillRect(Rect{area.left, area.top, area.right - 1, area.bottom - 1}, colour);
}

void Dc::FrameRect(const WinRect& rect, COLORREF colour) {
  // Four one-pixel strips along the inside of the rectangle; each corner is filled twice.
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
  // Without a renderer, the width is the character count times the default average width.
  const int width = renderer != nullptr ? renderer->TextWidth(font_, text)
                                        : static_cast<int>(text.size()) * metrics.aveCharWidth;
  return {width, metrics.height};
}

std::vector<std::string_view> Dc::BreakLines(std::string_view text, int width,
                                             bool wordBreak) const {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The <= also handles text ending in '\n', which gives a final empty line, and empty text, which
  // gives one empty line. For example, "a\nb\n" gives "a", "b" and "". A trailing '\r' on each
  // line is dropped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    // Wrap at the last space that keeps the line inside the width; a word longer than the
    // width stands on a line of its own.
    while (wordBreak && TextExtent(paragraph).width > width) {
      std::size_t cut = std::string_view::npos;
      for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
           space = paragraph.find(' ', space + 1)) {
        if (TextExtent(paragraph.substr(0, space)).width > width) break;
        cut = space;
      }
      // When even the first word is too wide, the cut falls at the first space so that word stands
      // alone. With no space at all, the line stays over-wide.
      if (cut == std::string_view::npos) cut = paragraph.find(' ');
      if (cut == std::string_view::npos) break;
      lines.push_back(paragraph.substr(0, cut));
      // Only the one space at the cut is consumed, so a run of spaces leaves the next line
      // starting with a space.
      paragraph.remove_prefix(cut + 1);
    }
    lines.push_back(paragraph);
    start = end + 1;
  }
  return lines;
}

int Dc::DrawText(std::string_view text, const WinRect& rect, std::uint32_t format) {
  if (text.empty()) return 0;
  if ((format & kDtSingleLine) == 0) {
    const std::vector<std::string_view> lines =
        BreakLines(text, rect.Width(), (format & kDtWordBreak) != 0);
    // Several lines are stacked one line height apart, each clipped to the whole rectangle. For
    // example, 3 lines of height 13 return 39.
    if (lines.size() > 1) {
      const int lineHeight = GetTextMetrics().height;
      int top = rect.top;
      for (std::string_view line : lines) {
        DrawLine(line, {rect.left, top, rect.right, rect.bottom}, format, rect);
        top += lineHeight;
      }
      return top - rect.top;
    }
  }
  // Single-line formats and text that breaks into one line are drawn as one line with the original
  // rectangle.
  return DrawLine(text, rect, format, rect);
}

int Dc::DrawLine(std::string_view text, const WinRect& rect, std::uint32_t format,
                 const WinRect& clipTo) {
  const Size extent = TextExtent(text);
  if (text.empty()) return extent.height;
  int x = rect.left;
  if ((format & kDtCenter) != 0) x = rect.left + (rect.Width() - extent.width) / 2;
  // kDtRight is applied after kDtCenter, so it wins when both are set.
  if ((format & kDtRight) != 0) x = rect.right - extent.width;
  int y = rect.top;
  // Vertical centring applies only together with kDtSingleLine.
  if ((format & kDtVCenter) != 0 && (format & kDtSingleLine) != 0) {
    y = rect.top + (rect.Height() - extent.height) / 2;
  }
  // Without a target, the height is still returned, so DrawLine can be used to measure.
  if (target_ == nullptr || target_->Empty()) return extent.height;
  WinRect clip = ClipFor(target_->Width(), target_->Height());
  // Without kDtNoClip, the text is also clipped to the caller's rectangle.
  if ((format & kDtNoClip) == 0) clip = Intersect(clip, clipTo);
  if (bkMode_ == BkMode::kOpaque) {
    // An opaque background fills only the text's own extent.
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
      // Pure white pixels of the icon are skipped, so white acts as its transparent colour.
      if (c != kWhite) dest.SetPixel(dx, dy, c);
    }
  }
}

COLORREF Dc::GetPixel(int x, int y) const {
  // Reads black when no bitmap is selected.
  return target_ != nullptr ? target_->Pixels().GetPixel(x, y) : kBlack;
}

}  // namespace qm::ui

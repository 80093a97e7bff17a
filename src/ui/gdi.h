// Device contexts and bitmaps of the window framework: block copies with raster operations,
// stretching copies (plain or halftone), monochrome masks, solid fills, text and icons.
//
// Pixel contract: a GdiBitmap holds an imaging Bitmap (24-bit blue-green-red, bottom-up rows
// padded to 4 bytes, addressed top-down). A monochrome bitmap is stored the same way with
// every pixel either black 0x000000 (bit 0) or white 0xFFFFFF (bit 1). Colours are COLORREF
// 0x00BBGGRR. Rectangles are WinRect (exclusive right and bottom), as the window system's.
//
// Conversions follow the window system's rules, on which the transparent draws rely:
//   - colour to monochrome: a source pixel equal to the source context's background colour
//     becomes 1 (white), every other pixel 0 (black);
//   - monochrome to colour: 0 becomes the destination context's text colour, 1 its
//     background colour.
// Every drawing operation clips to the destination bitmap and the context's clip rectangle;
// source pixels outside the source bitmap read as black.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm::ui {

// Raster operations (the window system's ternary codes for the source-only operations).
enum class RasterOp : std::uint32_t {
  kSrcCopy = 0x00CC0020,    // dest = source
  kSrcPaint = 0x00EE0086,   // dest = source OR dest
  kSrcAnd = 0x008800C6,     // dest = source AND dest
  kSrcInvert = 0x00660046,  // dest = source XOR dest
  kNotSrcCopy = 0x00330008, // dest = NOT source
};

// Stretching modes: nearest pixel, or the average of the source pixels each destination
// pixel covers.
enum class StretchMode { kColorOnColor = 3, kHalftone = 4 };
enum class BkMode { kTransparent = 1, kOpaque = 2 };

// DrawText format flags (the ones the framework implements).
constexpr std::uint32_t kDtLeft = 0x0000;
constexpr std::uint32_t kDtTop = 0x0000;
constexpr std::uint32_t kDtCenter = 0x0001;
constexpr std::uint32_t kDtRight = 0x0002;
constexpr std::uint32_t kDtVCenter = 0x0004;
constexpr std::uint32_t kDtWordBreak = 0x0010;  // without kDtSingleLine: wrap at spaces
constexpr std::uint32_t kDtSingleLine = 0x0020;
constexpr std::uint32_t kDtNoClip = 0x0100;

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

// A logical font: face name, height in pixels (negative: character height, as the window
// system's lfHeight; positive: cell height), weight, italic, underline and average character
// width (0: the face's own proportions; the headless renderer always keeps them).
struct FontSpec {
  std::string face = "MS Sans Serif";
  int height = -11;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  int width = 0;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// What the window system's text metrics report for a font.
struct TextMetrics {
  int height = 13;        // ascent + descent
  int ascent = 10;
  int descent = 3;
  int aveCharWidth = 6;   // as dialog units use it: (width of "a".."zA".."Z" / 26 + 1) / 2
};

// Turns text into pixels. One per backend: FreeType on the headless backend.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual TextMetrics Metrics(const FontSpec& font) = 0;
  // Advance width of the text in pixels.
  virtual int TextWidth(const FontSpec& font, std::string_view text) = 0;
  // Draws one line whose cell's top-left corner is (x, y) in colour, blended over the
  // picture, touching only pixels inside clip.
  virtual void DrawLine(Bitmap& target, const FontSpec& font, std::string_view text, int x,
                        int y, COLORREF colour, const WinRect& clip) = 0;
};

// The renderer text drawing uses; none (text draws nothing, metrics are the defaults above)
// until a backend sets one. The caller keeps ownership.
void SetTextRenderer(TextRenderer* renderer);
TextRenderer* CurrentTextRenderer();

// An owned picture that a device context can select: colour or monochrome.
class GdiBitmap {
 public:
  GdiBitmap() = default;
  // Takes the picture as a colour bitmap.
  explicit GdiBitmap(Bitmap pixels) : pixels_(std::move(pixels)) {}
  // A black colour bitmap, or a monochrome one (all bits 0); empty when the size is refused.
  static GdiBitmap Colour(int width, int height);
  static GdiBitmap Monochrome(int width, int height);
  // Resource bitmap by id; empty when there is none.
  static GdiBitmap FromResource(int id);
  // Makes this a black colour bitmap or an all-0 monochrome one of the size, in the memory it
  // already holds (no allocation when that is large enough); false (unchanged) when the size
  // is refused.
  bool Remake(int width, int height, bool monochrome);

  bool Empty() const { return pixels_.Empty(); }
  bool IsMonochrome() const { return monochrome_; }
  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }
  Bitmap& Pixels() { return pixels_; }
  const Bitmap& Pixels() const { return pixels_; }
  void Reset() { pixels_.Reset(); }

 private:
  Bitmap pixels_;
  bool monochrome_ = false;
};

// An icon: a picture whose pure white pixels are transparent.
struct Icon {
  Bitmap image;
  bool Empty() const { return image.Empty(); }
  Icon Clone() const { return Icon{image.Clone()}; }
};
// The embedded icon by id at the given size (32 or 16); empty when there is none.
Icon LoadResourceIcon(int id, int size);

// A device context: the bitmap drawing goes to, its colours, modes, font and clip. It never
// owns the selected bitmap.
class Dc {
 public:
  // A memory context with nothing selected (the window system's 1 x 1 monochrome default).
  Dc() = default;
  explicit Dc(GdiBitmap* target) : target_(target) {}

  // Selects a bitmap and returns the one it displaces.
  GdiBitmap* SelectBitmap(GdiBitmap* bitmap);
  GdiBitmap* SelectedBitmap() const { return target_; }
  // A bitmap compatible with this context: colour unless the selected bitmap is monochrome
  // or nothing is selected (memory contexts start with a monochrome bitmap).
  GdiBitmap CreateCompatibleBitmap(int width, int height) const;

  COLORREF SetBkColor(COLORREF colour);
  COLORREF BkColor() const { return bkColour_; }
  COLORREF SetTextColor(COLORREF colour);
  COLORREF TextColor() const { return textColour_; }
  BkMode SetBkMode(BkMode mode);
  StretchMode SetStretchBltMode(StretchMode mode);
  // Selects the font for text drawing; returns the previous one.
  FontSpec SelectFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }
  // Drawing is clipped to this rectangle as well as to the bitmap; an empty optional clip
  // (the default) means the whole bitmap.
  void SetClipRect(const WinRect& clip) { clip_ = clip; hasClip_ = true; }
  void ClearClipRect() { hasClip_ = false; }
  // Where drawing lands: the selected bitmap's rectangle cut by the clip (empty when nothing
  // is selected).
  WinRect DrawableArea() const;

  bool BitBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
              RasterOp rop);
  bool StretchBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                  int sourceWidth, int sourceHeight, RasterOp rop);
  // The same two copies pixel by pixel through GetPixel and SetPixel: the plain reference
  // the faster copies above are tested against.
  bool BitBltReference(int x, int y, int width, int height, const Dc& source, int sx, int sy,
                       RasterOp rop);
  bool StretchBltReference(int x, int y, int width, int height, const Dc& source, int sx,
                           int sy, int sourceWidth, int sourceHeight, RasterOp rop);
  void FillSolidRect(const WinRect& rect, COLORREF colour);
  // A one-pixel rectangle outline.
  void FrameRect(const WinRect& rect, COLORREF colour);
  // Text into the rectangle; only the flags above are honoured. Without kDtSingleLine the
  // text breaks at '\n' and, with kDtWordBreak, wherever the next word would cross the
  // rectangle's right edge. Returns the text's height.
  int DrawText(std::string_view text, const WinRect& rect, std::uint32_t format);
  // Size of one line of text in the selected font.
  Size TextExtent(std::string_view text) const;
  TextMetrics GetTextMetrics() const;
  // Draws the icon at its own size with white transparent.
  void DrawIcon(int x, int y, const Icon& icon);
  COLORREF GetPixel(int x, int y) const;

 private:
  WinRect ClipFor(int width, int height) const;
  // The lines text breaks into: at '\n', and with wordBreak where a word would cross width.
  std::vector<std::string_view> BreakLines(std::string_view text, int width, bool wordBreak) const;
  // One line into rect as DrawText places it, clipped to clipTo unless kDtNoClip.
  int DrawLine(std::string_view text, const WinRect& rect, std::uint32_t format,
               const WinRect& clipTo);

  GdiBitmap* target_ = nullptr;
  COLORREF bkColour_ = kWhite;
  COLORREF textColour_ = kBlack;
  BkMode bkMode_ = BkMode::kOpaque;
  StretchMode stretchMode_ = StretchMode::kColorOnColor;
  FontSpec font_;
  WinRect clip_;
  bool hasClip_ = false;
};

}  // namespace qm::ui

// FreeType text: window-system font sizes and metrics, antialiased glyphs blended in one
// colour.
#include "ui/headless/freetype_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace qm::ui {

namespace {
// Turns the untyped handle kept in Face::face back into FreeType's face type.
FT_Face Ft(void* face) { return static_cast<FT_Face>(face); }
}  // namespace

// Faces are released before the library that created them. Slots whose font file failed to load
// hold null and are skipped.
FreeTypeText::~FreeTypeText() {
  for (auto& face : faces_) {
    if (face && face->face != nullptr) FT_Done_Face(Ft(face->face));
  }
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// library_ is stored as soon as it exists, so the destructor frees it even if no font loads. Every
// file gets a slot, loaded or not, which keeps the regular, bold, italic, bold-italic order that
// FaceFor indexes into. Only the regular face decides success.
bool FreeTypeText::Open(const std::string& fontDirectory) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  library_ = library;
  const char* files[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                         "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
  for (const char* file : files) {
    auto face = std::make_unique<Face>();
    const std::string path = fontDirectory + "/" + file;
    FT_Face loaded = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &loaded) == 0) {
      face->face = loaded;
      face->unitsPerEm = loaded->units_per_EM;
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(loaded, FT_SFNT_OS2));
      // Sizes follow the OS/2 table's usWinAscent and usWinDescent. Without that table, FreeType's
      // ascender and negated descender are used instead; FreeType's descender is negative.
      face->winAscent = os2 != nullptr ? os2->usWinAscent : loaded->ascender;
      face->winDescent = os2 != nullptr ? os2->usWinDescent : -loaded->descender;
    }
    faces_.push_back(std::move(face));
  }
  return faces_[0]->face != nullptr;
}

FreeTypeText::Face* FreeTypeText::FaceFor(const FontSpec& font) {
  // Weight 600 or more adds 1 and italic adds 2. For example, weight 700 italic gives index 3,
  // bold italic. A style whose file did not load falls back to regular. The result is null only
  // when regular is missing too.
  const std::size_t index = (font.weight >= 600 ? 1 : 0) + (font.italic ? 2 : 0);
  if (index < faces_.size() && faces_[index]->face != nullptr) return faces_[index].get();
  return !faces_.empty() && faces_[0]->face != nullptr ? faces_[0].get() : nullptr;
}

int FreeTypeText::Select(Face& face, const FontSpec& font, TextMetrics* metrics) {
  // A negative height is the em size; a positive one the cell (ascent + descent).
  const int cell = face.winAscent + face.winDescent;
  // Example: height 13 with unitsPerEm 2048 and a cell of 2500 units gives 13 * 2048 / 2500 =
  // 10.65, which rounds to 11. A height of -11 gives 11 directly.
  int pixelSize = font.height < 0 ? -font.height
                                  : static_cast<int>(std::lround(static_cast<double>(font.height) *
                                                                 face.unitsPerEm / cell));
  if (font.height == 0) pixelSize = 13;
  pixelSize = std::clamp(pixelSize, 1, 400);
  // FT_Set_Pixel_Sizes is called only when the size changes. FT_Load_Char renders at whatever size
  // is set, so GlyphFor must follow a Select on the same face.
  if (face.pixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(Ft(face.face), 0, static_cast<FT_UInt>(pixelSize));
    face.pixelSize = pixelSize;
  }
  const double scale = static_cast<double>(pixelSize) / face.unitsPerEm;
  // The 0.01 slack keeps rounding error from adding a pixel. Example: 1854 * 11 / 2048 = 9.957
  // becomes ceil(9.947) = 10, while 10.2 still becomes 11.
  const int ascent = static_cast<int>(std::ceil(face.winAscent * scale - 0.01));
  if (metrics != nullptr) {
    metrics->ascent = ascent;
    metrics->descent = static_cast<int>(std::ceil(face.winDescent * scale - 0.01));
    metrics->height = metrics->ascent + metrics->descent;
  }
  return ascent;
}

// Glyphs are cached per face, pixel size and byte, and never evicted. A character that fails to
// load is cached as empty, with zero advance and no pixels. std::map references stay valid across
// later insertions.
const FreeTypeText::Glyph& FreeTypeText::GlyphFor(Face& face, int pixelSize, unsigned char c) {
  const auto key = std::make_tuple(static_cast<const Face*>(&face), pixelSize, c);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  // Text is 8-bit Latin-1, as the program's own texts are.
  if (FT_Load_Char(Ft(face.face), c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
    const FT_GlyphSlot slot = Ft(face.face)->glyph;
    // The advance is 26.6 fixed point, and adding 32 before the shift rounds to the nearest pixel.
    // Example: 470 (7.34) gives 7, and 480 (7.5) gives 8.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    // Rows are copied one at a time because FreeType's pitch may exceed the width. The result is
    // packed at width bytes per row.
    for (int r = 0; r < glyph.rows; ++r) {
      std::copy_n(slot->bitmap.buffer + static_cast<std::ptrdiff_t>(r) * slot->bitmap.pitch,
                  glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(r) * glyph.width);
    }
  }
  return glyphs_.emplace(key, std::move(glyph)).first->second;
}

// Returns the TextMetrics defaults when no face loaded.
TextMetrics FreeTypeText::Metrics(const FontSpec& font) {
  TextMetrics metrics;
  Face* face = FaceFor(font);
  if (face == nullptr) return metrics;
  Select(*face, font, &metrics);
  // Dialog units take the average width of the 52 letters the way the window system does.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int total = TextWidth(font, kLetters);
  // Example: if the 52 letters measure 312 pixels, 312 / 26 = 12, and (12 + 1) / 2 = 6.
  metrics.aveCharWidth = (total / 26 + 1) / 2;
  return metrics;
}

// Sums the same rounded advances DrawLine moves the pen by, with no kerning, so measured and drawn
// widths agree.
int FreeTypeText::TextWidth(const FontSpec& font, std::string_view text) {
  Face* face = FaceFor(font);
  if (face == nullptr) return 0;
  Select(*face, font, nullptr);
  int width = 0;
  for (char c : text) width += GlyphFor(*face, face->pixelSize, static_cast<unsigned char>(c)).advance;
  return width;
}

void FreeTypeText::DrawLine(Bitmap& target, const FontSpec& font, std::string_view text, int x,
                            int y, COLORREF colour, const WinRect& clip) {
  Face* face = FaceFor(font);
  if (face == nullptr || target.Empty()) return;
  // The baseline is the cell top plus the ascent. area is the clip cut to the bitmap, so blend
  // never writes outside the picture.
  const int baseline = y + Select(*face, font, nullptr);
  const WinRect area{std::max(clip.left, 0), std::max(clip.top, 0),
                     std::min(clip.right, target.Width()), std::min(clip.bottom, target.Height())};
  auto blend = [&](int px, int py, int alpha) {
    if (alpha <= 0 || !area.Contains(px, py)) return;
    const COLORREF d = target.GetPixel(px, py);
    // Linear mix per channel, where integer division truncates toward zero. Example: alpha 128
    // from 255 toward 0 gives 255 - 128 = 127. Alpha 255 gives exactly the text colour.
    auto mix = [alpha](int from, int to) { return static_cast<std::uint8_t>(from + (to - from) * alpha / 255); };
    target.SetPixel(px, py, Rgb(mix(RedOf(d), RedOf(colour)), mix(GreenOf(d), GreenOf(colour)),
                                mix(BlueOf(d), BlueOf(colour))));
  };
  int pen = x;
  for (char c : text) {
    const Glyph& glyph = GlyphFor(*face, face->pixelSize, static_cast<unsigned char>(c));
    for (int r = 0; r < glyph.rows; ++r) {
      for (int col = 0; col < glyph.width; ++col) {
        // The bitmap's top row sits glyph.top pixels above the baseline, and its left edge sits
        // glyph.left from the pen.
        blend(pen + glyph.left + col, baseline - glyph.top + r,
              glyph.coverage[static_cast<std::size_t>(r) * glyph.width + col]);
      }
    }
    pen += glyph.advance;
  }
  if (font.underline) {
    // The underline is one full-strength row just below the baseline, spanning the drawn advance.
    for (int px = x; px < pen; ++px) blend(px, baseline + 1, 255);
  }
}

}  // namespace qm::ui

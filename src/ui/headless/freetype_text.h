// Text for the headless backend, drawn with FreeType from the Liberation fonts: Liberation
// Sans stands for "Arial", "MS Sans Serif" and every other face.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ui/gdi.h"

namespace qm::ui {

class FreeTypeText : public TextRenderer {
 public:
  // Where the Liberation fonts are looked for unless told otherwise.
  static constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/liberation";

  ~FreeTypeText() override;
  // Opens the fonts of the directory; false (nothing usable) when FreeType or the regular
  // face cannot be loaded.
  bool Open(const std::string& fontDirectory = kDefaultFontDirectory);

  TextMetrics Metrics(const FontSpec& font) override;
  int TextWidth(const FontSpec& font, std::string_view text) override;
  void DrawLine(Bitmap& target, const FontSpec& font, std::string_view text, int x, int y,
                COLORREF colour, const WinRect& clip) override;

 private:
  struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows x width, 0..255
  };
  struct Face {
    void* face = nullptr;  // FT_Face
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int pixelSize = 0;  // size currently set
  };
  Face* FaceFor(const FontSpec& font);
  // Sets the face's pixel size for the font; returns the ascent in pixels.
  int Select(Face& face, const FontSpec& font, TextMetrics* metrics);
  const Glyph& GlyphFor(Face& face, int pixelSize, unsigned char c);

  void* library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;  // regular, bold, italic, bold italic
  std::map<std::tuple<const Face*, int, unsigned char>, Glyph> glyphs_;
};

}  // namespace qm::ui

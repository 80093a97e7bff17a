// The in-memory dialog template: every field where the dialog manager reads it.
#include "ui/win32/dialog_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm::ui {
namespace {

// Words are read little-endian. at() throws once a read runs past the end, so an unterminated
// string or a short buffer fails the test instead of reading out of bounds.
std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}
std::uint32_t DwordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  // The low word comes first: bytes 0..3 hold the low 16 bits, then the high 16 bits.
  return WordAt(bytes, offset) | (static_cast<std::uint32_t>(WordAt(bytes, offset + 2)) << 16);
}
// The zero-terminated UTF-16 string at offset; offset moves past its terminator.
std::u16string StringAt(const std::vector<std::uint8_t>& bytes, std::size_t& offset) {
  std::u16string text;
  for (std::uint16_t c = WordAt(bytes, offset); c != 0; c = WordAt(bytes, offset)) {
    text.push_back(static_cast<char16_t>(c));
    offset += 2;
  }
  // The zero terminator is skipped too, so offset lands on the next field. An empty string takes
  // exactly two bytes.
  offset += 2;
  return text;
}

TEST(DialogTemplateBytes, HeaderFieldsStringsAndFontWhereTheDialogManagerReadsThem) {
  struct Case {
    const char* name;
    DialogHeader header;
  };
  DialogHeader main;
  main.style = kWsPopup | kWsCaption | kWsSysMenu | kWsMinimizeBox | kDsModalFrame;
  main.exStyle = 0x8;
  main.x = -3;
  main.cx = 151;
  main.cy = 202;
  main.caption = u"Main window";
  main.fontFace = u"MS Sans Serif";
  main.fontPoint = 8;
  // This case is the same dialog with a class name and a different font. In the first case the
  // class is empty, so it is written as a single zero word.
  DialogHeader ownClass = main;
  ownClass.className = u"libBRDlg";
  ownClass.fontFace = u"Arial";
  ownClass.fontPoint = 10;
  DialogHeader noFont = main;
  noFont.style |= kDsSetFont;  // asked for, but there is no face: the flag must go
  noFont.fontFace.clear();
  // With no caption, the title is a lone terminator as well.
  noFont.caption.clear();
  const Case cases[] = {{"system class", main}, {"own class", ownClass}, {"no font", noFont}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = DialogTemplateBytes(c.header);
    // The template's length is always a multiple of four.
    ASSERT_EQ(bytes.size() % 4, 0u);
    const bool font = !c.header.fontFace.empty();
    const std::uint32_t style = DwordAt(bytes, 0);
    // The style is kept except for the set-font flag, which must be set exactly when a face name
    // is given.
    EXPECT_EQ(style & ~kDsSetFont, c.header.style & ~kDsSetFont);
    EXPECT_EQ((style & kDsSetFont) != 0, font);
    EXPECT_EQ(DwordAt(bytes, 4), c.header.exStyle);
    EXPECT_EQ(WordAt(bytes, 8), 0u);  // no controls
    // x and y are signed, so the -3 comes back as 0xFFFD and reads as -3 once cast to int16_t.
    EXPECT_EQ(static_cast<std::int16_t>(WordAt(bytes, 10)), c.header.x);
    EXPECT_EQ(static_cast<std::int16_t>(WordAt(bytes, 12)), c.header.y);
    EXPECT_EQ(WordAt(bytes, 14), static_cast<std::uint16_t>(c.header.cx));
    EXPECT_EQ(WordAt(bytes, 16), static_cast<std::uint16_t>(c.header.cy));
    EXPECT_EQ(WordAt(bytes, 18), 0u);  // no menu resource
    // The class name, the caption and the font follow the fixed 20-byte header.
    std::size_t offset = 20;
    EXPECT_EQ(StringAt(bytes, offset), c.header.className);
    EXPECT_EQ(StringAt(bytes, offset), c.header.caption);
    if (font) {
      // The point size comes before the face name, and both appear only when a face is given.
      EXPECT_EQ(WordAt(bytes, offset), c.header.fontPoint);
      offset += 2;
      EXPECT_EQ(StringAt(bytes, offset), c.header.fontFace);
    }
    // Only padding follows.
    ASSERT_LE(offset, bytes.size());
    // At most three zero bytes of padding may remain after the last field.
    EXPECT_LT(bytes.size() - offset, 4u);
    for (std::size_t i = offset; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
  }
}

}  // namespace
}  // namespace qm::ui

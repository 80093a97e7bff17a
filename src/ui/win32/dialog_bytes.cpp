// Laying out the dialog template header byte for byte.
#include "ui/win32/dialog_bytes.h"

namespace qm::ui {

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
  PutWord(out, static_cast<std::uint16_t>(value >> 16));
}

// A zero-terminated UTF-16 string.
void PutString(std::vector<std::uint8_t>& out, const std::u16string& text) {
  for (const char16_t c : text) PutWord(out, static_cast<std::uint16_t>(c));
  PutWord(out, 0);
}

}  // namespace

std::vector<std::uint8_t> DialogTemplateBytes(const DialogHeader& header) {
  std::vector<std::uint8_t> out;
  const bool font = !header.fontFace.empty();
  PutDword(out, font ? header.style | kDsSetFont : header.style & ~kDsSetFont);
  PutDword(out, header.exStyle);
  PutWord(out, 0);  // no controls
  PutWord(out, static_cast<std::uint16_t>(header.x));
  PutWord(out, static_cast<std::uint16_t>(header.y));
  PutWord(out, static_cast<std::uint16_t>(header.cx));
  PutWord(out, static_cast<std::uint16_t>(header.cy));
  PutWord(out, 0);  // no menu: the menu bar is attached once the window exists
  PutString(out, header.className);  // an empty string is the single 0 of the system class
  PutString(out, header.caption);
  if (font) {
    PutWord(out, header.fontPoint);
    PutString(out, header.fontFace);
  }
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

}  // namespace qm::ui

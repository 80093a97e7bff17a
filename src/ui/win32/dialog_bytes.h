// The in-memory dialog template the window system's dialog manager reads: the header of a
// DLGTEMPLATE with its menu, class, caption and font, laid out byte for byte as the manager
// expects (little-endian, UTF-16 strings, aligned to 4 bytes). Kept free of the system
// headers so its layout is checked on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::ui {

// Dialog and window styles written into the header, with the window system's values.
constexpr std::uint32_t kDsModalFrame = 0x00000080;
constexpr std::uint32_t kDsSetFont = 0x00000040;
constexpr std::uint32_t kWsPopup = 0x80000000;
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsSysMenu = 0x00080000;
constexpr std::uint32_t kWsMinimizeBox = 0x00020000;
constexpr std::uint32_t kWsClipChildren = 0x02000000;

// What the header says; positions and sizes in dialog units.
struct DialogHeader {
  std::uint32_t style = 0;  // kDsSetFont is added when fontFace is not empty
  std::uint32_t exStyle = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
  std::u16string className;  // empty: the system's dialog class
  std::u16string caption;
  std::u16string fontFace;   // empty: the system font, no font record
  std::uint16_t fontPoint = 8;
};

// The template with no controls (every control is created as its own window afterwards).
std::vector<std::uint8_t> DialogTemplateBytes(const DialogHeader& header);

}  // namespace qm::ui

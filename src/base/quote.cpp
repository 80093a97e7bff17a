// Quoting of user-given text for one-line messages.
#include "base/quote.h"

namespace qm {

// Worked example: the text a'b followed by byte 0x01 becomes 'a\'b\x01', surrounding quotes
// included. Empty text gives ''.
std::string Quoted(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case '\'':
        out += "\\'";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The byte is unsigned here, so bytes from 0x80 up skip this branch. 0x1B, for example,
        // becomes \x1b, with the high and low nibbles looked up in lowercase.
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out + "'";
}

}  // namespace qm

// The settings file's text as lines, with the private-profile rules for finding and changing
// a value; no file access, so any text (a fuzzer's too) can be fed to it.
//
// The rules, as the platform's private-profile functions behave:
// - A line whose first non-blank character is '[' starts a section; the name runs to the first
//   ']' (or the end of the line), blanks around it removed; anything after ']' is ignored.
// - Inside a section, a line whose first non-blank character is ';' is a comment; any other
//   line holding '=' is an entry: the key before the first '=', the value after it, blanks
//   around both removed. Lines before the first section belong to none and are never read.
// - Section and key names compare without regard to case (ASCII letters). Only the first
//   section of a name and the first entry of a key in it count.
// - Blanks are space, tab and vertical tab.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// One line of the text, kept byte for byte so that a change rewrites only the line it edits.
struct IniLine {
  enum class Kind { kOther, kSection, kEntry };  // other: blank, comment, no '='
  Kind kind = Kind::kOther;
  std::string text;    // the line without its line break
  std::string ending;  // "\r\n", "\n", or "" for a last line without a break
  std::string name;    // section name or entry key, blanks around it removed
  std::string value;   // entry value as stored, blanks around it removed, quotes kept
};

struct IniDocument {
  // A UTF-8 byte-order mark in front of the first line: an editor may add one, and it must
  // not hide the first section header. Written back as it was.
  std::string byteOrderMark;
  std::vector<IniLine> lines;
};

// Splits text into lines at "\n" (a "\r" before it belongs to the line break). Never fails:
// every text is some document, and SerializeIni gives the same text back.
IniDocument ParseIni(std::string_view text);

// The document as text: the byte-order mark, then every line followed by its line break.
std::string SerializeIni(const IniDocument& document);

// The value of key in section as the platform's string read returns it: blanks around it
// removed, then one pair of matching quotes (both ' or both ") around the whole value removed.
// False, value untouched, when the section or the key is not there.
bool FindIniValue(const IniDocument& document, std::string_view section, std::string_view key,
                  std::string& value);

// One key FindIniValues looks up.
struct IniQuery {
  std::string_view section;
  std::string_view key;
};

// FindIniValue for several keys in one pass over the text, without building the document, so
// that reading a whole file's settings costs one scan and no memory per line: values[i] is
// what FindIniValue(ParseIni(text), queries[i]...) finds, or empty when it finds nothing.
std::vector<std::optional<std::string>> FindIniValues(std::string_view text,
                                                      std::span<const IniQuery> queries);

// Sets key in section to value, as the platform's string write does: an existing entry is
// rewritten in place (keeping the key's spelling in the file), a new key goes after the last
// entry of the section, a new section with its key goes to the end; every other line stays as
// it was. New lines take the document's first line break ("\r\n" when it has none). Blanks
// around the names are dropped; the value is written as given.
// False, document unchanged, when the line written would not read back as this entry: a line
// break or a zero character in any of the three, ']' in the section, '=' in the key, or a key
// starting with ';' or '['.
bool SetIniValue(IniDocument& document, std::string_view section, std::string_view key,
                 std::string_view value);

// The integer the platform's integer read makes of a (non-empty) value: leading blanks
// skipped, an optional sign, then hexadecimal digits after "0x" or "0X", decimal digits
// otherwise, up to the first character that is not one; no digits read as 0. "12abc" is 12,
// "abc" 0, "-7" -7, "0x1F" 31. Digits beyond 32 bits wrap around, as the platform's unsigned
// arithmetic does.
int ProfileIntFromText(std::string_view text);

}  // namespace qm

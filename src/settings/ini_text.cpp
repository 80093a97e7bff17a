// Parsing, lookups and edits of the settings file's text with the private-profile rules.
#include "settings/ini_text.h"

#include <cstddef>
#include <cstdint>

namespace qm {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Carriage returns are not blanks. A "\r" that TakeLine leaves in a last line without "\n"
// therefore stays part of its value: "k=v\r" reads as "v\r".
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters are folded; every other byte, including non-ASCII ones, must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Section and key names compare without regard to ASCII case, so "General" matches "GENERAL".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// A line's kind, name and value, as views into its text.
struct LineParts {
  IniLine::Kind kind = IniLine::Kind::kOther;
  std::string_view name;
  std::string_view value;
};

LineParts SplitLine(std::string_view text) {
  LineParts parts;
  const std::string_view body = TrimBlanks(text);
  // A header needs no closing bracket: "[SOUND" names SOUND, and so does "[ SOUND ] x", because
  // text after ']' is ignored.
  if (!body.empty() && body.front() == '[') {
    std::string_view name = body.substr(1);
    const std::size_t close = name.find(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    parts.kind = IniLine::Kind::kSection;
    parts.name = TrimBlanks(name);
  } else if (!body.empty() && body.front() != ';') {
    // The line splits at the first '=', so "k=v=w" has the name "k" and the value "v=w".
    const std::size_t equals = body.find('=');
    if (equals != std::string_view::npos) {
      parts.kind = IniLine::Kind::kEntry;
      parts.name = TrimBlanks(body.substr(0, equals));
      parts.value = TrimBlanks(body.substr(equals + 1));
    }
  }
  return parts;
}

IniLine ClassifyLine(std::string_view text, std::string_view ending) {
  const LineParts parts = SplitLine(text);
  IniLine line;
  line.kind = parts.kind;
  line.text = text;
  line.ending = ending;
  line.name = parts.name;
  line.value = parts.value;
  return line;
}

// Cuts the next line off text: the line without its break, and whether one followed. A "\r"
// belongs to the break only when "\n" follows it.
std::string_view TakeLine(std::string_view& text, std::string_view& ending) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) {
    const std::string_view line = text;
    ending = {};
    text = {};
    return line;
  }
  // For example, "a\r\n" gives the line "a" with the ending "\r\n", "a\r\r\n" gives the line
  // "a\r", and "a\n" gives the ending "\n".
  const bool crlf = newline > 0 && text[newline - 1] == '\r';
  const std::string_view line = text.substr(0, crlf ? newline - 1 : newline);
  ending = text.substr(line.size(), newline + 1 - line.size());
  text.remove_prefix(newline + 1);
  return line;
}

// An entry's value as the string read returns it: one pair of matching quotes removed.
std::string_view Unquoted(std::string_view value) {
  // Quotes are removed only when both ends match: "'x'" gives x, while "'x\"" and a lone quote
  // stay as they are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The index of the first section header of that name, or lines.size().
std::size_t FindSection(const IniDocument& document, std::string_view section) {
  const std::size_t count = document.lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const IniLine& line = document.lines[i];
    // Only the first header of a name counts, so the lines under a repeated section are never read
    // or edited.
    if (line.kind == IniLine::Kind::kSection && SameName(line.name, section)) return i;
  }
  return count;
}

// One past the last line of the section whose header is at header.
std::size_t SectionEnd(const IniDocument& document, std::size_t header) {
  std::size_t i = header + 1;
  while (i < document.lines.size() && document.lines[i].kind != IniLine::Kind::kSection) ++i;
  return i;
}

std::string DocumentLineBreak(const IniDocument& document) {
  for (const IniLine& line : document.lines) {
    if (!line.ending.empty()) return line.ending;
  }
  // An empty document, or one whose only line has no break, gets "\r\n".
  return "\r\n";
}

bool HasLineBreakOrZero(std::string_view s) {
  // The three-character view puts the zero byte in the set; a plain literal would end at it.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

IniDocument ParseIni(std::string_view text) {
  IniDocument document;
  // The mark is kept apart from the first line so that it can neither hide a header's '[' nor be
  // lost. SerializeIni writes it back first.
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    document.byteOrderMark = kUtf8ByteOrderMark;
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  // Each line keeps its exact text and ending, so SerializeIni(ParseIni(t)) gives t back byte for
  // byte. A final line break does not add an empty line.
  while (!text.empty()) {
    std::string_view ending;
    const std::string_view line = TakeLine(text, ending);
    document.lines.push_back(ClassifyLine(line, ending));
  }
  return document;
}

std::string SerializeIni(const IniDocument& document) {
  std::string text = document.byteOrderMark;
  for (const IniLine& line : document.lines) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

bool FindIniValue(const IniDocument& document, std::string_view section, std::string_view key,
                  std::string& value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  const std::size_t header = FindSection(document, section);
  if (header == document.lines.size()) return false;
  const std::size_t end = SectionEnd(document, header);
  // The first matching entry in the section wins, and later duplicates are ignored.
  for (std::size_t i = header + 1; i < end; ++i) {
    const IniLine& line = document.lines[i];
    if (line.kind != IniLine::Kind::kEntry || !SameName(line.name, key)) continue;
    value = Unquoted(line.value);
    return true;
  }
  return false;
}

std::vector<std::optional<std::string>> FindIniValues(std::string_view text,
                                                      std::span<const IniQuery> queries) {
  // Per query: whether its section's first header was met, and whether the lines read now
  // belong to that section.
  struct Search {
    std::string_view section;
    std::string_view key;
    bool sectionMet = false;
    bool inSection = false;
  };
  std::vector<Search> searches;
  searches.reserve(queries.size());
  for (const IniQuery& q : queries) searches.push_back({TrimBlanks(q.section), TrimBlanks(q.key)});
  std::vector<std::optional<std::string>> values(queries.size());
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  while (!text.empty()) {
    std::string_view ending;
    const LineParts line = SplitLine(TakeLine(text, ending));
    if (line.kind == IniLine::Kind::kSection) {
      for (Search& s : searches) {
        // A later header with the same name turns inSection off, because sectionMet is already
        // set. This matches the first-header rule in FindSection.
        s.inSection = !s.sectionMet && SameName(line.name, s.section);
        s.sectionMet = s.sectionMet || s.inSection;
      }
    } else if (line.kind == IniLine::Kind::kEntry) {
      for (std::size_t i = 0; i < searches.size(); ++i) {
        // The !values[i] test keeps the first match, as FindIniValue does.
        if (searches[i].inSection && !values[i] && SameName(line.name, searches[i].key)) {
          values[i] = std::string(Unquoted(line.value));
        }
      }
    }
  }
  return values;
}

bool SetIniValue(IniDocument& document, std::string_view section, std::string_view key,
                 std::string_view value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  // These are refused because the line could not be read back as written: a break or zero would
  // split it, ']' would end the header early, '=' would move the end of the name, and a leading
  // ';' or '[' would make a comment or a header.
  if (HasLineBreakOrZero(section) || HasLineBreakOrZero(key) || HasLineBreakOrZero(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      (!key.empty() && (key.front() == ';' || key.front() == '['))) {
    return false;
  }
  const std::string lineBreak = DocumentLineBreak(document);
  auto entry = [&](std::string_view name) {
    // New entries are written as "name=value" with no blanks around the '='.
    return ClassifyLine(std::string(name) + "=" + std::string(value), lineBreak);
  };
  // A last line without a line break gets one first, or the two lines would join. If it ends
  // in "\r", only "\r\n" keeps that "\r" in the line when the text is read again.
  auto insertAt = [&](std::size_t at, IniLine line) {
    // For example, a last line "x=1" with no ending gets the document's break, while "x=1\r" gets
    // "\r\n" so that its "\r" stays in the text.
    if (at > 0 && document.lines[at - 1].ending.empty()) {
      IniLine& last = document.lines[at - 1];
      last.ending = !last.text.empty() && last.text.back() == '\r' ? "\r\n" : lineBreak;
    }
    document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(at),
                          std::move(line));
  };

  const std::size_t header = FindSection(document, section);
  if (header == document.lines.size()) {
    // A missing section is appended at the end, with the entry under it.
    insertAt(document.lines.size(), ClassifyLine("[" + std::string(section) + "]", lineBreak));
    insertAt(document.lines.size(), entry(key));
    return true;
  }
  const std::size_t end = SectionEnd(document, header);
  // With entries "a=1" and "b=2" followed by a blank line, a new key goes after "b=2" and before
  // the blank line. With no entries, it goes right after the header.
  std::size_t after = header + 1;  // new keys follow the section's last entry
  for (std::size_t i = header + 1; i < end; ++i) {
    IniLine& line = document.lines[i];
    if (line.kind != IniLine::Kind::kEntry) continue;
    if (SameName(line.name, key)) {
      // The existing name keeps its spelling and case, and the line keeps its ending; only the
      // value changes.
      IniLine rewritten = entry(line.name);
      rewritten.ending = line.ending;
      line = std::move(rewritten);
      return true;
    }
    after = i + 1;
  }
  insertAt(after, entry(key));
  return true;
}

// Reads leading blanks, one sign, an optional 0x or 0X prefix, then digits up to the first other
// character: "12abc" gives 12, " -0x1F" gives -31, and "abc" gives 0.
int ProfileIntFromText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t base = 10;
  // The check needs a character after the '0', so "0" alone stays decimal, and "0x" with no digits
  // gives 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::uint32_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (base == 16 && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') {
      digit = static_cast<std::uint32_t>(AsciiLower(c) - 'a' + 10);
    } else {
      break;
    }
    // The arithmetic wraps modulo 2^32: "4294967296" gives 0, and "4294967295" converts to -1.
    result = result * base + digit;
  }
  // Unsigned negation is modular too: "-12" gives 4294967284, which converts to -12.
  if (negative) result = 0u - result;
  return static_cast<int>(result);
}

}  // namespace qm

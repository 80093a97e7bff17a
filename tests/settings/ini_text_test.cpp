// Tests of the INI text rules: lookups, edits that keep every other line, the integer read,
// and a lossless parse for any text.
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

namespace qm {
namespace {

TEST(FindIniValue, FollowsThePrivateProfileRules) {
  // The text mixes CRLF and LF lines, and its last line has no line break. It also has a header
  // with leading blanks and text after the bracket, and a header without a closing bracket.
  const IniDocument document = ParseIni(
      "; before any section\r\n"
      "orphan=1\r\n"
      "[Sec]\r\n"
      "Key=v1\r\n"
      " \t spaced key = spaced value \t\r\n"
      "key=second\r\n"
      "  ;commented=3\r\n"
      "no equals sign\r\n"
      "semi=a;b\r\n"
      "[sec]\r\n"
      "other=in the second section of the same name\r\n"
      "[ Quoted ]\r\n"
      "dq=\"a b\"\r\n"
      "sq=' c '\r\n"
      "mixed=\"x'\r\n"
      "inner=\"\"y\"\"\r\n"
      "solo=\"\r\n"
      "empty=\r\n"
      "  [Tail] text after the bracket\n"
      "t=1\n"
      "[Open\n"
      "o=2");
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
  };
  // " Quoted " is found as "quoted" because the blanks inside the brackets are dropped. "  [Tail]
  // text" still names the section Tail.
  const Case cases[] = {
      {"Sec", "Key", true, "v1"},
      {"SEC", "KEY", true, "v1"},                // case ignored, first entry of a key wins
      {"sec", "Spaced Key", true, "spaced value"},  // blanks around key and value dropped
      {" sec ", "key", true, "v1"},              // blanks around the asked names dropped
      {"sec", "semi", true, "a;b"},              // no comments after a value
      {"sec", "other", false, ""},               // only the first section of a name counts
      {"sec", ";commented", false, ""},
      {"sec", "no equals sign", false, ""},
      {"", "orphan", false, ""},                 // lines before any section are never read
      {"quoted", "dq", true, "a b"},
      {"quoted", "sq", true, " c "},             // quotes keep the blanks inside them
      {"quoted", "mixed", true, "\"x'"},         // quotes that do not match stay
      {"quoted", "inner", true, "\"y\""},        // only the outer pair goes
      {"quoted", "solo", true, "\""},
      {"quoted", "empty", true, ""},
      {"tail", "t", true, "1"},
      {"open", "o", true, "2"},                  // a header without ']' still counts
      {"missing", "k", false, ""},
  };
  for (const Case& c : cases) {
    // Preset, so a lookup that finds nothing is also checked to leave the output alone.
    std::string value = "untouched";
    EXPECT_EQ(FindIniValue(document, c.section, c.key, value), c.found)
        << c.section << "/" << c.key;
    EXPECT_EQ(value, c.found ? c.value : "untouched") << c.section << "/" << c.key;
  }
}

// A new key goes right after the section's last entry, before blank and comment lines that belong
// to the next section. A new section goes at the end. New lines take the file's own line break,
// and CRLF is used when the file has none to copy. A final line without a break gets one first.
// Values are written untrimmed and unquoted.
TEST(SetIniValue, ChangesOnlyTheLineItWrites) {
  const std::string crlf =
      "; settings\r\n[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n[Other]\r\nkeep = me \r\n";
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  const Case cases[] = {
      {"existing key in place", crlf, "A", "x", "9",
       "; settings\r\n[A]\r\nx=9\r\n\r\n; about B\r\n[B]\r\ny=2\r\n[Other]\r\nkeep = me \r\n"},
      {"existing key keeps its spelling", crlf, "a", "X", "9",
       "; settings\r\n[A]\r\nx=9\r\n\r\n; about B\r\n[B]\r\ny=2\r\n[Other]\r\nkeep = me \r\n"},
      {"new key after the section's last entry", crlf, "A", "z", "3",
       "; settings\r\n[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n[Other]\r\nkeep = me "
       "\r\n"},
      {"new section at the end", crlf, "C", "k", "v", crlf + "[C]\r\nk=v\r\n"},
      {"empty value", crlf, "B", "y", "",
       "; settings\r\n[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=\r\n[Other]\r\nkeep = me \r\n"},
      {"value written as given", "[A]\r\n", "A", "k", " 'q' ", "[A]\r\nk= 'q' \r\n"},
      {"blanks around names dropped", "", " S ", " k ", "v", "[S]\r\nk=v\r\n"},
      {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"section without entries", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
      {"line breaks of the file", "[A]\nx=1\n", "A", "z", "2", "[A]\nx=1\nz=2\n"},
      {"last line without a break", "[A]\nx=1", "A", "z", "2", "[A]\nx=1\nz=2\n"},
      {"new section after a last line without a break", "[A]\nx=1", "C", "k", "v",
       "[A]\nx=1\n[C]\nk=v\n"},
      {"header is the last line", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "a", "x", "2",
       "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
  };
  for (const Case& c : cases) {
    IniDocument document = ParseIni(c.before);
    ASSERT_TRUE(SetIniValue(document, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(SerializeIni(document), c.after) << c.name;
  }
}

// Each of these would read back differently or not at all. Line breaks or NUL in a value or name,
// '=' in a key, a key starting with ';' or '[', and ']' in a section name are all refused, and the
// document is left byte for byte as it was.
TEST(SetIniValue, RefusesWhatWouldNotReadBack) {
  struct Case {
    std::string section;
    std::string key;
    std::string value;
  };
  const Case cases[] = {
      {"S", "k", "a\nb"},     {"S", "k", "a\rb"},     {"S", "k", std::string("a\0b", 3)},
      {"S", "a=b", "v"},      {"S", ";k", "v"},       {"S", "[k", "v"},
      {"a]b", "k", "v"},      {"a\nb", "k", "v"},     {"S", "k\n", "v"},
  };
  const std::string before = "[S]\r\nk=1\r\n";
  for (const Case& c : cases) {
    IniDocument document = ParseIni(before);
    EXPECT_FALSE(SetIniValue(document, c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(SerializeIni(document), before);
  }
}

// Leading blanks are skipped, then an optional sign, then a 0x or 0X prefix for hex. Reading stops
// at the first character that is not a digit, and values wrap at 32 bits. So "4294967295" gives
// -1, "4294967296" gives 0, and "2147483648" gives INT_MIN.
TEST(ProfileIntFromText, ReadsAsThePlatformsIntegerRead) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"12abc", 12},  {"abc", 0},          {"-5", -5},         {"+7", 7},
      {" \t42", 42},  {"0x1F", 31},        {"0XfF", 255},      {"0x", 0},
      {"-0x10", -16}, {"1 2", 1},          {"--1", 0},         {"-", 0},
      {"007", 7},     {"1e3", 1},          {"4294967295", -1}, {"4294967296", 0},
      {"2147483648", INT_MIN},             {"0x7fffffff", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileIntFromText(c.text), c.value) << c.text;
}

// Random texts from the characters that matter to the format.
std::string RandomText(std::mt19937& random, int maxLength) {
  // sizeof counts the terminating zero, so sizeof - 2 is the index of the last real character and
  // the zero is never picked.
  static const char kAlphabet[] = "[]=; \t\v\r\n\"'aBkS\xEF\xBB\xBF";
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kAlphabet[pick(random)];
  return text;
}

// The parse must keep every byte, malformed lines included, so that serializing gives back exactly
// the input.
TEST(ParseIni, AnyTextComesBackByteForByte) {
  // A fixed seed makes every run draw the same texts.
  std::mt19937 random(20240611);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = RandomText(random, 60);
    ASSERT_EQ(SerializeIni(ParseIni(text)), text);
  }
}

// The one-pass lookup finds what the document's lookup finds, for every key at once.
TEST(FindIniValues, EqualsFindIniValueOnAnyText) {
  // FindIniValues answers every query from the raw text in one pass, one optional per query in
  // query order. Here it must agree with FindIniValue on the parsed document. The queries include
  // empty and blank-padded names, and every seventh text gets a byte-order mark in front.
  std::mt19937 random(20261213);
  const char* const names[] = {"a", "B", "k", "S", "ab", "", " a "};
  std::vector<IniQuery> queries;
  for (const char* s : names) {
    for (const char* k : names) queries.push_back({s, k});
  }
  for (int i = 0; i < 3000; ++i) {
    std::string text = RandomText(random, 80);
    if (i % 7 == 0) text = "\xEF\xBB\xBF" + text;
    const IniDocument document = ParseIni(text);
    const std::vector<std::optional<std::string>> values = FindIniValues(text, queries);
    ASSERT_EQ(values.size(), queries.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
      std::string expected;
      const bool found = FindIniValue(document, queries[q].section, queries[q].key, expected);
      ASSERT_EQ(values[q].has_value(), found) << text << " / " << q;
      if (found) EXPECT_EQ(*values[q], expected) << text;
    }
  }
}

// After any accepted write the written value reads back, and every other entry that could be
// read before reads the same.
TEST(SetIniValue, RandomWritesKeepEveryOtherValue) {
  // The names include the empty string, so the ASSERT below requires SetIniValue to accept empty
  // sections and keys. Each value "v" plus a number never holds a refused character.
  std::mt19937 random(7);
  const char* const names[] = {"a", "B", "k", "S", "ab", ""};
  std::uniform_int_distribution<int> pickName(0, std::size(names) - 1);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(random, 80);
    const std::string section = names[pickName(random)];
    const std::string key = names[pickName(random)];
    const std::string value = std::string("v") + std::to_string(i);
    IniDocument document = ParseIni(text);

    // Records every section and key pair that can be read before the write. Afterwards each one
    // must still be found and hold the same value.
    std::map<std::pair<std::string, std::string>, std::string> before;
    for (const char* s : names) {
      for (const char* k : names) {
        std::string found;
        if (FindIniValue(document, s, k, found)) before[{s, k}] = found;
      }
    }
    ASSERT_TRUE(SetIniValue(document, section, key, value)) << text;
    // The check runs on a fresh parse of the serialized text, so it tests what a later load would
    // see.
    const IniDocument reread = ParseIni(SerializeIni(document));
    std::string found;
    ASSERT_TRUE(FindIniValue(reread, section, key, found)) << text;
    EXPECT_EQ(found, value) << text;
    for (const auto& [where, old] : before) {
      // The written pair itself is skipped, since its value was meant to change.
      if (where.first == section && where.second == key) continue;
      std::string now;
      ASSERT_TRUE(FindIniValue(reread, where.first, where.second, now)) << text;
      EXPECT_EQ(now, old) << text;
    }
  }
}

}  // namespace
}  // namespace qm

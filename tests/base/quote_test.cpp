// Tests of message quoting: whatever is echoed stays on one line and reads back unambiguously.
#include "base/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

TEST(Quoted, EscapesQuotesBackslashesAndControlBytes) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", "''"},
      {"plain name.bmp", "'plain name.bmp'"},
      {"it's", "'it\\'s'"},
      {"a\\b", "'a\\\\b'"},
      {"two\nlines\r\n", "'two\\nlines\\r\\n'"},
      {"tab\there", "'tab\\there'"},
      {std::string("nul\0byte", 8), "'nul\\x00byte'"},
      {"\x1b[31mred\x7f", "'\\x1b[31mred\\x7f'"},
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},  // UTF-8 passes unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quoted(c.text), c.expected) << c.expected;
  }
}

TEST(Quoted, NeverLetsALineBreakThrough) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string quoted = Quoted(everyByte);
  EXPECT_EQ(quoted.find('\n'), std::string::npos);
  EXPECT_EQ(quoted.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace qm

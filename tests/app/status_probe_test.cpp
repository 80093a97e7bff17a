// The Windows program's test hook: where "--status-file" is read from the command line.
#include "app/win32/status_probe.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The cases fix the parsing rules: spaces after the option are skipped, a quoted path may hold
// spaces, an unclosed quote or a name glued to the option gives an empty path, and the next token
// is taken even when it is the option itself.
TEST(StatusFileOption, ReadsThePathAfterTheOptionQuotedOrNot) {
  struct Case {
    const char* commandLine;
    const char* path;
  };
  const Case cases[] = {
      {"", ""},
      {"--status-file", ""},
      {"--status-file   ", ""},
      {"--status-file Z:\\tmp\\status.txt", "Z:\\tmp\\status.txt"},
      {"--status-file   C:\\a.txt --other", "C:\\a.txt"},
      {"--status-file \"C:\\My Documents\\s.txt\" --other", "C:\\My Documents\\s.txt"},
      {"--status-file \"C:\\unterminated", ""},
      {"--other --status-file s.txt", "s.txt"},
      {"--status-files.txt", ""},
      {"--status-file --status-file", "--status-file"},
  };
  for (const Case& c : cases) {
    // All cases share the one EXPECT_EQ below, so the trace tags each failure with its command
    // line.
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(StatusFileOption(c.commandLine), c.path);
  }
}

}  // namespace
}  // namespace qm

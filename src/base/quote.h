// Quoting of user-given text (arguments, paths) for one-line messages.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// text in single quotes, with the quote, the backslash and every control byte escaped
// (\', \\, \n, \r, \t, \xNN), so a message that echoes it stays on one line and shows
// exactly what was given. Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
std::string Quoted(std::string_view text);

}  // namespace qm

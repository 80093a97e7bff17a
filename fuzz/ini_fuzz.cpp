// Fuzz target: the settings file's reader and writer on arbitrary text. Parsing and writing
// back must give the text unchanged; the one-pass lookup must find what the document's finds;
// a value that was set must read back the same from the document and from its text parsed
// again; integer reads must stay defined for any text.
//
// Input: three length bytes, then that many bytes of section, key and value, then the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    const std::size_t length = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 32;
    input.remove_prefix(input.empty() ? 0 : 1);
    part = input.substr(0, length);
    input.remove_prefix(part.size());
  }
  const auto [section, key, value] = parts;

  qm::IniDocument document = qm::ParseIni(input);
  if (qm::SerializeIni(document) != input) std::abort();
  std::string found;
  const bool present = qm::FindIniValue(document, section, key, found);
  if (present) qm::ProfileIntFromText(found);
  // The one-pass lookup over the text finds the same.
  const qm::IniQuery query{section, key};
  const auto scanned = qm::FindIniValues(input, {&query, 1});
  if (scanned[0].has_value() != present || (present && *scanned[0] != found)) std::abort();
  qm::ProfileIntFromText(value);

  if (qm::SetIniValue(document, section, key, value)) {
    std::string inDocument;
    std::string reread;
    if (!qm::FindIniValue(document, section, key, inDocument) ||
        !qm::FindIniValue(qm::ParseIni(qm::SerializeIni(document)), section, key, reread) ||
        inDocument != reread) {
      std::abort();
    }
  }
  return 0;
}

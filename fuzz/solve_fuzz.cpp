// Fuzz target: quillmere-cli solve's line reader on arbitrary input. Every answer must be one
// JSON object per line, a move list or an error, and nothing may go to stderr.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cmd_solve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  std::ostringstream err;
  const int status = qm::cli::RunSolve({}, in, out, err);
  if ((status != 0 && status != 2) || !err.str().empty()) std::abort();
  std::istringstream answers(out.str());
  std::string line;
  bool anyError = false;
  while (std::getline(answers, line)) {
    const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) std::abort();
    if (answer.contains("error")) {
      anyError = true;
    } else if (!answer.contains("moves") || !answer["moves"].is_array()) {
      std::abort();
    }
  }
  if (anyError != (status == 2)) std::abort();
  return 0;
}

// quillmere-cli solve: reads one JSON object per line, solves each from the start values of
// every variable the solver reads (overridden by the line's keys) and writes one JSON line
// per input line.
#include "cli/cmd_solve.h"

#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/quote.h"
#include "base/random.h"
#include "cli/options.h"
#include "solver/engine.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm::cli {

namespace {

using Json = nlohmann::json;

// The longest input line read: far more than any sensible line (a state is 150 characters),
// small enough that a hostile line without an end costs little memory.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// The deepest nesting of lists and objects a line may hold. A good line needs two; the
// parser's memory and time grow with the depth, so deeper lines are refused before parsing.
constexpr int kMaxNesting = 32;

constexpr const char* kHelp =
    "usage: quillmere-cli solve < lines\n"
    "\n"
    "Reads one JSON object per line from standard input and answers each with one line\n"
    "  {\"moves\": [...], \"lastKind\": \"c\", \"tileCount\": n}\n"
    "(the move list, then lastKind and tileCount after the call). Every line starts from\n"
    "the start values of all settings, flags and recognition outputs; its keys override them:\n"
    "  state           string, required: the board state, at most 150 printable ASCII\n"
    "                  characters (missing positions read as '.')\n"
    "  fasterRanks, alwaysHint, autoPlayActive, hintRequested, stuckFlag   true or false\n"
    "  blueHintMode    integer (0 all moves, 1 my matches, 2 none)\n"
    "  candidateCells  list of cell indexes 0..119\n"
    "  myTileCell      integer -1..119\n"
    "  lastKind        string of one printable ASCII character\n"
    "A bad line is answered on standard output with {\"error\": \"line N: ...\"} and the\n"
    "next line is read as usual; the exit status at the end is then 2.\n"
    "Empty lines are skipped; a line longer than 1 MiB, holding a zero byte or nested\n"
    "deeper than 32 levels is a bad line.\n";

bool IsPrintableAscii(const std::string& text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool ReadBool(const Json& value, const std::string& key, bool& out, std::string& error) {
  if (!value.is_boolean()) {
    error = "'" + key + "' must be true or false";
    return false;
  }
  out = value.get<bool>();
  return true;
}

// An integer within [low, high]; JSON numbers with a fraction or exponent are refused.
bool IntInRange(const Json& value, std::int64_t low, std::int64_t high, int& out) {
  std::int64_t v = 0;
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
    v = static_cast<std::int64_t>(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    v = value.get<std::int64_t>();
  } else {
    return false;
  }
  if (v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadInt(const Json& value, const std::string& key, std::int64_t low, std::int64_t high,
             int& out, std::string& error) {
  if (IntInRange(value, low, high, out)) return true;
  error = "'" + key + "' must be an integer from " + std::to_string(low) + " to " +
          std::to_string(high);
  return false;
}

// Sets every variable the solver reads from one line's keys (after the caller has put them
// back to their start values). False with a message for a missing or malformed key.
bool ApplyLine(const Json& line, BoardState& state, std::string& error) {
  if (!line.is_object()) {
    error = "a line must be a JSON object";
    return false;
  }
  if (!line.contains("state")) {
    error = "missing key 'state'";
    return false;
  }
  for (const auto& [key, value] : line.items()) {
    if (key == "state") {
      if (!value.is_string()) {
        error = "'state' must be a string";
        return false;
      }
      const std::string& text = value.get_ref<const std::string&>();
      if (text.size() > static_cast<std::size_t>(kBoardStateLength) || !IsPrintableAscii(text)) {
        error = "'state' must hold at most 150 printable ASCII characters";
        return false;
      }
      state = text;
    } else if (key == "fasterRanks") {
      if (!ReadBool(value, key, fasterRanks, error)) return false;
    } else if (key == "alwaysHint") {
      if (!ReadBool(value, key, alwaysHint, error)) return false;
    } else if (key == "autoPlayActive") {
      if (!ReadBool(value, key, autoPlayActive, error)) return false;
    } else if (key == "hintRequested") {
      if (!ReadBool(value, key, hintRequested, error)) return false;
    } else if (key == "stuckFlag") {
      if (!ReadBool(value, key, stuckFlag, error)) return false;
    } else if (key == "blueHintMode") {
      if (!ReadInt(value, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                   blueHintMode, error)) {
        return false;
      }
    } else if (key == "myTileCell") {
      if (!ReadInt(value, key, -1, kCellCount - 1, myTileCell, error)) return false;
    } else if (key == "candidateCells") {
      if (!value.is_array()) {
        error = "'candidateCells' must be a list of cell indexes";
        return false;
      }
      std::vector<int> cells;
      for (const Json& entry : value) {
        int cell = 0;
        if (!IntInRange(entry, 0, kCellCount - 1, cell)) {
          error = "'candidateCells' entries must be integers from 0 to 119";
          return false;
        }
        cells.push_back(cell);
      }
      candidateCells = cells;
    } else if (key == "lastKind") {
      if (!value.is_string() || value.get_ref<const std::string&>().size() != 1 ||
          !IsPrintableAscii(value.get_ref<const std::string&>())) {
        error = "'lastKind' must be a string of one printable ASCII character";
        return false;
      }
      Engine::lastKind = value.get_ref<const std::string&>()[0];
    } else {
      error = "unknown key '" + key + "'";
      return false;
    }
  }
  return true;
}

void ResetEverything() {
  ResetSettingsVariables();
  ResetAppState();
  ResetRecognitionState();
  ResetSolverState();
  ResetRandom();
}

std::string JsonString(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads the next line without its '\n' into text, keeping at most kMaxLineBytes of it: the rest
// of a longer line is skipped and tooLong set, so no input can make one line take unbounded
// memory. False at the end of the input.
bool ReadLine(std::istream& in, std::string& text, bool& tooLong) {
  text.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  bool any = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (text.size() < kMaxLineBytes) {
      text.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
}

// Refuses, before the parser sees it, a line the parser would take wrongly or dearly: a zero
// byte (the parser stops there, as at the end of a C string, and would ignore the rest) and
// lists or objects nested deeper than kMaxNesting.
bool CheckRawLine(const std::string& text, std::string& error) {
  if (text.find('\0') != std::string::npos) {
    error = "not valid JSON (a zero byte)";
    return false;
  }
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) {
        error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

int RunSolve(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
  CommandLine command;
  std::string parseError;
  if (!ParseCommandLine(args, {}, /*takesOperands=*/true, command, parseError)) {
    return Fail(err, "solve", parseError);
  }
  if (command.help) {
    out << kHelp;
    return 0;
  }
  if (!command.operands.empty()) {
    return Fail(err, "solve",
                "unexpected argument " + Quoted(command.operands[0]) +
                    " (it reads standard input; see --help)");
  }

  bool anyError = false;
  std::string text;
  std::uint64_t lineNumber = 0;
  bool tooLong = false;
  while (ReadLine(in, text, tooLong)) {
    ++lineNumber;
    if (!tooLong && IsBlank(text)) continue;

    ResetEverything();
    std::string error;
    BoardState state;
    if (tooLong) {
      error = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
    } else if (CheckRawLine(text, error)) {
      const Json line = Json::parse(text, nullptr, /*allow_exceptions=*/false);
      if (line.is_discarded()) {
        error = "not valid JSON";
      } else {
        ApplyLine(line, state, error);
      }
    }
    if (!error.empty()) {
      out << "{\"error\": " << JsonString("line " + std::to_string(lineNumber) + ": " + error)
          << "}\n";
      anyError = true;
      continue;
    }

    Engine engine;
    MoveList moves = engine.FindMove(state);
    out << "{\"moves\": [";
    for (std::size_t i = 0; i < moves.size(); ++i) out << (i ? ", " : "") << moves[i];
    out << "], \"lastKind\": " << JsonString(std::string(1, Engine::lastKind))
        << ", \"tileCount\": " << engine.tileCount << "}\n";
  }
  ResetEverything();
  return anyError ? 2 : 0;
}

}  // namespace qm::cli

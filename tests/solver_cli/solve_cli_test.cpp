// quillmere-cli solve: one answer line per input line, every line from the start values,
// error lines for bad input without stopping, exit status 2 after any error.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/commands.h"

namespace qm::cli {
namespace {

using namespace std::string_literals;

// Everything one in-process run of Main leaves behind: the exit status and the text written to
// each stream, so a test can check standard output and standard error apart.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the solve subcommand with input as its standard input. Extra arguments follow "solve", so
// {"--help"} runs solve --help. Each call gets fresh string streams, so no output from one run
// shows up in another.
CliRun Solve(const std::string& input, const Args& extra = {}) {
  Args args = {"solve"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  int status = Main(args, in, out, err);
  return {status, out.str(), err.str()};
}

// A state string: grid rows of 15 characters, then the screen elements.
std::string State(const std::string& cells, std::initializer_list<int> elements = {}) {
  // 150 characters: 120 grid cells in 8 rows of 15, then 30 screen element positions, all starting
  // empty. In kLongAShortB, 15 + 90 characters reach row 7, and five more dots put the B pair at
  // cells 110 and 111.
  std::string s(150, '.');
  // Cells are written from index 0, so a short cells string leaves the rest of the grid and every
  // element empty.
  s.replace(0, cells.size(), cells);
  // Each listed index is marked 'X' as a shown screen element; State("", {123}) is an empty grid
  // with only position 123 shown.
  for (int p : elements) s[p] = 'X';
  return s;
}

std::string Line(const std::string& state, const std::string& more = "") {
  return "{\"state\": \"" + state + "\"" + (more.empty() ? "" : ", " + more) + "}\n";
}

// A long A pair on row 0 and a B pair side by side on row 7.
const std::string kLongAShortB = State("A.............A" + std::string(90, '.') + ".....BB");

// An empty grid with position 123 shown answers [123] with tileCount 0. An empty state answers []
// and leaves lastKind at '.'.
TEST(SolveCli, AnswersEveryLineInOrder) {
  // Between the first and second objects stand an empty line and a line of three spaces; neither
  // gets an answer, so five input lines give three answers.
  CliRun run = Solve(Line(State("AA")) + "\n   \n" + Line(State("", {123})) + Line(State("")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"moves\": [0, 1], \"lastKind\": \"A\", \"tileCount\": 2}\n"
            "{\"moves\": [123], \"lastKind\": \".\", \"tileCount\": 0}\n"
            "{\"moves\": [], \"lastKind\": \".\", \"tileCount\": 0}\n");
  // A run whose lines are all good writes nothing to standard error.
  EXPECT_EQ(run.err, "");
}

// Each case is its own run, so every key is measured against the start values alone.
TEST(SolveCli, KeysOverrideTheStartValues) {
  struct Case {
    const char* name;
    std::string line;
    std::string answer;
  };
  // With the start values, kLongAShortB answers the A pair 0 and 14, although B lies side by side.
  // Given lastKind B, it answers 110 and 111. With alwaysHint false and neither auto-play nor a
  // hint request, moves are empty and the given lastKind Q comes back unchanged, while tileCount
  // still counts all five tiles. In the last case a state of two quote characters is matched, and
  // lastKind is echoed with the quote escaped.
  const Case cases[] = {
      {"start values", Line(kLongAShortB),
       "{\"moves\": [0, 14], \"lastKind\": \"A\", \"tileCount\": 4}"},
      {"lastKind", Line(kLongAShortB, "\"lastKind\": \"B\""),
       "{\"moves\": [110, 111], \"lastKind\": \"B\", \"tileCount\": 4}"},
      {"not playing", Line(State("AA.BCD"), "\"alwaysHint\": false, \"lastKind\": \"Q\""),
       "{\"moves\": [], \"lastKind\": \"Q\", \"tileCount\": 5}"},
      {"auto-play", Line(State("AA.BCD"), "\"alwaysHint\": false, \"autoPlayActive\": true"),
       "{\"moves\": [0, 1], \"lastKind\": \"A\", \"tileCount\": 5}"},
      {"hint request", Line(State("AA.BCD"), "\"alwaysHint\": false, \"hintRequested\": true"),
       "{\"moves\": [0, 1], \"lastKind\": \"A\", \"tileCount\": 5}"},
      {"fasterRanks", Line(State("AA", {145}), "\"fasterRanks\": true"),
       "{\"moves\": [145], \"lastKind\": \".\", \"tileCount\": 0}"},
      {"stuckFlag", Line(State("AA", {145}), "\"stuckFlag\": true"),
       "{\"moves\": [145], \"lastKind\": \".\", \"tileCount\": 0}"},
      {"candidateCells", Line(State("AA", {123}), "\"candidateCells\": [9]"),
       "{\"moves\": [9], \"lastKind\": \".\", \"tileCount\": 0}"},
      {"blueHintMode 0", Line(State("A.A"), "\"blueHintMode\": 0"),
       "{\"moves\": [0, 2, 0, 2, 0, 2, 2, 0, 2, 0], \"lastKind\": \"A\", \"tileCount\": 2}"},
      {"my tile", Line(State("A.A"), "\"blueHintMode\": 1, \"myTileCell\": 2"),
       "{\"moves\": [0, 2, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0], \"lastKind\": "
       "\"A\", \"tileCount\": 2}"},
      {"short state", Line("AA"), "{\"moves\": [0, 1], \"lastKind\": \"A\", \"tileCount\": 2}"},
      {"quote as a kind", Line("\\\"\\\"", "\"lastKind\": \"\\\\\""),
       "{\"moves\": [0, 1], \"lastKind\": \"\\\"\", \"tileCount\": 2}"},
  };
  // All cases share the same checks, so the trace names the failing one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun run = Solve(c.line);
    EXPECT_EQ(run.status, 0);
    // Each answer is exactly one line; the expected strings leave out the newline.
    EXPECT_EQ(run.out, c.answer + "\n");
  }
}

TEST(SolveCli, EveryLineStartsFromTheStartValues) {
  // The first line plays B and asks for listings, a candidate cell and a random draw; none of
  // it reaches the lines after it.
  std::string lines = Line(State(".....BB"), "\"blueHintMode\": 0") +
                      Line(State("", {123}), "\"candidateCells\": [3, 4, 5, 6, 7]") +
                      Line(kLongAShortB) +
                      Line(State("", {123}), "\"candidateCells\": [3, 4, 5, 6, 7]");
  // The first line's B pair would make kLongAShortB answer 110 and 111 if lastKind carried over.
  // The third answer must therefore be the start-values [0, 14].
  CliRun run = Solve(lines);
  EXPECT_EQ(run.status, 0);
  // The first answer is read only to move the stream past it.
  std::istringstream answers(run.out);
  std::string first, second, third, fourth;
  std::getline(answers, first);
  std::getline(answers, second);
  std::getline(answers, third);
  std::getline(answers, fourth);
  EXPECT_EQ(third, "{\"moves\": [0, 14], \"lastKind\": \"A\", \"tileCount\": 4}");
  // The second and fourth lines are identical, so equal answers show that any draw among the
  // candidate cells starts over on each line.
  EXPECT_EQ(second, fourth);
}

TEST(SolveCli, BadLinesGetAnErrorAndTheNextLineIsRead) {
  struct Case {
    std::string line;
    std::string error;
  };
  // blueHintMode must fit a 32-bit int, so both 1.5 and 4294967296 are refused. myTileCell allows
  // -1 and the cell indexes 0 to 119, while candidateCells entries allow only 0 to 119. A
  // 151-character state, a non-ASCII character and a tab all get the same state message. In the
  // last case the 40 brackets sit in a string after an escaped quote, so they are not counted, and
  // parsing reaches blueHintMode's own error.
  const Case cases[] = {
      {"not json\n", "not valid JSON"},
      {"{\"state\": \"AA\"\n", "not valid JSON"},
      {"[\"AA\"]\n", "a line must be a JSON object"},
      {"{}\n", "missing key 'state'"},
      {"{\"state\": 12}\n", "'state' must be a string"},
      {Line(std::string(151, '.')), "'state' must hold at most 150 printable ASCII characters"},
      {Line("A\\u00e9A"), "'state' must hold at most 150 printable ASCII characters"},
      {Line("A\\tA"), "'state' must hold at most 150 printable ASCII characters"},
      {Line("AA", "\"fasteRanks\": true"), "unknown key 'fasteRanks'"},
      {Line("AA", "\"alwaysHint\": 1"), "'alwaysHint' must be true or false"},
      {Line("AA", "\"stuckFlag\": \"yes\""), "'stuckFlag' must be true or false"},
      {Line("AA", "\"blueHintMode\": 1.5"),
       "'blueHintMode' must be an integer from -2147483648 to 2147483647"},
      {Line("AA", "\"blueHintMode\": 4294967296"),
       "'blueHintMode' must be an integer from -2147483648 to 2147483647"},
      {Line("AA", "\"myTileCell\": 120"), "'myTileCell' must be an integer from -1 to 119"},
      {Line("AA", "\"myTileCell\": -2"), "'myTileCell' must be an integer from -1 to 119"},
      {Line("AA", "\"candidateCells\": 5"), "'candidateCells' must be a list of cell indexes"},
      {Line("AA", "\"candidateCells\": [5, 120]"),
       "'candidateCells' entries must be integers from 0 to 119"},
      {Line("AA", "\"candidateCells\": [\"5\"]"),
       "'candidateCells' entries must be integers from 0 to 119"},
      {Line("AA", "\"lastKind\": \"AB\""),
       "'lastKind' must be a string of one printable ASCII character"},
      {Line("AA", "\"lastKind\": \"\""),
       "'lastKind' must be a string of one printable ASCII character"},
      {Line("AA", "\"lastKind\": 65"),
       "'lastKind' must be a string of one printable ASCII character"},
      // A line past the length limit is refused as a whole, not read into memory.
      {Line("AA", "\"pad\": \"" + std::string(std::size_t{1} << 20, ' ') + "\""),
       "longer than 1048576 bytes"},
      // The parser would stop at a zero byte and answer the line before it.
      {"{\"state\": \"\"}\0garbage\n"s, "not valid JSON (a zero byte)"},
      {"{\"state\": \"A\0A\"}\n"s, "not valid JSON (a zero byte)"},
      // Deep nesting is refused before parsing; brackets inside strings do not count.
      {std::string(33, '[') + std::string(33, ']') + "\n", "nested deeper than 32 levels"},
      {Line("AA", "\"x\": " + std::string(std::size_t{1} << 19, '[')),
       "nested deeper than 32 levels"},
      {Line("AA", "\"pad\": \"\\\"" + std::string(40, '[') + "\", \"blueHintMode\": 1.5"),
       "'blueHintMode' must be an integer from -2147483648 to 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The good lines before and after the bad one give the same answer; lines are counted from 1.
    CliRun run = Solve(Line("AA") + c.line + Line("AA"));
    EXPECT_EQ(run.status, 2);
    const std::string answer = "{\"moves\": [0, 1], \"lastKind\": \"A\", \"tileCount\": 2}\n";
    // Errors are JSON objects on standard output, not standard error, so a reader can pair each
    // input line with its output line.
    EXPECT_EQ(run.out, answer + "{\"error\": \"line 2: " + c.error + "\"}\n" + answer);
  }
}

// A bad argument, unlike a bad input line, stops the run before any input is read: nothing goes to
// standard output, and status 2 comes with a message on standard error.
TEST(SolveCli, HelpAndArguments) {
  CliRun help = Solve("", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quillmere-cli solve"), std::string::npos);
  // Scripts rely on it: a bad line is answered on standard output and solving goes on.
  EXPECT_NE(help.out.find("answered on standard output with {\"error\""), std::string::npos);
  EXPECT_NE(help.out.find("next line is read"), std::string::npos);

  CliRun extra = Solve(Line("AA"), {"board.txt"});
  EXPECT_EQ(extra.status, 2);
  EXPECT_EQ(extra.out, "");
  EXPECT_NE(extra.err.find("unexpected argument 'board.txt'"), std::string::npos);

  CliRun newline = Solve(Line("AA"), {"two\nlines"});
  // The newline in the argument is echoed as \n, so the message stays on one line.
  EXPECT_EQ(newline.err, "quillmere-cli solve: unexpected argument 'two\\nlines' (it reads "
                         "standard input; see --help)\n");

  // Empty input is not an error: status 0 and no output.
  CliRun empty = Solve("");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

}  // namespace
}  // namespace qm::cli

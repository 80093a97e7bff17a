// Character classes and counts of the board state.
#include <gtest/gtest.h>

#include "solver_test_support.h"

namespace qm {
namespace {

TEST(IsSpecialKind, ExactlyTheTwentyTwoSpecialCharacters) {
  const std::string special = "!#$%&()*-/0123456789@^";
  for (int c = 0; c < 256; ++c) {
    // Expected is true only for the 22 listed characters, checked over all 256 byte values.
    bool expected = c != 0 && special.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(IsSpecialKind(static_cast<char>(c)), expected) << "character " << c;
  }
  // Recognition names the eleventh and twelfth special kinds ':' and ';' and the thirtieth
  // ordinary kind '^'.
  EXPECT_FALSE(IsSpecialKind(':'));
  EXPECT_FALSE(IsSpecialKind(';'));
  EXPECT_TRUE(IsSpecialKind('^'));
  // The blocked marker is not a special kind.
  EXPECT_FALSE(IsSpecialKind(Engine::BLOCKED));
}

TEST(IsRareKind, AtMostTwoAmongTheCells) {
  struct Case {
    BoardState board;
    bool rare;
  };
  const Case cases[] = {
      {test::Board({}), true},
      {test::Board({"A"}), true},
      {test::Board({"A", "", "", "", "", "", "", "..............A"}), true},
      {test::Board({"AA", "A"}), false},
      {test::Board({"AAAA"}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRareKind('A', c.board), c.rare) << c.board;

  // Screen-element positions are not cells.
  BoardState elements = test::Board({}, {120, 121, 123});
  EXPECT_TRUE(IsRareKind('X', elements));
}

TEST(CountTiles, CountsCellsOnly) {
  EXPECT_EQ(CountTiles(FreshBoardState()), 0);
  // Only cells 0 to 119 count: A and B at 0 and 1 plus '0' at 119 make 3, while the three element
  // marks are ignored.
  EXPECT_EQ(
      CountTiles(test::Board({"AB", "", "", "", "", "", "", "..............0"}, {120, 125, 145})),
      3);
  BoardState full(kBoardStateLength, 'A');
  EXPECT_EQ(CountTiles(full), kCellCount);
}

TEST(BoardState, CellIndexes) {
  BoardState s = test::Board({"", "A", "", "", "", "", "", "..............B"});
  // The index is row times 15 plus column: row 1, column 0 gives 15, and row 7, column 14 gives
  // 7·15+14 = 119.
  EXPECT_EQ(s[15], 'A');   // row 1, column 0
  EXPECT_EQ(s[119], 'B');  // row 7, column 14
}

TEST(BoardState, ShortStringsReadAsEmptyWhereTheyEnd) {
  EXPECT_EQ(PositionAt("AB", 1), 'B');
  // Positions past the string's end read as empty cells, so a short string acts as a board with
  // empty cells after it.
  EXPECT_EQ(PositionAt("AB", 2), '.');
  EXPECT_EQ(PositionAt("AB", 149), '.');
  EXPECT_EQ(PositionAt("", 0), '.');
  EXPECT_EQ(CountTiles("ABC"), 3);
  EXPECT_TRUE(IsRareKind('A', "AA"));
  EXPECT_FALSE(IsRareKind('A', "AAA"));
}

}  // namespace
}  // namespace qm

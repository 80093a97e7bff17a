// The board state string that carries one recognised game screen through the system, the move
// list the solver answers with, and the helpers that classify its characters.
//
// Index space (shared by BoardState positions, MoveList entries and click regions):
//   0..119    the 8 x 15 cells, row-major: row r, column c is r * 15 + c;
//             '.' empty, 'A'.. ordinary kinds, '0'.. special kinds;
//   120..149  screen elements: 'X' visible, '.' not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Exactly kBoardStateLength 8-bit characters; a fresh state is all '.'.
using BoardState = std::string;

// Ordered positions: empty (nothing to do), one position (click it), or cell pairs whose first
// pair is the move and whose further pairs are hint listings.
using MoveList = std::vector<std::int32_t>;

constexpr int kBoardRows = 8;
constexpr int kBoardColumns = 15;
constexpr int kCellCount = kBoardRows * kBoardColumns;  // 120
constexpr int kBoardStateLength = 150;
constexpr char kEmptyCell = '.';
constexpr char kElementPresent = 'X';

// A state of kBoardStateLength '.' characters.
BoardState FreshBoardState();

// The character at position p; positions the string lacks read as '.', so a short string is
// never read past its end.
char PositionAt(const BoardState& state, int p);

// True exactly for the characters the solver treats as special tiles:
// ! # $ % & ( ) * - / 0-9 @ ^
bool IsSpecialKind(char c);

// True when kind occurs at most twice among the cells (counting stops at the third).
bool IsRareKind(char kind, const BoardState& state);

// Number of cells (positions 0..119) that are not '.'.
int CountTiles(const BoardState& state);

}  // namespace qm

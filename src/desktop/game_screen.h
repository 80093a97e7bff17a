// The game-screen object: the game window, the game-area origin, the 150 click regions and
// the text reader, with every operation that locates, reads and plays the game.
//
// One class, one header; each operation is defined in the module that owns its behaviour:
//   desktop/     location and tracking (game_screen.cpp), move execution (move_execution.cpp);
//   recognition/ tile recognition, screen-state detection and the score reader.
// The desktop module never calls the recognition operations, so the layers stay in order:
// recognition uses desktop, never the other way round.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/text_recog.h"
#include "platform/platform.h"
#include "solver/board_state.h"

namespace qm {

constexpr int kClickRegionCount = 150;

class GameScreen {
 public:
  GameScreen();
  virtual ~GameScreen();
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Location and tracking (desktop).
  bool FindGameWindow();
  bool LocateGameArea();
  void BuildClickRegions();
  bool IsGameFound() const;
  bool IsLocated() const;
  bool IsGameInFront() const;
  void BringGameToFront() const;
  Point GetOrigin() const;

  // Move execution (desktop).
  bool ExecuteMove(const MoveList& moves);

  // Recognition (recognition): the cells, the whole screen state, the final score.
  std::string ReadTiles();
  BoardState ReadScreenState();
  std::int32_t ReadScore();

  WindowId gameWindow = kNoWindow;
  TextRecog textRecog;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  // Click and search rectangles in window coordinates, indexed like the board state. Searches
  // take them as inclusive rectangles; clicks land in [left, right - 1] x [top, bottom - 1].
  std::array<Rect, kClickRegionCount> clickRegions{};
};

// Moves ownWindow off the rectangle (game-window coordinates of gameWindow) when the two
// overlap: side 0 to its left, 1 above it, 2 to its right, 3 below it. True when moved.
bool MoveOwnWindowClear(WindowId ownWindow, WindowId gameWindow, WinRect rect, int side);

}  // namespace qm

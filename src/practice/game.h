// The practice game: rules, screens, power-ups, dialogs at scheduled events, score, and a
// record of every input it received. Deterministic for a seed and a sequence of inputs; the
// caller passes the clock (milliseconds) with every input and every picture.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "practice/board.h"
#include "practice/geometry.h"

namespace qm::practice {

enum class Screen { kBoard, kLobby, kPause, kEnd };
enum class Dialog { kNone, kOk, kTwoButton, kCollect, kCancel, kStriped };
enum class EventKind {
  kOkDialog,
  kTwoButtonDialog,
  kCollectDialog,
  kCancelDialog,
  kStripedDialog,
  kPause,
  kLobby
};
enum class EndForm { kLabel, kBar };
// How a game's tiles are dealt, and re-dealt by the shuffle power-up: so that the board can be
// cleared with two turns (built backwards from the empty board), or on random cells,
// clearable or not.
enum class DealMode { kSolvable, kRandom };

// Variants: OK dialog 0 large label, 1 small label; pause 0 "CONTINUE" (131), 1 "CONTINUE
// GAME" (132), 2 "BACK TO GAME" (132); lobby 0..4 one green button (133, 134, 135, 137, 141)
// above the green play-again bar, 5 the play-again bar alone.
constexpr int kOkVariants = 2;
constexpr int kPauseVariants = 3;
constexpr int kLobbyVariants = 6;

// A scheduled event: in game `game` (counted from 1), once `afterPairs` pairs have been
// removed (0: as the board appears). A lobby event shows the lobby before that game starts.
struct ScheduledEvent {
  int game = 1;
  int afterPairs = 0;
  EventKind kind = EventKind::kOkDialog;
  int variant = 0;
};

struct GameOptions {
  std::uint32_t seed = 1;
  int layout = -1;           // fixed layout index, or -1 to draw each game's layout
  int shuffleUses = 2;       // power-up 128 per game
  int pathUses = 2;          // power-up 129 per game
  int endForm = -1;          // 0 label form, 1 bar form, -1 drawn per game
  int scoreFontSet = -1;     // set of font 2001 for the end score, -1 drawn per game
  bool randomEvents = true;  // draw events from the seed until SetSchedule replaces them
  DealMode deal = DealMode::kSolvable;
};

constexpr int kPairPoints = 20;
constexpr int kSpecialPairPoints = 100;
constexpr int kClearBonus = 500;
constexpr int kBonusRoundPoints = 50;
constexpr std::uint32_t kRemoveAnimationMs = 300;
// The end screen follows the move that ended the game after this long: the last tiles'
// animation and a pause, as the real game does, so that clicks still under way when the game
// ends land on the board rather than on the end screen's buttons.
constexpr std::uint32_t kEndScreenDelayMs = 1500;

struct ClickRecord {
  std::uint32_t timeMs = 0;
  int x = 0;
  int y = 0;
  Screen screen = Screen::kBoard;
  Dialog dialog = Dialog::kNone;
  std::string target;  // what the click hit, e.g. "cell 17", "button 120", "none"
};

enum class MoveType { kPair, kShuffle, kExtendPaths, kNewGame, kPlayAgain };
struct MoveRecord {
  std::uint32_t timeMs = 0;
  int game = 0;
  MoveType type = MoveType::kPair;
  int cellA = -1;
  int cellB = -1;
  int points = 0;
};

// A removed pair still shown for a moment (the path and a puff where the tiles were).
struct RemovalEffect {
  int cellA = -1;
  int cellB = -1;
  std::vector<int> corners;
  std::uint32_t startMs = 0;
};

class PracticeGame {
 public:
  explicit PracticeGame(const GameOptions& options);

  // Replaces the event schedule (and stops drawing random events).
  void SetSchedule(std::vector<ScheduledEvent> events);
  // The page's visible size in page pixels; the home icon keeps to its right edge.
  void SetViewport(int width, int height);

  // Input in page coordinates.
  void Click(int x, int y, std::uint32_t nowMs);
  void MouseMove(int x, int y, std::uint32_t nowMs);

  // Lets time pass up to nowMs: a game that has ended shows its end screen once the delay is
  // over. Every input and every rendering of the window passes its time through here.
  void AdvanceTo(std::uint32_t nowMs);
  // Forgets the records of clicks and moves (long runs keep them from growing).
  void ClearRecords();

  // Shows an event's screen or dialog now (tools and tests use this to reach a screen).
  void TriggerEvent(EventKind kind, int variant, std::uint32_t nowMs);
  // Ends the current game now, as cleared (won) or stuck, without the end screen's delay.
  void EndGameNow(bool won, std::uint32_t nowMs);
  // Activates the extended-path power-up's effect without spending a use.
  void ShowExtendedPaths(bool on) { extendedActive_ = on; }
  // Replaces the tiles on the board (tests set up a position; no record, no end check).
  void SetCells(const Cells& cells) {
    cells_ = cells;
    selected_ = -1;
  }
  // Selects a cell as a first click would (no record).
  void SelectCell(int cell) {
    selected_ = (cell >= 0 && cell < kCells && !cells_[cell].Empty()) ? cell : -1;
  }

  // State for the renderer, the truth and tests.
  Screen GetScreen() const { return screen_; }
  Dialog GetDialog() const { return dialog_; }
  int DialogVariant() const { return dialogVariant_; }
  int PauseVariant() const { return pauseVariant_; }
  int LobbyVariant() const { return lobbyVariant_; }
  EndForm GetEndForm() const { return endForm_; }
  int ScoreFontSet() const { return scoreFontSet_; }
  bool Won() const { return won_; }
  // The game has ended and its end screen shows at EndDueMs().
  bool EndPending() const { return endPending_; }
  std::uint32_t EndDueMs() const { return endDueMs_; }
  const Cells& GetCells() const { return cells_; }
  int Selected() const { return selected_; }
  int Score() const { return score_; }
  // The score the most recent game ended with; a new deal resets Score() but not this.
  int LastFinalScore() const { return lastFinalScore_; }
  int GameNumber() const { return game_; }
  int LayoutIndex() const { return layout_; }
  int PairsRemoved() const { return pairsRemoved_; }
  int ShuffleUsesLeft() const { return shuffleLeft_; }
  int PathUsesLeft() const { return pathLeft_; }
  bool ExtendedPathsActive() const { return extendedActive_; }
  int MaxTurns() const { return extendedActive_ ? 4 : 2; }
  Point Hover() const { return hover_; }
  bool HoverKnown() const { return hoverKnown_; }
  int ViewportWidth() const { return viewportWidth_; }
  int ViewportHeight() const { return viewportHeight_; }
  std::uint32_t ElapsedMs(std::uint32_t nowMs) const;
  const std::vector<RemovalEffect>& Effects() const { return effects_; }
  const std::vector<ClickRecord>& Clicks() const { return clicks_; }
  const std::vector<MoveRecord>& Moves() const { return moves_; }
  int GamesFinished() const { return gamesFinished_; }
  int GamesWon() const { return gamesWon_; }

  // Page rectangles of the clickable things on the current screen.
  Point HomeIconCentre() const { return {viewportWidth_ - kHomeIconFromRight, kHomeIconY}; }
  Rect CellHitRect(int cell) const;

 private:
  void StartGame(int game, std::uint32_t nowMs);
  void BeginBoard(std::uint32_t nowMs);
  void ClickBoard(int x, int y, std::uint32_t nowMs, std::string& target);
  void ClickCell(int cell, std::uint32_t nowMs);
  void AfterChange(std::uint32_t nowMs);
  // No pair joins and no power-up can be spent: the game cannot go on.
  bool IsStuck() const;
  void FireEvents(std::uint32_t nowMs);
  void Show(const ScheduledEvent& e, std::uint32_t nowMs);
  void BeginEnd(bool won, std::uint32_t nowMs);
  void EndGame(bool won, std::uint32_t nowMs);
  void DrawRandomEvents(int game);
  void CloseDialog();

  GameOptions options_;
  std::mt19937 rng_;
  std::vector<ScheduledEvent> schedule_;
  bool scheduleFixed_ = false;
  std::vector<bool> fired_;              // per schedule entry: shown already
  std::vector<ScheduledEvent> pending_;  // triggered, waiting for the screen to be free

  Screen screen_ = Screen::kBoard;
  Dialog dialog_ = Dialog::kNone;
  int dialogVariant_ = 0;
  int pauseVariant_ = 0;
  int lobbyVariant_ = 0;
  EndForm endForm_ = EndForm::kLabel;
  int scoreFontSet_ = 0;
  bool won_ = false;
  bool endPending_ = false;
  bool endWon_ = false;
  std::uint32_t endDueMs_ = 0;

  Cells cells_{};
  int selected_ = -1;
  int score_ = 0;
  int lastFinalScore_ = 0;
  int game_ = 0;
  int layout_ = 0;
  int pairsRemoved_ = 0;
  int shuffleLeft_ = 0;
  int pathLeft_ = 0;
  bool extendedActive_ = false;
  std::uint32_t gameStartMs_ = 0;
  std::uint32_t gameEndMs_ = 0;
  bool clockStopped_ = false;
  int gamesFinished_ = 0;
  int gamesWon_ = 0;

  Point hover_{-1, -1};
  bool hoverKnown_ = false;
  int viewportWidth_ = kPageWidth;
  int viewportHeight_ = kPageHeight;

  std::vector<RemovalEffect> effects_;
  std::vector<ClickRecord> clicks_;
  std::vector<MoveRecord> moves_;
};

// The page rectangles of buttons the game draws (shared by the renderer, the hit tests, the
// truth and the reference cuts).
Rect OkButtonRect(int variant);
Rect LobbyButtonRect(int variant);  // the variant's green button (variant 5: none)
Rect PauseButtonRect(int variant);
Point PauseLabelCentre(int variant);  // in page coordinates at the standard page width
Rect LobbyIconRect(int variant);      // square icon of lobby variants 2 and 3

// The tiles game number `game` (counted from 1) of options deals, whatever happened in the
// games before it; rng is left as the deal left it (the game's shuffles draw from it next).
Cells DealGame(const GameOptions& options, int game, std::mt19937& rng);

// Plays up to pairs pairs the way a player would: each time the first joinable pair in cell
// order (two turns), clicked at the cells' sample points, starting at startMs. Stops early
// when no pair is joinable.
void PlayFirstPairs(PracticeGame& game, int pairs, std::uint32_t startMs = 1000);

}  // namespace qm::practice

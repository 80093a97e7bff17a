// The counts of games seen to end and of wins, and the highest final score, for the life of
// the process (never stored).
#pragma once

namespace qm {

extern int gamesPlayed;     // ends of game counted (end screen seen after a game)
extern int gamesWon;        // of those, the ones the win indicator was seen for
extern int highScore;       // largest positive score read at an end of game
// A playing board (tiles, nothing over it) was seen in front since the last counted end;
// false at start, so an end screen or lobby already showing then counts no game.
extern bool gameInProgress;

// Back to the start values (0, 0, 0, false).
void ResetStatistics();

}  // namespace qm

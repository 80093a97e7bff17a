// The counts of games seen to end and of wins, and the highest final score, for the life of
// the process (never stored).
#pragma once

namespace qm {

extern int gamesPlayed;     // ends of game counted (play-again button seen)
extern int gamesWon;        // of those, the ones the win indicator was seen for
extern int highScore;       // largest positive score read at an end of game
extern bool gameInProgress; // a game was seen under way since the last counted end

// Back to the start values (0, 0, 0, true).
void ResetStatistics();

}  // namespace qm

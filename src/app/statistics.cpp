// Storage and start values of the statistics.
#include "app/statistics.h"

namespace qm {

int gamesPlayed = 0;
int gamesWon = 0;
int highScore = 0;
bool gameInProgress = false;

void ResetStatistics() {
  gamesPlayed = 0;
  gamesWon = 0;
  highScore = 0;
  gameInProgress = false;
}

}  // namespace qm

// Storage and start values of the process-wide settings variables.
#include "state/settings.h"

namespace qm {

// playTime 6 is the "never stop" value of its 0..6 range, and blueHintMode 2 is the "none" choice.
int playSpeed = 2;
bool alwaysHint = true;
bool minimizeToTray = false;
bool alwaysOnTop = true;
bool alwaysPlayAgain = true;
int playTime = 6;
int blueHintMode = 2;
bool playSoundOnStart = false;
std::string soundFile = "Quillmere.wav";
bool fasterRanks = false;
bool dontUsePowerups = false;

// Must match the definitions above value for value, or a reset would differ from the state at
// start-up.
void ResetSettingsVariables() {
  playSpeed = 2;
  alwaysHint = true;
  minimizeToTray = false;
  alwaysOnTop = true;
  alwaysPlayAgain = true;
  playTime = 6;
  blueHintMode = 2;
  playSoundOnStart = false;
  soundFile = "Quillmere.wav";
  fasterRanks = false;
  dontUsePowerups = false;
}

}  // namespace qm

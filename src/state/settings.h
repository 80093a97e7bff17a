// The user settings as process-wide variables: every module reads them directly; the settings
// store loads them from the INI file and the options dialog changes them.
#pragma once

#include <string>

namespace qm {

extern int playSpeed;          // 1 (fastest) to 10 (slowest)
extern bool alwaysHint;        // show the best move while monitoring
extern bool minimizeToTray;    // minimising hides the window into the notification area
extern bool alwaysOnTop;       // main window in the topmost band
extern bool alwaysPlayAgain;   // start a new game when the play-again button shows
extern int playTime;           // 0..5: 1, 2, 4, 8, 16, 24 hours; 6: never stop
extern int blueHintMode;       // 0 show all moves, 1 show my matches, 2 none
extern bool playSoundOnStart;  // play soundFile at start-up
extern std::string soundFile;  // wave file, absolute or relative to the program directory
extern bool fasterRanks;       // solver plays special tiles first
extern bool dontUsePowerups;   // written by the options dialog only; nothing acts on it

// Puts every settings variable back to the value it has before the file is read.
void ResetSettingsVariables();

}  // namespace qm

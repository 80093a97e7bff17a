// The program's dialog and menu templates, in dialog units, as its resource script would hold
// them, with the command ids of the menus.
#pragma once

#include "ui/dialog.h"
#include "ui/menu.h"

namespace qm {

constexpr int kAboutDialogTemplate = 100;
constexpr int kMainDialogTemplate = 102;
constexpr int kMainMenuTemplate = 129;
constexpr int kProgramOptionsTemplate = 130;
constexpr int kTrayMenuTemplate = 137;
constexpr const char* kMainCaption = "Kestrin Velko 6.1 - Arvo Version";

// Commands of the main window's menu (129).
constexpr int kCmdProgramOptions = 32771;
constexpr int kCmdRequestFeature = 32772;
constexpr int kCmdAbout = 32774;
constexpr int kCmdWebsite = 32775;
constexpr int kCmdBugReport = 32777;
constexpr int kCmdGamePage = 32778;
constexpr int kCmdInstructions = 32781;
// Commands of the notification-area menu (137); its Exit is the framework's kIdAppExit.
constexpr int kCmdRestore = 32789;
constexpr int kCmdTrayOptions = 32791;

// Dialog 102: the main window.
const ui::DialogTemplate& MainDialogTemplate();
// The main window's template with the support library's four commands (Request a feature,
// Website, Instructions, Submit a bug report) greyed when the library is missing, so they
// show that they cannot work rather than doing nothing when chosen.
ui::DialogTemplate MainDialogTemplateFor(bool supportLibraryPresent);
// Dialog 100: the About box.
const ui::DialogTemplate& AboutDialogTemplate();
// Dialog 130: the program options.
const ui::DialogTemplate& ProgramOptionsTemplate();
// Menu 129: the main window's menu bar.
const ui::MenuTemplate& MainMenuTemplate();
// Menu 137: the notification-area icon's popup, a single popup named "POPUP".
const ui::MenuTemplate& TrayMenuTemplate();

}  // namespace qm

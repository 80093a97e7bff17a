// The dialog and menu templates.
#include "app/templates.h"

#include "app/about_dlg.h"
#include "ui/program_options.h"
#include "ui/skin_dialog.h"

namespace qm {

using ui::ControlKind;

const ui::MenuTemplate& MainMenuTemplate() {
  // The function-local static is built once, on the first call, and the same object is returned by
  // reference from then on.
  static const ui::MenuTemplate kMenu{
      kMainMenuTemplate,
      {
          {"Options",
           {{kCmdProgramOptions, "Program options"},
            ui::MenuSeparator(),
            {kCmdRequestFeature, "Request a feature"}}},
          {"Rooms", {{kCmdGamePage, "Arvo"}}},
          {"Help",
           {{kCmdAbout, "About Kestrin Velko"},
            ui::MenuSeparator(),
            {kCmdWebsite, "Website"},
            {kCmdInstructions, "Instructions"},
            ui::MenuSeparator(),
            {kCmdBugReport, "&Submit a bug report"}}},
      }};
  return kMenu;
}

const ui::MenuTemplate& TrayMenuTemplate() {
  // OnTrayIcon shows popups.front(), so this popup has to stay first. Exit carries the framework's
  // id: OnMenuCommand returns false for it, and the base dialog's OnCommand takes it.
  static const ui::MenuTemplate kMenu{
      kTrayMenuTemplate,
      {{"POPUP",
        {{kCmdRestore, "Restore"},
         ui::MenuSeparator(),
         {kCmdTrayOptions, "Options"},
         ui::MenuSeparator(),
         {ui::kIdAppExit, "Exit"}}}}};
  return kMenu;
}

const ui::DialogTemplate& MainDialogTemplate() {
  // The lambda runs once to fill the static template; every later call returns that same object.
  static const ui::DialogTemplate kTemplate = [] {
    ui::DialogTemplate t;
    t.id = kMainDialogTemplate;
    t.caption = kMainCaption;
    t.fontFace = "MS Sans Serif";
    t.fontPoint = 8;
    t.cx = 151;
    t.cy = 202;
    t.caption_ = true;
    t.sysMenu = true;
    t.minimizeBox = true;
    t.modalFrame = true;
    // The menu is held in the template as a value. MainDialogTemplateFor greys items in its own
    // copy and leaves this shared template unchanged.
    t.menu = MainMenuTemplate();
    // These positions are in dialog units. OnInitDialog later moves the four buttons, and on dense
    // screens the board display, in pixels, so these rectangles hold only until then.
    t.controls = {
        {ui::kIdAutoPlay, ControlKind::kPushButton, "AutoPlay", 83, 149, 63, 22},
        {ui::kIdShowHint, ControlKind::kPushButton, "Show Hint", 11, 149, 70, 22},
        {ui::kIdPlayHint, ControlKind::kPushButton, "Play Hint", 11, 170, 70, 22},
        {ui::kIdCollapse, ControlKind::kPushButton, "Collapse", 83, 170, 63, 22},
        {ui::kIdBoardDisplay, ControlKind::kStatic, "", 7, 7, 137, 109},
    };
    return t;
  }();
  return kTemplate;
}

// The template comes back by value, so each caller gets its own copy. With the library present the
// copy is unchanged. Otherwise every item in every popup is checked by id, and four are greyed:
// Request a feature under Options, and Website, Instructions and Submit a bug report under Help.
// Program options, Arvo and About stay enabled.
ui::DialogTemplate MainDialogTemplateFor(bool supportLibraryPresent) {
  ui::DialogTemplate t = MainDialogTemplate();
  if (supportLibraryPresent) return t;
  for (ui::MenuPopupTemplate& popup : t.menu.popups) {
    for (ui::MenuItemTemplate& item : popup.items) {
      // Separators never carry any of these four command ids, so they are never greyed here.
      if (item.id == kCmdRequestFeature || item.id == kCmdWebsite ||
          item.id == kCmdInstructions || item.id == kCmdBugReport) {
        item.grayed = true;
      }
    }
  }
  return t;
}

const ui::DialogTemplate& AboutDialogTemplate() {
  static const ui::DialogTemplate kTemplate = [] {
    ui::DialogTemplate t;
    t.id = kAboutDialogTemplate;
    t.caption = "About Kestrin Velko";
    t.cx = 237;
    t.cy = 140;
    // The two link areas and the two notices start with empty text. CAboutDlg::OnPaint draws the
    // link texts over the link areas, and it gives the notices their font and text.
    t.controls = {
        {0, ControlKind::kIcon, "", 11, 17, 20, 20, true, false, 0, kAppIconId},
        {0, ControlKind::kStatic, "Kestrin Velko 6.1 - Arvo version", 40, 10, 119, 8},
        {0, ControlKind::kStatic, kMakersNotice, 40, 25, 181, 25},
        {ui::kIdOk, ControlKind::kDefPushButton, "OK", 180, 7, 50, 14},
        {0, ControlKind::kStatic, "Contact", 9, 51, 88, 8, true, false, ui::kSsCenter},
        {0, ControlKind::kStatic, "Website", 137, 51, 88, 8, true, false, ui::kSsCenter},
        {kIdWebsiteLink, ControlKind::kStatic, "", 141, 61, 89, 11, false},
        {kIdContactLink, ControlKind::kStatic, "", 7, 61, 110, 11, false},
        {kIdFirstNotice, ControlKind::kStatic, "", 7, 74, 223, 24, true, false, ui::kSsCenter},
        {kIdSecondNotice, ControlKind::kStatic, "", 7, 99, 223, 37, true, false, ui::kSsCenter},
    };
    return t;
  }();
  return kTemplate;
}

const ui::DialogTemplate& ProgramOptionsTemplate() {
  static const ui::DialogTemplate kTemplate = [] {
    ui::DialogTemplate t;
    t.id = kProgramOptionsTemplate;
    t.caption = "Program options";
    t.cx = 214;
    t.cy = 238;
    using namespace ui;
    // The Play Time entries follow PlayTimeLimitPeriod's table of 1, 2, 4, 8, 16 and 24 hours,
    // with Never Stop seventh. StartPlayTimeLimit treats playTime 6 as no limit.
    t.controls = {
        {0, ControlKind::kGroupBox, "General", 7, 7, 83, 43},
        {kIdAlwaysOnTop, ControlKind::kCheckBox, "Always on top", 13, 16, 66, 10},
        {kIdAlwaysHint, ControlKind::kCheckBox, "Always hint", 13, 27, 66, 10},
        {kIdMinimizeToTray, ControlKind::kCheckBox, "Minimize to tray", 13, 38, 71, 8},
        {0, ControlKind::kGroupBox, "Auto play", 93, 7, 112, 43},
        {kIdAlwaysPlayAgain, ControlKind::kCheckBox, "Always play again", 99, 18, 79, 10},
        {0, ControlKind::kStatic, "Play Time", 100, 33, 33, 10},
        {kIdPlayTime, ControlKind::kComboBox, "", 139, 31, 57, 60, true, false, 0, 0,
         {"1 hour", "2 hour", "4 hour", "8 hour", "16 hour", "24 hour", "Never Stop"}},
        {0, ControlKind::kGroupBox, "Sound", 7, 52, 198, 39},
        {kIdPlaySoundOnStart, ControlKind::kCheckBox, "Play sound on startup", 18, 61, 88, 10},
        {kIdSoundFile, ControlKind::kEdit, "", 17, 74, 138, 12},
        {kIdPlaySound, ControlKind::kPushButton, "", 162, 74, 15, 13, true, false, kBsIcon},
        {kIdBrowseSound, ControlKind::kPushButton, "", 182, 74, 15, 13, true, false, kBsIcon},
        {kIdSpeedGroup, ControlKind::kGroupBox, "Play Speed", 7, 95, 198, 28},
        {kIdPlaySpeed, ControlKind::kTrackBar, "", 37, 104, 140, 14},
        {0, ControlKind::kStatic, "fast", 21, 108, 14, 8},
        {0, ControlKind::kStatic, "slow", 177, 108, 14, 8},
        {kIdBlueHintGroup, ControlKind::kGroupBox, "Blue hint options", 7, 130, 198, 28},
        {kIdShowAllMoves, ControlKind::kRadioButton, "Show all moves", 13, 143, 65, 10},
        {kIdShowMyMatches, ControlKind::kRadioButton, "Show my matches", 83, 143, 73, 10},
        {kIdShowNone, ControlKind::kRadioButton, "None", 159, 143, 33, 10},
        {0, ControlKind::kGroupBox, "Gameplay options", 7, 164, 198, 36},
        {kIdFasterRanks, ControlKind::kCheckBox,
         "play for faster ranks - zembra animals then new game", 13, 179, 176, 10},
        {0, ControlKind::kGroupBox, "Badge options", 7, 201, 145, 9, false},
        {kIdDontUsePowerups, ControlKind::kCheckBox, "Do not use powerups", 171, 202, 8, 8, false},
        {kIdOk, ControlKind::kDefPushButton, "OK", 23, 214, 50, 14},
        {kIdDefaults, ControlKind::kPushButton, "Default", 83, 214, 50, 14},
        {kIdCancel, ControlKind::kPushButton, "Cancel", 143, 214, 50, 14},
    };
    return t;
  }();
  return kTemplate;
}

}  // namespace qm

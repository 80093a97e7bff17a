// The options dialog's bindings, enabling rules, defaults, sound buttons and save.
#include "ui/program_options.h"

#include <cstdio>

#include "settings/config.h"
#include "settings/program_path.h"
#include "settings/settings_location.h"
#include "state/settings.h"
#include "ui/backend.h"
#include "ui/combo_box.h"
#include "ui/shell.h"
#include "ui/track_bar.h"

namespace qm::ui {

// Defined here but filled elsewhere at start-up; OnInitDialog gives each button a Clone of it, so
// a dialog opened before loading shows buttons without pictures.
Icon optionsPlayIcon;
Icon optionsBrowseIcon;

namespace {

// The track bar's range, and also the test applied to the stored speed on opening, where a value
// such as 0 or 11 is replaced by the default speed.
constexpr int kSpeedMin = 1;
constexpr int kSpeedMax = 10;

// The check boxes and the copies they are bound to.
struct CheckBinding {
  int id;
  bool SettingsValues::*copy;
};
constexpr CheckBinding kCheckBindings[] = {
    {kIdAlwaysHint, &SettingsValues::alwaysHint},
    {kIdMinimizeToTray, &SettingsValues::minimizeToTray},
    {kIdAlwaysOnTop, &SettingsValues::alwaysOnTop},
    {kIdAlwaysPlayAgain, &SettingsValues::alwaysPlayAgain},
    {kIdPlaySoundOnStart, &SettingsValues::playSoundOnStart},
    {kIdFasterRanks, &SettingsValues::fasterRanks},
    {kIdDontUsePowerups, &SettingsValues::dontUsePowerups},
};

}  // namespace

// The 48-byte buffer always holds the whole caption: 10 letters, 8 spaces, at most 11 characters
// for an int and 2 spaces. For example, position 5 gives "Play Speed        5  ".
std::string PlaySpeedText(int position) {
  char text[48];
  std::snprintf(text, sizeof text, "Play Speed        %d  ", position);
  return text;
}

// Covers only the bound check boxes and the sound file. The speed track bar, the play-time list
// and the hint radio buttons are read and set directly by the other methods.
void CProgramOptions::UpdateData(bool saveAndValidate) {
  for (const CheckBinding& binding : kCheckBindings) {
    if (saveAndValidate) {
      copies.*binding.copy = IsDlgButtonChecked(binding.id);
    } else {
      CheckDlgButton(binding.id, copies.*binding.copy);
    }
  }
  if (saveAndValidate) {
    copies.soundFile = GetDlgItemText(kIdSoundFile);
  } else {
    SetDlgItemText(kIdSoundFile, copies.soundFile);
  }
}

// The caption follows the track bar's current position rather than playSpeed. When the track bar
// is missing, nothing changes.
void CProgramOptions::UpdateSpeedText() {
  if (const auto* speed = Item<TrackBar>(kIdPlaySpeed)) {
    SetDlgItemText(kIdSpeedGroup, PlaySpeedText(speed->GetPos()));
  }
}

bool CProgramOptions::OnInitDialog() {
  Dialog::OnInitDialog();
  auto* speed = Item<TrackBar>(kIdPlaySpeed);
  auto* playTimes = Item<ComboBox>(kIdPlayTime);
  if (speed != nullptr) {
    speed->SetRange(kSpeedMin, kSpeedMax);
    speed->SetTicFreq(1);
  }
  if (auto* browse = Item<Button>(kIdBrowseSound)) browse->SetIcon(optionsBrowseIcon.Clone());
  if (auto* play = Item<Button>(kIdPlaySound)) play->SetIcon(optionsPlayIcon.Clone());

  // The copies are loaded before UpdateData(false) shows them, while playTime, playSpeed and
  // blueHintMode come from their own variables.
  copies = CurrentSettingsValues();
  if (playTimes != nullptr) playTimes->SetCurSel(playTime);
  if (playSpeed < kSpeedMin || playSpeed > kSpeedMax) playSpeed = SettingsValues{}.playSpeed;
  if (speed != nullptr) speed->SetPos(playSpeed);
  UpdateSpeedText();

  UpdateData(false);
  // These two handlers read the boxes back, which were just set, and use them to enable the
  // dependent controls. Because the boxes match the copies, the untick reset in
  // OnAlwaysPlayAgainClicked cannot fire here.
  OnPlaySoundOnStartClicked();
  OnAlwaysPlayAgainClicked();

  // Mode 0 ticks Show All Moves, 1 ticks Show My Matches, and any other value (2, or -1) ticks
  // Show None.
  if (blueHintMode == 0) CheckDlgButton(kIdShowAllMoves, true);
  if (blueHintMode == 1) CheckDlgButton(kIdShowMyMatches, true);
  if (blueHintMode < 0 || blueHintMode > 1) CheckDlgButton(kIdShowNone, true);
  return true;
}

bool CProgramOptions::OnCommand(int id, int code) {
  // Every notification from the play-time list is consumed, but only a selection change acts.
  if (id == kIdPlayTime) {
    if (code == kCbnSelChange) OnPlayTimeChanged();
    return true;
  }
  if (code == kBnClicked) {
    switch (id) {
      case kIdPlaySoundOnStart: OnPlaySoundOnStartClicked(); return true;
      case kIdAlwaysPlayAgain: OnAlwaysPlayAgainClicked(); return true;
      case kIdPlaySound: OnPlaySound(); return true;
      case kIdBrowseSound: OnBrowseSound(); return true;
      case kIdDefaults: OnDefaults(); return true;
      default: break;
    }
  }
  return Dialog::OnCommand(id, code);
}

bool CProgramOptions::OnMessage(const Message& message) {
  // Every horizontal scroll message is consumed, but the caption is updated only when lParam
  // carries the speed track bar's handle.
  if (message.message != kWmHScroll) return Dialog::OnMessage(message);
  const Window* speed = GetDlgItem(kIdPlaySpeed);
  if (speed != nullptr && message.lParam == static_cast<std::intptr_t>(speed->Handle())) {
    UpdateSpeedText();
  }
  return true;
}

void CProgramOptions::OnPlaySoundOnStartClicked() {
  UpdateData(true);
  // The sound file box and its two buttons follow the tick.
  for (int id : {kIdSoundFile, kIdPlaySound, kIdBrowseSound}) {
    if (Window* control = GetDlgItem(id)) control->EnableWindow(copies.playSoundOnStart);
  }
}

void CProgramOptions::OnAlwaysPlayAgainClicked() {
  // The old value is taken before the controls are read, so only a change from ticked to unticked
  // resets the list to Never Stop; ticking keeps the chosen time.
  const bool wasTicked = copies.alwaysPlayAgain;
  UpdateData(true);
  auto* playTimes = Item<ComboBox>(kIdPlayTime);
  if (playTimes == nullptr) return;
  playTimes->EnableWindow(copies.alwaysPlayAgain);
  if (wasTicked && !copies.alwaysPlayAgain) playTimes->SetCurSel(kPlayTimeNeverStop);
}

void CProgramOptions::OnPlayTimeChanged() {
  // A play time is only kept while games are started again, so choosing one ticks that.
  UpdateData(true);
  copies.alwaysPlayAgain = true;
  UpdateData(false);
}

void CProgramOptions::OnPlaySound() {
  UpdateData(true);
  // With no file named, nothing is played.
  if (copies.soundFile.empty()) return;
  // Nothing is reported when the file cannot be played.
  CurrentUiBackend().PlayWaveFile(ResolveProgramPath(copies.soundFile));
}

void CProgramOptions::OnBrowseSound() {
  OpenFileRequest request;
  request.owner = Handle();
  request.defaultExtension = "wav";
  request.initialFileName = "*.wav";
  request.flags = kOfnHideReadOnly;
  std::string path;
  // A cancelled dialog leaves both the copy and the box unchanged. On a confirmed path, both are
  // set so they agree without another exchange.
  if (!GetOpenFileName(request, path)) return;
  copies.soundFile = path;
  SetDlgItemText(kIdSoundFile, path);
}

void CProgramOptions::OnDefaults() {
  // The defaults come from a default-constructed SettingsValues. The list and track bar are set
  // directly because UpdateData does not cover them.
  const SettingsValues defaults;
  copies = defaults;
  if (auto* playTimes = Item<ComboBox>(kIdPlayTime)) playTimes->SetCurSel(defaults.playTime);
  if (auto* speed = Item<TrackBar>(kIdPlaySpeed)) speed->SetPos(defaults.playSpeed);
  UpdateSpeedText();
  UpdateData(false);
  OnPlaySoundOnStartClicked();
  OnAlwaysPlayAgainClicked();
  // Show None is ticked, which OnOK turns into mode 2.
  CheckDlgButton(kIdShowAllMoves, false);
  CheckDlgButton(kIdShowMyMatches, false);
  CheckDlgButton(kIdShowNone, true);
}

void CProgramOptions::OnOK() {
  // A later ticked button overrides an earlier one; with none ticked the mode stays.
  if (IsDlgButtonChecked(kIdShowAllMoves)) blueHintMode = 0;
  if (IsDlgButtonChecked(kIdShowMyMatches)) blueHintMode = 1;
  if (IsDlgButtonChecked(kIdShowNone)) blueHintMode = 2;
  if (!SaveSettings()) {
    // The caller reloads the file after OK, so a lost save would silently undo every change:
    // the user is told, and the dialog stays open to try again or cancel.
    const std::string path = CConfig().Path();
    CurrentUiBackend().ShowMessage(
        Handle(),
        "The settings could not be saved to\n" + (path.empty() ? std::string("(no file)") : path) +
            "\n\n" + DescribeSettingsWriteFailure(path),
        "Program options");
    return;
  }
  Dialog::OnOK();
}

bool CProgramOptions::SaveSettings() {
  // The controls are read first. When the track bar or the list is missing, the stored speed or
  // play time is saved instead.
  UpdateData(true);
  SettingsValues values = copies;
  const auto* speed = Item<TrackBar>(kIdPlaySpeed);
  const auto* playTimes = Item<ComboBox>(kIdPlayTime);
  values.playSpeed = speed != nullptr ? speed->GetPos() : playSpeed;
  values.playTime = playTimes != nullptr ? playTimes->GetCurSel() : playTime;
  values.blueHintMode = blueHintMode;
  return qm::SaveSettings(values);
}

}  // namespace qm::ui

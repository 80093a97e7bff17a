// The program options dialog: every user setting in one modal dialog, read from the settings
// variables when it opens and written to the settings file when it closes with OK.
#pragma once

#include <string>

#include "settings/config.h"
#include "ui/dialog.h"

namespace qm::ui {

// Control ids of the options dialog.
constexpr int kIdSpeedGroup = 1001;
constexpr int kIdBlueHintGroup = 1002;
constexpr int kIdShowAllMoves = 1015;
constexpr int kIdShowMyMatches = 1016;
constexpr int kIdShowNone = 1017;
constexpr int kIdDontUsePowerups = 1018;
constexpr int kIdFasterRanks = 1019;
constexpr int kIdPlaySound = 1036;
constexpr int kIdBrowseSound = 1037;
constexpr int kIdSoundFile = 1040;
constexpr int kIdPlayTime = 1041;
constexpr int kIdAlwaysPlayAgain = 1042;
constexpr int kIdAlwaysOnTop = 1043;
constexpr int kIdAlwaysHint = 1044;
constexpr int kIdPlaySpeed = 1045;
constexpr int kIdPlaySoundOnStart = 1047;
constexpr int kIdDefaults = 1161;
constexpr int kIdMinimizeToTray = 1263;

// The play-time list's last entry, "Never Stop".
constexpr int kPlayTimeNeverStop = 6;

// The pictures of the play and browse buttons, 16 x 16, loaded by the main dialog at
// start-up; until then the two buttons show none.
extern Icon optionsPlayIcon;    // icon 133, a red play triangle
extern Icon optionsBrowseIcon;  // icon 134, an open folder

// The speed group's caption for a track bar position: "Play Speed", eight spaces, the number,
// two spaces.
std::string PlaySpeedText(int position);

class CProgramOptions : public Dialog {
 public:
  explicit CProgramOptions(const DialogTemplate& dialogTemplate) : Dialog(dialogTemplate) {}

  // The dialog's own copies of the check boxes and the sound file, as last exchanged with the
  // controls (the other members are not used).
  const SettingsValues& Copies() const { return copies; }

 protected:
  bool OnInitDialog() override;
  // Takes blueHintMode from the radio buttons, writes the settings file, then closes.
  void OnOK() override;
  bool OnCommand(int id, int code) override;
  // The track bar's scroll messages keep the speed caption current.
  bool OnMessage(const Message& message) override;

 private:
  // Copies to the controls (false) or the controls to the copies (true).
  void UpdateData(bool saveAndValidate);
  void UpdateSpeedText();
  void OnPlaySoundOnStartClicked();
  void OnAlwaysPlayAgainClicked();
  void OnPlayTimeChanged();
  void OnPlaySound();
  void OnBrowseSound();
  void OnDefaults();
  // Every key of the settings file, in its order, from the controls; false when a key could
  // not be written.
  bool SaveSettings();

  SettingsValues copies;
};

}  // namespace qm::ui

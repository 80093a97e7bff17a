// The options dialog: what it opens with, its enabling rules, the speed caption, Default,
// Cancel, OK writing every key, and the sound buttons.
#include "ui/program_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/templates.h"
#include "settings/config.h"
#include "shell_fixture.h"
#include "state/settings.h"
#include "ui/combo_box.h"
#include "ui/track_bar.h"

namespace qm {
namespace {

using ui::CProgramOptions;

// The settings file as OK writes it for these values, keys in the file's order.
std::string IniText(const SettingsValues& v) {
  // Each key is written as "key=value" with CRLF, and the key already carries its own trailing
  // colon: a speed of 9 gives "PlaySpeed:=9\r\n". The two GAME keys have no colon, and the sound
  // file goes in as text rather than through this helper.
  auto line = [](const char* key, int value) { return std::string(key) + "=" + std::to_string(value) + "\r\n"; };
  // The sections come in the order SPEED, GENERAL, AUTO-PLAY, SOUND, GAME, and blueHintMode is
  // stored under "Show:". Tests compare the whole file byte for byte, so any change in key order
  // or line ending fails them.
  return "[SPEED]\r\n" + line("PlaySpeed:", v.playSpeed) + "[GENERAL]\r\n" +
         line("AlwaysHint:", v.alwaysHint) + line("MinimizeToTray:", v.minimizeToTray) +
         line("AlwaysOnTop:", v.alwaysOnTop) + "[AUTO-PLAY]\r\n" +
         line("AlwaysPlayAgain:", v.alwaysPlayAgain) + line("PlayTime:", v.playTime) +
         line("Show:", v.blueHintMode) + "[SOUND]\r\n" +
         line("PlaySoundOnStart2:", v.playSoundOnStart) + "SoundFile:=" + v.soundFile + "\r\n" +
         "[GAME]\r\n" + line("fasteranks", v.fasterRanks) + line("dontusepowerups", v.dontUsePowerups);
}

// The dialog is created modeless, so tests click its controls directly instead of acting through a
// modal loop's steps.
class OptionsTest : public testing::ShellTest {
 protected:
  void TearDown() override {
    // The dialog is destroyed before the base class tears down the simulated desktop and deletes
    // the test folder.
    options.reset();
    ShellTest::TearDown();
  }
  CProgramOptions& Open() {
    // Each call builds a new dialog and the unique_ptr destroys the previous one, so the table
    // test can open a fresh dialog per case.
    options = std::make_unique<CProgramOptions>(ProgramOptionsTemplate());
    EXPECT_TRUE(options->CreateModeless());
    // Runs the messages queued while the dialog was created, so the controls hold their initial
    // state before any check reads them.
    Host().PumpPending();
    return *options;
  }
  bool Enabled(int id) const { return options->GetDlgItem(id)->IsWindowEnabled(); }
  bool Checked(int id) const { return options->IsDlgButtonChecked(id); }
  ui::ComboBox& PlayTimes() const { return *options->Item<ui::ComboBox>(ui::kIdPlayTime); }
  ui::TrackBar& Speed() const { return *options->Item<ui::TrackBar>(ui::kIdPlaySpeed); }
  void ClickItem(int id) { Click(*options->GetDlgItem(id)); }
  // Drags the thumb from its current centre to where it would sit at the given position, so the
  // track bar moves by user input and sends the notifications that update the caption.
  void DragSpeedTo(int position) {
    ui::TrackBar& speed = Speed();
    Drag(speed.ClientToScreen(speed.ThumbCentre(speed.GetPos())),
         speed.ClientToScreen(speed.ThumbCentre(position)));
  }

  // Null until Open; each Open replaces it.
  std::unique_ptr<CProgramOptions> options;
};

TEST_F(OptionsTest, OpensWithTheSettingsVariables) {
  struct Expected {
    std::map<int, bool> checks;
    int playTime;
    bool playTimeEnabled;
    int speed;
    bool soundEnabled;
    int radio;  // the one radio button ticked
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    Expected expected;
  };
  using namespace ui;
  // Start values open with play time entry 6, speed 2, the sound controls disabled and None
  // ticked. In the out-of-range case a speed of 0 opens as 2 and a Show of 5 as None. Unticked
  // play-again disables the play time list and leaves entry 6.
  const Case cases[] = {
      {"start values", [] {},
       {{{kIdAlwaysOnTop, true}, {kIdAlwaysHint, true}, {kIdMinimizeToTray, false},
         {kIdAlwaysPlayAgain, true}, {kIdPlaySoundOnStart, false}, {kIdFasterRanks, false}},
        6, true, 2, false, kIdShowNone}},
      {"every value changed",
       [] {
         // alwaysPlayAgain keeps its start value here, so the play time list stays enabled and
         // shows entry 1.
         playSpeed = 7;
         alwaysHint = false;
         minimizeToTray = true;
         alwaysOnTop = false;
         playTime = 1;
         // Mode 0 ticks "all moves", 1 ticks "my matches" (last case) and 2 ticks None.
         blueHintMode = 0;
         playSoundOnStart = true;
         soundFile = "ding.wav";
         fasterRanks = true;
       },
       {{{kIdAlwaysOnTop, false}, {kIdAlwaysHint, false}, {kIdMinimizeToTray, true},
         {kIdAlwaysPlayAgain, true}, {kIdPlaySoundOnStart, true}, {kIdFasterRanks, true}},
        1, true, 7, true, kIdShowAllMoves}},
      {"out of range",
       [] {
         playSpeed = 0;
         blueHintMode = 5;
         alwaysPlayAgain = false;
       },
       {{{kIdAlwaysPlayAgain, false}}, 6, false, 2, false, kIdShowNone}},
      {"my matches", [] { blueHintMode = 1; }, {{}, 6, true, 2, false, kIdShowMyMatches}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the start values, so a case lists only the variables it changes.
    ResetSettingsVariables();
    c.set();
    Open();
    // Only the boxes a case names are checked; "my matches" names none.
    for (const auto& [id, checked] : c.expected.checks) EXPECT_EQ(Checked(id), checked) << id;
    EXPECT_EQ(PlayTimes().GetCurSel(), c.expected.playTime);
    EXPECT_EQ(Enabled(kIdPlayTime), c.expected.playTimeEnabled);
    EXPECT_EQ(Speed().GetPos(), c.expected.speed);
    // Opening writes a corrected speed back to the variable: in the out-of-range case playSpeed
    // goes from 0 to 2.
    EXPECT_EQ(playSpeed, c.expected.speed);
    // The speed group's caption is derived from the speed; for 7 it reads "Play Speed        7  ".
    EXPECT_EQ(options->GetDlgItemText(kIdSpeedGroup), PlaySpeedText(c.expected.speed));
    // The file field and both sound buttons are enabled together, exactly when play-sound-on-start
    // is ticked.
    for (int id : {kIdSoundFile, kIdPlaySound, kIdBrowseSound}) {
      EXPECT_EQ(Enabled(id), c.expected.soundEnabled) << id;
    }
    EXPECT_EQ(options->GetDlgItemText(kIdSoundFile), soundFile);
    for (int id : {kIdShowAllMoves, kIdShowMyMatches, kIdShowNone}) {
      EXPECT_EQ(Checked(id), id == c.expected.radio) << id;
    }
  }
}

TEST_F(OptionsTest, PlayAgainAndPlayTimeFollowEachOther) {
  playTime = 2;
  Open();
  // Unticking play-again moves the list to never-stop and disables it. Ticking it again re-enables
  // the list but does not bring back entry 2.
  ClickItem(ui::kIdAlwaysPlayAgain);
  EXPECT_FALSE(Checked(ui::kIdAlwaysPlayAgain));
  EXPECT_EQ(PlayTimes().GetCurSel(), ui::kPlayTimeNeverStop);
  EXPECT_FALSE(Enabled(ui::kIdPlayTime));

  ClickItem(ui::kIdAlwaysPlayAgain);
  EXPECT_TRUE(Checked(ui::kIdAlwaysPlayAgain));
  EXPECT_TRUE(Enabled(ui::kIdPlayTime));
  EXPECT_EQ(PlayTimes().GetCurSel(), ui::kPlayTimeNeverStop);

  // Choosing a play time, here while play-again is unticked, ticks it.
  ClickItem(ui::kIdAlwaysPlayAgain);
  // Selects as the user would, sending the change notification that ticks play-again.
  PlayTimes().ChooseEntry(1);
  EXPECT_EQ(PlayTimes().GetCurSel(), 1);
  EXPECT_TRUE(Checked(ui::kIdAlwaysPlayAgain));
}

TEST_F(OptionsTest, SoundControlsFollowPlaySoundOnStart) {
  Open();
  // Start values leave the box unticked, so the first click ticks it and enables the controls, and
  // the second disables them.
  for (bool ticked : {true, false}) {
    ClickItem(ui::kIdPlaySoundOnStart);
    for (int id : {ui::kIdSoundFile, ui::kIdPlaySound, ui::kIdBrowseSound}) {
      EXPECT_EQ(Enabled(id), ticked) << id;
    }
  }
}

TEST_F(OptionsTest, SpeedCaptionFollowsTheTrackBar) {
  Open();
  DragSpeedTo(7);
  EXPECT_EQ(Speed().GetPos(), 7);
  EXPECT_EQ(options->GetDlgItemText(ui::kIdSpeedGroup), "Play Speed        7  ");
}

TEST_F(OptionsTest, OkWritesEveryKeyFromTheControls) {
  // Only the fields set below differ from a default SettingsValues in the expected file.
  dontUsePowerups = true;  // never loaded, but written as the dialog shows it
  Open();
  DragSpeedTo(9);
  ClickItem(ui::kIdAlwaysHint);
  ClickItem(ui::kIdMinimizeToTray);
  ClickItem(ui::kIdFasterRanks);
  ClickItem(ui::kIdShowMyMatches);
  // Entry 3 is saved as PlayTime 3.
  PlayTimes().ChooseEntry(3);
  ClickItem(ui::kIdOk);
  EXPECT_TRUE(options->Ended());
  EXPECT_EQ(options->Result(), ui::kIdOk);
  SettingsValues expected;
  expected.playSpeed = 9;
  expected.alwaysHint = false;
  expected.minimizeToTray = true;
  expected.playTime = 3;
  expected.blueHintMode = 1;
  expected.fasterRanks = true;
  expected.dontUsePowerups = true;
  EXPECT_EQ(ReadText(IniPath()), IniText(expected));
  // Only the blue-hint mode changes in memory; the rest takes effect when the file is read.
  EXPECT_EQ(blueHintMode, 1);
  // After OK, playSpeed keeps its start value of 2 even though 9 was written to the file.
  EXPECT_EQ(playSpeed, 2);
  EXPECT_TRUE(alwaysHint);
}

TEST_F(OptionsTest, DefaultsAreSavedOnlyByOk) {
  for (int closeWith : {ui::kIdCancel, ui::kIdOk}) {
    SCOPED_TRACE(closeWith);
    // Each round starts with no settings file, so the Cancel round can tell that nothing was
    // written.
    std::filesystem::remove(IniPath());
    ResetSettingsVariables();
    playSpeed = 5;
    alwaysOnTop = false;
    alwaysPlayAgain = false;
    blueHintMode = 0;
    playSoundOnStart = true;
    soundFile = "ding.wav";
    Open();
    // Defaults resets the controls to the start values: speed 2, never-stop (enabled because
    // play-again is ticked again), sound controls disabled and None ticked.
    ClickItem(ui::kIdDefaults);
    EXPECT_EQ(Speed().GetPos(), 2);
    EXPECT_EQ(PlayTimes().GetCurSel(), ui::kPlayTimeNeverStop);
    EXPECT_TRUE(Enabled(ui::kIdPlayTime));
    EXPECT_FALSE(Enabled(ui::kIdSoundFile));
    EXPECT_TRUE(Checked(ui::kIdShowNone));
    EXPECT_FALSE(Checked(ui::kIdShowAllMoves));
    ClickItem(closeWith);
    ASSERT_TRUE(options->Ended());
    if (closeWith == ui::kIdCancel) {
      EXPECT_FALSE(std::filesystem::exists(IniPath()));
      EXPECT_EQ(blueHintMode, 0);
    } else {
      // OK saves the default values and sets blueHintMode to 2. Cancel leaves no file and
      // blueHintMode at 0. Either way playSpeed stays 5.
      EXPECT_EQ(ReadText(IniPath()), IniText(SettingsValues{}));
      EXPECT_EQ(blueHintMode, 2);
    }
    EXPECT_EQ(playSpeed, 5);
  }
}

TEST_F(OptionsTest, AFailedSaveIsReportedAndKeepsTheDialogOpen) {
  // A folder where the settings file should be: nothing can be written there.
  std::filesystem::create_directories(IniPath());
  Open();
  DragSpeedTo(9);
  ClickItem(ui::kIdOk);
  EXPECT_FALSE(options->Ended());
  // Exactly one message is shown, owned by the dialog. It names the settings path and the reason
  // the file could not be written.
  ASSERT_EQ(Ui().Messages().size(), 1u);
  const std::string& text = Ui().Messages()[0].text;
  EXPECT_NE(text.find(IniPath()), std::string::npos) << text;
  EXPECT_NE(text.find("not a regular file"), std::string::npos) << text;
  EXPECT_EQ(Ui().Messages()[0].owner, options->Handle());
  EXPECT_EQ(Speed().GetPos(), 9);  // the user's changes are still there to try again

  // Once the file can be written, OK saves and closes.
  std::filesystem::remove(IniPath());
  ClickItem(ui::kIdOk);
  EXPECT_TRUE(options->Ended());
  // The -1 default tells a missing key apart from a saved value.
  EXPECT_EQ(CConfig().GetInt("SPEED", "PlaySpeed:", -1), 9);
}

TEST_F(OptionsTest, AStoredPlayTimeOutsideTheListOpensAsNeverStop) {
  // 9 is outside the list of play times; loading keeps it, opening shows never-stop, and OK saves
  // 6.
  WriteText(IniPath(), "[AUTO-PLAY]\r\nPlayTime:=9\r\n");
  LoadSettings();
  Open();
  EXPECT_EQ(PlayTimes().GetCurSel(), ui::kPlayTimeNeverStop);
  ClickItem(ui::kIdOk);
  EXPECT_EQ(CConfig().GetInt("AUTO-PLAY", "PlayTime:", -1), 6);
}

TEST_F(OptionsTest, AStoredShowOfFiveOpensWithNoneAndSavesTwo) {
  WriteText(IniPath(), "[AUTO-PLAY]\r\nShow:=5\r\n");
  LoadSettings();
  // Loading keeps the out-of-range 5 in memory. Opening shows None, and OK writes 2 to both the
  // file and the variable.
  ASSERT_EQ(blueHintMode, 5);
  Open();
  EXPECT_TRUE(Checked(ui::kIdShowNone));
  ClickItem(ui::kIdOk);
  EXPECT_EQ(CConfig().GetInt("AUTO-PLAY", "Show:", -1), 2);
  EXPECT_EQ(blueHintMode, 2);
}

TEST_F(OptionsTest, SoundButtonsPlayAndBrowse) {
  playSoundOnStart = true;
  WriteText(Path("ding.wav"), "RIFF");
  soundFile = "ding.wav";
  Open();
  ClickItem(ui::kIdPlaySound);
  // The bare name is played as a path in the test folder.
  EXPECT_EQ(Ui().PlayedSounds(), std::vector<std::string>{Path("ding.wav")});

  // Cancelled browsing keeps the file; a confirmed one takes the chosen path.
  ClickItem(ui::kIdBrowseSound);
  // No answer has been set yet, so this first browse ends as cancelled and the field keeps
  // "ding.wav".
  ASSERT_EQ(Ui().OpenFileRequests().size(), 1u);
  const ui::OpenFileRequest& request = Ui().OpenFileRequests()[0];
  EXPECT_EQ(request.defaultExtension, "wav");
  EXPECT_EQ(request.initialFileName, "*.wav");
  EXPECT_EQ(request.filter, "");
  EXPECT_EQ(request.flags & ui::kOfnHideReadOnly, ui::kOfnHideReadOnly);
  EXPECT_EQ(options->GetDlgItemText(ui::kIdSoundFile), "ding.wav");
  // The next file dialog confirms this path, and the field takes it exactly as given.
  Ui().SetOpenFileAnswer("/music/other.wav");
  ClickItem(ui::kIdBrowseSound);
  EXPECT_EQ(options->GetDlgItemText(ui::kIdSoundFile), "/music/other.wav");

  // An empty name plays nothing.
  options->SetDlgItemText(ui::kIdSoundFile, "");
  ClickItem(ui::kIdPlaySound);
  // The count stays at the one sound played earlier.
  EXPECT_EQ(Ui().PlayedSounds().size(), 1u);
}

}  // namespace
}  // namespace qm

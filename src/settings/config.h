// The settings file beside the program: CConfig's binding to it, its keys and defaults, and
// the load into (and save from) the process-wide settings variables.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

constexpr const char* kSettingsFileName = "Quillmere.ini";

// The settings path's buffer, terminating zero included.
constexpr std::size_t kMaxSettingsPath = 260;

// One key of the settings file. Most key names end with a colon, which is part of the key.
struct SettingKey {
  const char* section;
  const char* key;
};

// In the order LoadSettings reads them and SaveSettings writes them.
constexpr SettingKey kPlaySpeedKey{"SPEED", "PlaySpeed:"};
constexpr SettingKey kAlwaysHintKey{"GENERAL", "AlwaysHint:"};
constexpr SettingKey kMinimizeToTrayKey{"GENERAL", "MinimizeToTray:"};
constexpr SettingKey kAlwaysOnTopKey{"GENERAL", "AlwaysOnTop:"};
constexpr SettingKey kAlwaysPlayAgainKey{"AUTO-PLAY", "AlwaysPlayAgain:"};
constexpr SettingKey kPlayTimeKey{"AUTO-PLAY", "PlayTime:"};
constexpr SettingKey kBlueHintModeKey{"AUTO-PLAY", "Show:"};
constexpr SettingKey kPlaySoundOnStartKey{"SOUND", "PlaySoundOnStart2:"};
constexpr SettingKey kSoundFileKey{"SOUND", "SoundFile:"};
constexpr SettingKey kFasterRanksKey{"GAME", "fasteranks"};
constexpr SettingKey kDontUsePowerupsKey{"GAME", "dontusepowerups"};  // written, never read
// Read only: the options dialog does not offer it, so a save leaves the user's line alone.
constexpr SettingKey kPlanAheadKey{"GAME", "planahead"};

// One value per key, as the options dialog hands them to SaveSettings. The member values are
// the defaults: what LoadSettings takes for a missing key and the dialog's Default button
// shows.
struct SettingsValues {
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
  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// The settings file's path for an executable at programPath: everything after the path's last
// separator ('\' or '/') replaced with kSettingsFileName. False, out untouched, when the path
// has no separator or the result does not fit kMaxSettingsPath: a cut path would name some
// other file, so the settings then keep their defaults and are not saved.
bool SettingsPathFor(const std::string& programPath, std::string& out);

// Keeps the settings in the file at path instead of beside the program (the Linux program's
// per-user file); an empty path goes back to the file beside the program. The file's folder
// is made on the first save.
void SetSettingsFileLocation(const std::string& path);

// $XDG_CONFIG_HOME/quillmere/Quillmere.ini, or $HOME/.config/quillmere/Quillmere.ini when
// XDG_CONFIG_HOME is unset, empty or not absolute; empty when neither is usable.
std::string UserSettingsPath(const char* xdgConfigHome, const char* home);

// The binding to the settings file. Created on the stack for each load or save, not shared.
class CConfig {
 public:
  // The location set with SetSettingsFileLocation, else the path found from ProgramPath
  // (ChooseSettingsPath: beside the program, or the user's own file); empty when neither fits.
  CConfig();

  const std::string& Path() const { return path_; }

  // The key's integer value as the platform's integer read makes it, or defaultValue.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  // The key's value read into a kProfileStringBufferSize buffer, or defaultValue.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;

  // The values of several keys from one read of the file, in order; empty where a key is
  // missing. What GetInt and GetString would read, for the cost of one.
  std::vector<std::optional<std::string>> GetValues(std::span<const SettingKey> keys) const;

  // Write the value (integers with "%d"), creating the file and the section as needed. The
  // result is for tests and the curious: the program shows no error for a failed write.
  bool WriteInt(std::string_view section, std::string_view key, int value) const;
  bool WriteString(std::string_view section, std::string_view key, std::string_view text) const;

 private:
  std::string path_;
};

// Reads every key but "dontusepowerups" into its process-wide variable, in table order, then
// makes playSpeed 2 unless it is 1 to 10, playTime 6 unless it is 0 to 6, and turns
// alwaysPlayAgain on when playTime is below 6.
void LoadSettings();

// Writes every key from values in table order, "dontusepowerups" included. True when every
// write succeeded.
bool SaveSettings(const SettingsValues& values);

// The process-wide settings variables as values, dontUsePowerups included: what the options
// dialog starts from.
SettingsValues CurrentSettingsValues();

}  // namespace qm

// CConfig on the INI store, and the settings' load and save.
#include "settings/config.h"

#include <filesystem>
#include <system_error>

#include "settings/ini_store.h"
#include "settings/program_path.h"
#include "settings/settings_files.h"
#include "settings/settings_location.h"
#include "state/settings.h"

namespace qm {

// Keeps everything up to and including the last '\' or '/' and appends kSettingsFileName:
// "C:\Games\Q\q.exe" becomes "C:\Games\Q\Quillmere.ini", and "/opt/q/q" becomes
// "/opt/q/Quillmere.ini".
bool SettingsPathFor(const std::string& programPath, std::string& out) {
  const std::size_t lastSeparator = programPath.find_last_of("\\/");
  if (lastSeparator == std::string::npos) return false;
  std::string path = programPath.substr(0, lastSeparator + 1) + kSettingsFileName;
  // A size of kMaxSettingsPath or more leaves no room for the terminating zero, so 259 characters
  // is the longest path accepted.
  if (path.size() >= kMaxSettingsPath) return false;
  out = std::move(path);
  return true;
}

namespace {
// The per-user settings file, when the program keeps one (see SetSettingsFileLocation).
std::string settingsFileLocation;
}  // namespace

void SetSettingsFileLocation(const std::string& path) { settingsFileLocation = path; }

std::string UserSettingsPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  // Only absolute values count. An XDG_CONFIG_HOME of "cfg" falls through to HOME, and if HOME is
  // relative too the result is empty.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quillmere/" + kSettingsFileName;
}

CConfig::CConfig() {
  if (!settingsFileLocation.empty()) {
    path_ = settingsFileLocation;
    return;
  }
  std::string programPath;
  std::string besideProgram;
  // When ProgramPath or SettingsPathFor fails, besideProgram stays empty and ChooseSettingsPath
  // decides from that alone.
  if (ProgramPath(programPath)) SettingsPathFor(programPath, besideProgram);
  path_ = ChooseSettingsPath(besideProgram);
}

int CConfig::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  return IniGetInt(CurrentSettingsFiles(), path_, section, key, defaultValue);
}

std::string CConfig::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
  return IniGetString(CurrentSettingsFiles(), path_, section, key, defaultValue);
}

std::vector<std::optional<std::string>> CConfig::GetValues(
    std::span<const SettingKey> keys) const {
  std::vector<IniQuery> queries;
  queries.reserve(keys.size());
  // The queries keep the keys' order, so the i-th result belongs to keys[i].
  for (const SettingKey& k : keys) queries.push_back({k.section, k.key});
  return IniGetValues(CurrentSettingsFiles(), path_, queries);
}

bool CConfig::WriteInt(std::string_view section, std::string_view key, int value) const {
  // std::to_string gives the same decimal text as "%d": -5 is written as "-5".
  return WriteString(section, key, std::to_string(value));
}

bool CConfig::WriteString(std::string_view section, std::string_view key,
                          std::string_view text) const {
  // Only the per-user file gets its folder made. The error_code overload of create_directories
  // throws nothing and its result is not checked, so what WriteString returns comes from
  // IniWriteString alone.
  if (!settingsFileLocation.empty() && path_ == settingsFileLocation) {
    // The per-user file's folder is made when the first setting is saved.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  }
  return IniWriteString(CurrentSettingsFiles(), path_, section, key, text);
}

void LoadSettings() {
  const CConfig config;
  const SettingsValues defaults;
  // One read and one scan of the file for every key: a file of many lines must not cost a
  // parse per key.
  constexpr SettingKey kLoaded[] = {
      kPlaySpeedKey,        kAlwaysHintKey, kMinimizeToTrayKey, kAlwaysOnTopKey,
      kAlwaysPlayAgainKey,  kPlayTimeKey,   kBlueHintModeKey,   kPlaySoundOnStartKey,
      kSoundFileKey,        kFasterRanksKey, kPlanAheadKey};
  const std::vector<std::optional<std::string>> values = config.GetValues(kLoaded);
  // The results are in kLoaded order, so a key's value is found by its position there. k must be
  // one of kLoaded, matched by both section and key text.
  auto valueOf = [&](const SettingKey& k) -> const std::optional<std::string>& {
    std::size_t i = 0;
    while (std::string_view(kLoaded[i].section) != k.section ||
           std::string_view(kLoaded[i].key) != k.key) {
      ++i;
    }
    return values[i];
  };
  auto getInt = [&](const SettingKey& k, int defaultValue) {
    return IniIntOr(valueOf(k), defaultValue);
  };
  auto getBool = [&](const SettingKey& k, bool defaultValue) {
    // Any nonzero integer reads as true, so "2" and "-1" both give true. A missing or empty value
    // gives the default.
    return getInt(k, defaultValue ? 1 : 0) != 0;
  };
  playSpeed = getInt(kPlaySpeedKey, defaults.playSpeed);
  alwaysHint = getBool(kAlwaysHintKey, defaults.alwaysHint);
  minimizeToTray = getBool(kMinimizeToTrayKey, defaults.minimizeToTray);
  alwaysOnTop = getBool(kAlwaysOnTopKey, defaults.alwaysOnTop);
  alwaysPlayAgain = getBool(kAlwaysPlayAgainKey, defaults.alwaysPlayAgain);
  playTime = getInt(kPlayTimeKey, defaults.playTime);
  blueHintMode = getInt(kBlueHintModeKey, defaults.blueHintMode);
  playSoundOnStart = getBool(kPlaySoundOnStartKey, defaults.playSoundOnStart);
  soundFile = IniStringOr(valueOf(kSoundFileKey), defaults.soundFile);
  fasterRanks = getBool(kFasterRanksKey, defaults.fasterRanks);
  // SettingsValues has no member for planahead, so its default here is false.
  planAhead = getBool(kPlanAheadKey, false);

  // Out-of-range speeds such as 0 or 11 go back to the default of 2.
  if (playSpeed < 1 || playSpeed > 10) playSpeed = defaults.playSpeed;
  // The play-time list has entries 0 to 6 only: any other value would open the options with
  // no entry selected and be saved back as -1, so it means what its absence means.
  if (playTime < 0 || playTime > 6) playTime = defaults.playTime;
  // Every play time below 6 forces alwaysPlayAgain on, whatever the file holds: with playTime 3
  // and AlwaysPlayAgain:=0 it still ends up true.
  if (playTime < 6) alwaysPlayAgain = true;
}

bool SaveSettings(const SettingsValues& values) {
  const CConfig config;
  bool saved = true;
  auto writeInt = [&](const SettingKey& k, int value) {
    // The write comes first in the && so that it runs even after an earlier failure; once any
    // write has failed, saved stays false.
    saved = config.WriteInt(k.section, k.key, value) && saved;
  };
  writeInt(kPlaySpeedKey, values.playSpeed);
  // The bool members pass through writeInt's int parameter as 1 or 0, which getBool in
  // LoadSettings reads back as true or false.
  writeInt(kAlwaysHintKey, values.alwaysHint);
  writeInt(kMinimizeToTrayKey, values.minimizeToTray);
  writeInt(kAlwaysOnTopKey, values.alwaysOnTop);
  writeInt(kAlwaysPlayAgainKey, values.alwaysPlayAgain);
  writeInt(kPlayTimeKey, values.playTime);
  writeInt(kBlueHintModeKey, values.blueHintMode);
  writeInt(kPlaySoundOnStartKey, values.playSoundOnStart);
  saved = config.WriteString(kSoundFileKey.section, kSoundFileKey.key, values.soundFile) && saved;
  writeInt(kFasterRanksKey, values.fasterRanks);
  writeInt(kDontUsePowerupsKey, values.dontUsePowerups);
  return saved;
}

SettingsValues CurrentSettingsValues() {
  SettingsValues values;
  values.playSpeed = playSpeed;
  values.alwaysHint = alwaysHint;
  values.minimizeToTray = minimizeToTray;
  values.alwaysOnTop = alwaysOnTop;
  values.alwaysPlayAgain = alwaysPlayAgain;
  values.playTime = playTime;
  values.blueHintMode = blueHintMode;
  values.playSoundOnStart = playSoundOnStart;
  values.soundFile = soundFile;
  values.fasterRanks = fasterRanks;
  values.dontUsePowerups = dontUsePowerups;
  return values;
}

}  // namespace qm

// Tests of CConfig and the settings' load and save: the settings file's path, the defaults, the
// load invariants and the save's key order.
#include "settings/config.h"

#include <gtest/gtest.h>

#include "state/settings.h"
#include "settings_fixture.h"

namespace qm {
namespace {

using ConfigTest = testing::SettingsFolderTest;

// SettingsPathFor swaps the last part of the program path for Quillmere.ini, and it accepts both
// backslash and slash folders. It fails when there is no folder at all. dir238 is 3 + 234 + 1 =
// 238 characters. Adding "Quillmere.ini" (13) gives 251, and adding "1234567\" (8) as well gives
// 259, which both fit. "12345678\" (9) makes 260, which is refused.
TEST(SettingsPathFor, ReplacesTheExecutablesNameWithinTheLimit) {
  const std::string dir238 = "C:\\" + std::string(234, 'd') + "\\";  // 238 characters
  struct Case {
    std::string programPath;
    bool ok;
    std::string path;
  };
  const Case cases[] = {
      {"C:\\Games\\Q\\Quillmere.exe", true, "C:\\Games\\Q\\Quillmere.ini"},
      {"/opt/quillmere/quillmere", true, "/opt/quillmere/Quillmere.ini"},
      {"C:\\Quillmere.exe", true, "C:\\Quillmere.ini"},
      {"Quillmere.exe", false, ""},
      {dir238 + "x.exe", true, dir238 + "Quillmere.ini"},          // 251: fits
      {dir238 + "1234567\\x.exe", true, dir238 + "1234567\\Quillmere.ini"},  // 259
      {dir238 + "12345678\\x.exe", false, ""},  // 260: no room for the terminating zero
  };
  for (const Case& c : cases) {
    // The output is preset so that each failing case also proves the call leaves it alone.
    std::string path = "untouched";
    EXPECT_EQ(SettingsPathFor(c.programPath, path), c.ok) << c.programPath;
    EXPECT_EQ(path, c.ok ? c.path : "untouched") << c.programPath;
  }
}

// With no location set, CConfig uses the fixture's file beside the program. Sections appear in the
// order they are first written, lines end in CRLF, and reads ignore the case of section and key,
// so "speed"/"playspeed:" finds PlaySpeed:.
TEST_F(ConfigTest, ReadsAndWritesTheFileBesideTheProgram) {
  CConfig config;
  EXPECT_EQ(config.Path(), IniPath());
  EXPECT_TRUE(config.WriteInt("SPEED", "PlaySpeed:", -3));
  EXPECT_TRUE(config.WriteString("SOUND", "SoundFile:", "ding.wav"));
  EXPECT_EQ(ReadText(IniPath()), "[SPEED]\r\nPlaySpeed:=-3\r\n[SOUND]\r\nSoundFile:=ding.wav\r\n");
  EXPECT_EQ(config.GetInt("speed", "playspeed:", 2), -3);
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", "x"), "ding.wav");
}

// XDG_CONFIG_HOME is used only when it is set, non-empty and absolute, and a trailing slash is not
// doubled. Otherwise HOME plus "/.config" is used, under the same conditions. When neither
// qualifies the result is empty.
TEST(UserSettingsPath, FollowsTheXdgConfigFolder) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    std::string path;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/quillmere/Quillmere.ini"},
      {"/cfg/", "/home/u", "/cfg/quillmere/Quillmere.ini"},
      {nullptr, "/home/u", "/home/u/.config/quillmere/Quillmere.ini"},
      {"", "/home/u", "/home/u/.config/quillmere/Quillmere.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/quillmere/Quillmere.ini"},  // not absolute
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"relative", "relative", ""},
  };
  for (const Case& c : cases) {
    // Null names are printed as "(unset)" because streaming a null const char* is undefined.
    EXPECT_EQ(UserSettingsPath(c.xdgConfigHome, c.home), c.path)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// The location is set to a file whose folders do not exist yet.
TEST_F(ConfigTest, TheUserSettingsFileAndItsFolderAreMadeOnTheFirstSave) {
  const std::string path = Path("config/quillmere/Quillmere.ini");
  SetSettingsFileLocation(path);
  {
    CConfig config;
    EXPECT_EQ(config.Path(), path);
    EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 2), 2);
    // Reading only falls back to the default; no folder may appear until a write.
    EXPECT_FALSE(std::filesystem::exists(Path("config")));  // reading makes nothing
    EXPECT_TRUE(config.WriteInt("SPEED", "PlaySpeed:", 5));
    EXPECT_EQ(ReadText(path), "[SPEED]\r\nPlaySpeed:=5\r\n");
    EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 2), 5);
  }
  EXPECT_FALSE(std::filesystem::exists(IniPath()));  // nothing beside the program
  // An empty location restores the file beside the program.
  SetSettingsFileLocation("");
  EXPECT_EQ(CConfig().Path(), IniPath());
}

TEST_F(ConfigTest, TooLongAPathKeepsTheDefaultsAndSavesNothing) {
  // A 250-character folder name makes the settings path too long. CConfig then has no path: reads
  // give defaults, writes return false, and the test folder stays empty.
  const std::string deep = Path(std::string(250, 'd'));
  OverrideProgramPath(deep + "/quillmere");
  CConfig config;
  EXPECT_EQ(config.Path(), "");
  EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 2), 2);
  EXPECT_FALSE(config.WriteInt("SPEED", "PlaySpeed:", 5));
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(ConfigTest, AProgramFolderThatCannotBeWrittenKeepsTheSettingsInTheUsersFolder) {
  // A program "folder" that is a file takes no new files, as a folder under Program Files
  // does for a user without elevation (permissions would not stop a test run as root).
  WriteText(Path("locked"), "");
  OverrideProgramPath(Path("locked") + "/Quillmere.exe");
#if defined(_WIN32)
  const std::string userIni = Path("user") + "\\Quillmere.ini";
#else
  const std::string userIni = Path("user") + "/Quillmere.ini";
#endif
  // The program folder cannot take files, so CConfig picks the user's file, written with the
  // platform's own separator.
  EXPECT_EQ(CConfig().Path(), userIni);
  SettingsValues values;
  values.playSpeed = 7;
  EXPECT_TRUE(SaveSettings(values));
  // Clearing the variables first means playSpeed 7 can only have come from the file.
  ResetSettingsVariables();
  LoadSettings();
  EXPECT_EQ(playSpeed, 7);

  // Once the user's file exists it is the one used, wherever the program runs from.
  OverrideProgramPath(Path("Quillmere.exe"));
  EXPECT_EQ(CConfig().Path(), userIni);
  ResetSettingsVariables();
  LoadSettings();
  EXPECT_EQ(playSpeed, 7);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

// One load case: a name for failure messages, the file's text, and the values expected after
// LoadSettings.
struct LoadCase {
  const char* name;
  std::string file;  // empty: no file at all
  SettingsValues loaded;
};

// With starts from the defaults and applies one change. It takes a plain function pointer, so
// every lambda passed to it must capture nothing.
SettingsValues With(void (*change)(SettingsValues&)) {
  SettingsValues values;
  change(values);
  return values;
}

// PlaySpeed keeps only 1 to 10, so 0, 11 and "fast" (read as 0) all fall back to the default.
// PlayTime 3 forces alwaysPlayAgain back on. PlayTime 6 and 7 leave it off as read. PlayTime 7 and
// -1 leave playTime at its default of 6. Flags are on for any non-zero number: -2 is on and "0x0"
// is off. The sound file loses its outer blanks and quotes.
TEST_F(ConfigTest, LoadAppliesDefaultsAndInvariants) {
  const LoadCase cases[] = {
      {"no file", "", SettingsValues{}},
      {"empty file", "\r\n", SettingsValues{}},
      {"speed 0", "[SPEED]\r\nPlaySpeed:=0\r\n", SettingsValues{}},
      {"speed 11", "[SPEED]\r\nPlaySpeed:=11\r\n", SettingsValues{}},
      {"speed 10", "[SPEED]\r\nPlaySpeed:=10\r\n",
       With([](SettingsValues& v) { v.playSpeed = 10; })},
      {"speed 1", "[speed]\r\nplayspeed:=1\r\n", With([](SettingsValues& v) { v.playSpeed = 1; })},
      {"speed not a number", "[SPEED]\r\nPlaySpeed:=fast\r\n", SettingsValues{}},
      {"play time 3 forces play again", "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=3\r\n",
       With([](SettingsValues& v) { v.playTime = 3; })},
      {"play time 6 keeps play again off", "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=6\r\n",
       With([](SettingsValues& v) { v.alwaysPlayAgain = false; })},
      // A play time the list cannot show means "Never Stop"; the hint mode is kept as read.
      {"out-of-range play time and hint mode", "[AUTO-PLAY]\r\nPlayTime:=-1\r\nShow:=5\r\n",
       With([](SettingsValues& v) { v.blueHintMode = 5; })},
      {"play time 7", "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=7\r\n",
       With([](SettingsValues& v) { v.alwaysPlayAgain = false; })},
      {"play time 0", "[AUTO-PLAY]\r\nPlayTime:=0\r\n",
       With([](SettingsValues& v) { v.playTime = 0; })},
      {"any non-zero number is on",
       "[GENERAL]\r\nAlwaysHint:=0\r\nMinimizeToTray:=-2\r\nAlwaysOnTop:=0x0\r\n"
       "[SOUND]\r\nPlaySoundOnStart2:=7\r\nSoundFile:= \"C:\\a b.wav\" \r\n[GAME]\r\nfasteranks=1\r\n",
       With([](SettingsValues& v) {
         v.alwaysHint = false;
         v.minimizeToTray = true;
         v.alwaysOnTop = false;
         v.playSoundOnStart = true;
         v.soundFile = "C:\\a b.wav";
         v.fasterRanks = true;
       })},
      {"dontusepowerups is never read", "[GAME]\r\ndontusepowerups=1\r\n", SettingsValues{}},
  };
  for (const LoadCase& c : cases) {
    // Each case starts from reset variables and no file, so no earlier case can leak into the
    // next.
    ResetSettingsVariables();
    std::filesystem::remove(IniPath());
    if (!c.file.empty()) WriteText(IniPath(), c.file);
    LoadSettings();
    EXPECT_EQ(CurrentSettingsValues(), c.loaded) << c.name;
  }
}

// Every key is written, defaults included, in a fixed section and key order. The sound file's
// backslash is written as it stands, and loading the file back yields exactly the saved values.
TEST_F(ConfigTest, SaveWritesEveryKeyInTableOrder) {
  SettingsValues values;
  values.playSpeed = 7;
  values.soundFile = "sounds\\ding.wav";
  ASSERT_TRUE(SaveSettings(values));
  EXPECT_EQ(ReadText(IniPath()),
            "[SPEED]\r\nPlaySpeed:=7\r\n"
            "[GENERAL]\r\nAlwaysHint:=1\r\nMinimizeToTray:=0\r\nAlwaysOnTop:=1\r\n"
            "[AUTO-PLAY]\r\nAlwaysPlayAgain:=1\r\nPlayTime:=6\r\nShow:=2\r\n"
            "[SOUND]\r\nPlaySoundOnStart2:=0\r\nSoundFile:=sounds\\ding.wav\r\n"
            "[GAME]\r\nfasteranks=0\r\ndontusepowerups=0\r\n");

  LoadSettings();
  EXPECT_EQ(CurrentSettingsValues(), values);
}

// The file's comment and key order must survive. Load ignores dontusepowerups=1, and the save
// rewrites that line in place as 0 instead of moving it.
TEST_F(ConfigTest, DontUsePowerupsInTheFileIsOverwrittenByTheNextSave) {
  WriteText(IniPath(), "; mine\r\n[GAME]\r\ndontusepowerups=1\r\nfasteranks=1\r\n");
  LoadSettings();
  EXPECT_FALSE(dontUsePowerups);
  EXPECT_TRUE(fasterRanks);
  ASSERT_TRUE(SaveSettings(CurrentSettingsValues()));
  const std::string text = ReadText(IniPath());
  // rfind at position 0 is a prefix test: the file must start with this text.
  EXPECT_EQ(text.rfind("; mine\r\n[GAME]\r\ndontusepowerups=0\r\nfasteranks=1\r\n", 0), 0u)
      << text;
}

// planahead is read with any case for section and key, and any non-zero value turns it on. An
// empty case text means there is no file at all.
TEST_F(ConfigTest, PlanningAheadIsReadFromTheFileAndLeftThereBySaves) {
  const struct {
    const char* file;
    bool planAhead;
  } cases[] = {{"", false}, {"[GAME]\r\nplanahead=0\r\n", false},
               {"[GAME]\r\nplanahead=1\r\n", true}, {"[game]\r\nPlanAhead=2\r\n", true}};
  for (const auto& c : cases) {
    ResetSettingsVariables();
    std::filesystem::remove(IniPath());
    if (*c.file != '\0') WriteText(IniPath(), c.file);
    LoadSettings();
    EXPECT_EQ(planAhead, c.planAhead) << c.file;
  }
  // Off when the file no longer says so.
  std::filesystem::remove(IniPath());
  LoadSettings();
  EXPECT_FALSE(planAhead);

  // SaveSettings does not write planahead itself, yet the line read from the file must still be
  // there after the save.
  WriteText(IniPath(), "[GAME]\r\nplanahead=1\r\n");
  LoadSettings();
  ASSERT_TRUE(SaveSettings(CurrentSettingsValues()));
  EXPECT_NE(ReadText(IniPath()).find("planahead=1\r\n"), std::string::npos);
  ResetSettingsVariables();
  LoadSettings();
  EXPECT_TRUE(planAhead);
}

// The files of a machine whose disk is full: every write fails.
class FullDisk : public SettingsFiles {
 public:
  // Reads and link resolution go to the real files, so loads still see the old file. Writes,
  // replacements and removals fail or do nothing.
  FileRead Read(const std::string& path, std::string& out) override {
    return RealSettingsFiles().Read(path, out);
  }
  bool ResolveLinks(const std::string& path, std::string& out) override {
    return RealSettingsFiles().ResolveLinks(path, out);
  }
  bool WriteTemporary(const std::string&, std::string_view, std::string&) override {
    return false;
  }
  bool ReplaceWith(const std::string&, const std::string&) override { return false; }
  void Remove(const std::string&) override {}
};

// The real files, counting reads.
class CountingFiles : public SettingsFiles {
 public:
  // Counts each Read call made through this layer.
  int reads = 0;
  FileRead Read(const std::string& path, std::string& out) override {
    ++reads;
    return real_.Read(path, out);
  }
  bool ResolveLinks(const std::string& path, std::string& out) override {
    return real_.ResolveLinks(path, out);
  }
  bool WriteTemporary(const std::string& target, std::string_view bytes,
                      std::string& tempPath) override {
    return real_.WriteTemporary(target, bytes, tempPath);
  }
  bool ReplaceWith(const std::string& tempPath, const std::string& target) override {
    return real_.ReplaceWith(tempPath, target);
  }
  void Remove(const std::string& path) override { real_.Remove(path); }

 private:
  SettingsFiles& real_ = RealSettingsFiles();
};

// A file of many lines must not be read and parsed once per key.
TEST_F(ConfigTest, LoadReadsTheFileOnce) {
  // Ten thousand blank lines make a read per key costly, and the LF-only line breaks must still
  // parse.
  WriteText(IniPath(), std::string(10000, '\n') + "[SPEED]\nPlaySpeed:=7\n[GAME]\nplanahead=1\n");
  CountingFiles counting;
  // LoadSettings then goes through counting, so the count covers every read the load makes.
  SetCurrentSettingsFiles(&counting);
  LoadSettings();
  EXPECT_EQ(counting.reads, 1);
  EXPECT_EQ(playSpeed, 7);
  EXPECT_TRUE(planAhead);
}

TEST_F(ConfigTest, AFailedSaveKeepsTheOldFileAndLoadStillWorks) {
  const std::string old = "[SPEED]\r\nPlaySpeed:=4\r\n";
  WriteText(IniPath(), old);
  FullDisk full;
  // From here SaveSettings writes through the full disk, while reads still reach the real file.
  SetCurrentSettingsFiles(&full);
  SettingsValues values;
  values.playSpeed = 9;
  EXPECT_FALSE(SaveSettings(values));
  // After the failed save, the load still finds the old value 4 on the disk.
  LoadSettings();
  EXPECT_EQ(playSpeed, 4);
  EXPECT_EQ(ReadText(IniPath()), old);
}

}  // namespace
}  // namespace qm

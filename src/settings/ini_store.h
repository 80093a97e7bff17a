// Reads and writes single values of an INI file as the platform's private-profile functions
// do (rules in ini_text.h); a write replaces the whole file in one step, so a crash or a full
// disk leaves either the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings_files.h"

namespace qm {

// The string read's buffer, terminating zero included: longer values are cut to one character
// less.
constexpr std::size_t kProfileStringBufferSize = 32767;

// The integer value of key (ProfileIntFromText), or defaultValue when the file, the section or
// the key is missing, the value is empty, or the file cannot be read.
int IniGetInt(SettingsFiles& files, const std::string& path, std::string_view section,
              std::string_view key, int defaultValue);

// The value of key (FindIniValue), or defaultValue with its trailing spaces removed when the
// file, the section or the key is missing or the file cannot be read; either is cut to
// kProfileStringBufferSize - 1 characters.
std::string IniGetString(SettingsFiles& files, const std::string& path, std::string_view section,
                         std::string_view key, std::string_view defaultValue);

// Sets key in section to value (SetIniValue), creating the file and the section as needed and
// keeping every other line. A symbolic link at path stays and its target is replaced. False,
// with the file as it was, when the value cannot be stored, the existing file cannot be read
// whole (it is not overwritten with what little we know), or writing fails.
bool IniWriteString(SettingsFiles& files, const std::string& path, std::string_view section,
                    std::string_view key, std::string_view value);

}  // namespace qm

// Reads and writes single values of an INI file as the platform's private-profile functions
// do (rules in ini_text.h); a write replaces the whole file in one step, so a crash or a full
// disk leaves either the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_text.h"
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

// The values of several keys from one read of the file (FindIniValues): a load of every setting
// costs one read and one scan however large the file is. All are empty when the file is
// missing or cannot be read.
std::vector<std::optional<std::string>> IniGetValues(SettingsFiles& files, const std::string& path,
                                                     std::span<const IniQuery> queries);

// What IniGetInt and IniGetString make of a value found (or not found) by IniGetValues.
int IniIntOr(const std::optional<std::string>& value, int defaultValue);
std::string IniStringOr(const std::optional<std::string>& value, std::string_view defaultValue);

// Sets key in section to value (SetIniValue), creating the file and the section as needed and
// keeping every other line. A symbolic link at path stays and its target is replaced. False,
// with the file as it was, when the value cannot be stored, the existing file cannot be read
// whole (it is not overwritten with what little we know), or writing fails.
bool IniWriteString(SettingsFiles& files, const std::string& path, std::string_view section,
                    std::string_view key, std::string_view value);

}  // namespace qm

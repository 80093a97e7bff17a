// Single-value reads and all-or-nothing writes of an INI file.
#include "settings/ini_store.h"

#include "settings/ini_text.h"

namespace qm {
namespace {

// 32766, the longest string the profile buffer holds once its terminating zero is counted.
constexpr std::size_t kMaxStringLength = kProfileStringBufferSize - 1;

bool ReadValue(SettingsFiles& files, const std::string& path, std::string_view section,
               std::string_view key, std::string& value) {
  std::string text;
  if (path.empty() || files.Read(path, text) != FileRead::kRead) return false;
  const IniQuery query{section, key};
  // A single query is passed as a one-element span, and FindIniValues returns exactly one result
  // for it.
  std::optional<std::string> found = std::move(FindIniValues(text, {&query, 1})[0]);
  if (!found) return false;
  value = std::move(*found);
  return true;
}

}  // namespace

int IniIntOr(const std::optional<std::string>& value, int defaultValue) {
  // An empty value gives the default rather than 0, so "PlaySpeed:=" keeps the default speed.
  if (!value || value->empty()) return defaultValue;
  return ProfileIntFromText(*value);
}

std::string IniStringOr(const std::optional<std::string>& value, std::string_view defaultValue) {
  std::string result;
  if (value) {
    result = *value;
  } else {
    while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
    result = defaultValue;
  }
  if (result.size() > kMaxStringLength) result.resize(kMaxStringLength);
  return result;
}

int IniGetInt(SettingsFiles& files, const std::string& path, std::string_view section,
              std::string_view key, int defaultValue) {
  std::string value;
  if (!ReadValue(files, path, section, key, value)) return defaultValue;
  return IniIntOr(value, defaultValue);
}

std::string IniGetString(SettingsFiles& files, const std::string& path, std::string_view section,
                         std::string_view key, std::string_view defaultValue) {
  std::string value;
  if (!ReadValue(files, path, section, key, value)) return IniStringOr(std::nullopt, defaultValue);
  return IniStringOr(value, defaultValue);
}

std::vector<std::optional<std::string>> IniGetValues(SettingsFiles& files, const std::string& path,
                                                     std::span<const IniQuery> queries) {
  std::string text;
  if (path.empty() || files.Read(path, text) != FileRead::kRead) {
    // This returns one empty optional per query, so callers can index the result the same way as
    // after a successful read.
    return std::vector<std::optional<std::string>>(queries.size());
  }
  return FindIniValues(text, queries);
}

bool IniWriteString(SettingsFiles& files, const std::string& path, std::string_view section,
                    std::string_view key, std::string_view value) {
  std::string target;
  if (path.empty() || !files.ResolveLinks(path, target)) return false;
  std::string old;
  const FileRead read = files.Read(target, old);
  // Only kFailed stops the write. Any other outcome goes on with whatever old holds, and only
  // kRead is treated as an existing file below.
  if (read == FileRead::kFailed) return false;
  IniDocument document = ParseIni(old);
  if (!SetIniValue(document, section, key, value)) return false;
  const std::string text = SerializeIni(document);
  // SerializeIni of an unchanged ParseIni gives back the text that was read, so an equal result
  // means the value was already stored.
  if (read == FileRead::kRead && text == old) return true;  // nothing to flush to the disk
  std::string temporary;
  if (!files.WriteTemporary(target, text, temporary)) return false;
  if (!files.ReplaceWith(temporary, target)) {
    // The temporary file is removed when the replace fails, so none is left beside the target.
    files.Remove(temporary);
    return false;
  }
  return true;
}

}  // namespace qm

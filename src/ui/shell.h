// The desktop shell's services the program uses, each passed to the framework's backend: the
// notification-area icon, opening a document or page with its registered program, and the
// open-file dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace qm::ui {

// Notification-icon operations and record flags, with the shell's values.
constexpr std::uint32_t kNimAdd = 0;
constexpr std::uint32_t kNimModify = 1;
constexpr std::uint32_t kNimDelete = 2;
constexpr std::uint32_t kNifMessage = 0x1;  // callbackMessage is valid
constexpr std::uint32_t kNifIcon = 0x2;     // icon is valid
constexpr std::uint32_t kNifTip = 0x4;      // tip is valid
// The longest tip the shell shows, terminating zero excluded.
constexpr std::size_t kMaxNotifyTip = 127;

// The record of one notification-area icon. The shell knows an icon by its owner window and
// id; mouse events over it reach the owner as callbackMessage with wParam = id and lParam =
// the mouse message (kWmRButtonDown, kWmLButtonDblClk, kWmContextMenu, ...).
struct NotifyIconData {
  WindowId owner = kNoWindow;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callbackMessage = 0;
  int iconId = 0;  // the icon resource shown
  std::string tip;
};

// Adds, changes or removes the icon (kNim* operation). False when the shell refuses: adding
// an icon that is there, changing or removing one that is not.
bool ShellNotifyIcon(std::uint32_t operation, const NotifyIconData& data);

// Opens file (a path or a web address) with verb ("open") in the program registered for it,
// shown with a kSw* command. False when nothing could open it; nothing is shown then.
bool ShellExecute(const std::string& verb, const std::string& file, int show);

// Open-file dialog flags, with the common dialogs' values.
constexpr std::uint32_t kOfnHideReadOnly = 0x00000004;
constexpr std::uint32_t kOfnFileMustExist = 0x00001000;

// What the open-file dialog is asked to show.
struct OpenFileRequest {
  WindowId owner = kNoWindow;
  std::string defaultExtension;  // appended when the user types a name without one
  std::string initialFileName;   // shown in the name box, may be a pattern such as "*.wav"
  std::string filter;            // empty: no list of file types
  std::uint32_t flags = 0;
};

// Shows the open-file dialog modally. True with the chosen file's full path in path when the
// user confirmed; false, path untouched, when the dialog was cancelled.
bool GetOpenFileName(const OpenFileRequest& request, std::string& path);

}  // namespace qm::ui

// Menus as portable templates (as a resource script holds them: popups of items with command
// ids), and the popup menu shown at a point whose chosen command reaches its owner window as
// an ordinary command message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::ui {

class Window;

// One entry of a popup: a command, or a separator line.
struct MenuItemTemplate {
  int id = 0;
  std::string text;
  bool separator = false;
  bool grayed = false;
  friend bool operator==(const MenuItemTemplate&, const MenuItemTemplate&) = default;
};

// A named popup: a title on a menu bar, or the one popup of a context menu.
struct MenuPopupTemplate {
  std::string text;
  std::vector<MenuItemTemplate> items;
  friend bool operator==(const MenuPopupTemplate&, const MenuPopupTemplate&) = default;
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuPopupTemplate> popups;  // none: no menu
  bool Empty() const { return popups.empty(); }
  friend bool operator==(const MenuTemplate&, const MenuTemplate&) = default;
};

// A separator line of a template.
inline MenuItemTemplate MenuSeparator() { return MenuItemTemplate{0, "", true, false}; }

// The popup that holds the command; nullptr when none does.
const MenuPopupTemplate* FindMenuCommand(const MenuTemplate& menu, int id);
// True when the popup holds the command as an item that can be chosen (not a separator, not
// grayed).
bool CanChooseCommand(const MenuPopupTemplate& popup, int id);

// TrackPopupMenu flags, with the window system's values.
constexpr std::uint32_t kTpmLeftAlign = 0x0000;
constexpr std::uint32_t kTpmRightButton = 0x0002;
constexpr std::uint32_t kTpmRightAlign = 0x0008;
constexpr std::uint32_t kTpmBottomAlign = 0x0020;
constexpr std::uint32_t kTpmNoNotify = 0x0080;
constexpr std::uint32_t kTpmReturnCmd = 0x0100;

// Shows the popup at the screen point (x, y) for owner and returns when it has closed. The
// chosen command is posted to owner as kWmCommand, or with kTpmReturnCmd returned instead (0:
// nothing chosen). Without kTpmReturnCmd the result is true when the popup could be shown.
int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                   Window& owner);

}  // namespace qm::ui

// Menu template look-ups and the popup menu through the backend.
#include "ui/menu.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/window.h"

namespace qm::ui {

const MenuPopupTemplate* FindMenuCommand(const MenuTemplate& menu, int id) {
  for (const MenuPopupTemplate& popup : menu.popups) {
    for (const MenuItemTemplate& item : popup.items) {
      if (!item.separator && item.id == id) return &popup;
    }
  }
  return nullptr;
}

bool CanChooseCommand(const MenuPopupTemplate& popup, int id) {
  return std::any_of(popup.items.begin(), popup.items.end(), [id](const MenuItemTemplate& item) {
    return !item.separator && !item.grayed && item.id == id;
  });
}

int TrackPopupMenu(const MenuPopupTemplate& popup, std::uint32_t flags, int x, int y,
                   Window& owner) {
  if (!HasUiBackend() || !owner.Exists()) return 0;
  const int command = CurrentUiBackend().TrackPopupMenu(popup, flags, x, y, owner.Handle());
  if ((flags & kTpmReturnCmd) != 0) return command;
  // The choice arrives as a command message, after the popup has gone.
  if (command != 0) owner.PostMessage(kWmCommand, static_cast<std::uintptr_t>(command & 0xFFFF));
  return 1;
}

}  // namespace qm::ui

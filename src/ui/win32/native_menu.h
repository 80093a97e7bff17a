// Native menus made from the framework's portable menu templates.
#pragma once

#include <windows.h>

#include "ui/menu.h"

namespace qm::ui::win32 {

// A popup menu with the template's items; the caller destroys it (DestroyMenu) unless it
// becomes part of a menu bar. nullptr when the system refuses.
HMENU BuildPopupMenu(const MenuPopupTemplate& popup);
// A menu bar of the template's popups, for SetMenu; destroyed with its window. nullptr for an
// empty template or when the system refuses.
HMENU BuildMenuBar(const MenuTemplate& menu);

// Destroys a menu when it goes out of scope.
class ScopedMenu {
 public:
  explicit ScopedMenu(HMENU menu) : menu_(menu) {}
  ~ScopedMenu() {
    if (menu_ != nullptr) DestroyMenu(menu_);
  }
  ScopedMenu(const ScopedMenu&) = delete;
  ScopedMenu& operator=(const ScopedMenu&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace qm::ui::win32

// Menus item by item from their templates.
#include "ui/win32/native_menu.h"

namespace qm::ui::win32 {

namespace {
// Items go in template order; a separator carries no id or text. The first refusal stops the loop
// and returns false, leaving earlier items in the menu.
bool AppendItems(HMENU menu, const MenuPopupTemplate& popup) {
  for (const MenuItemTemplate& item : popup.items) {
    const BOOL added =
        item.separator
            ? AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)
            : AppendMenuA(menu, MF_STRING | (item.grayed ? MF_GRAYED : MF_ENABLED),
                          static_cast<UINT_PTR>(item.id), item.text.c_str());
    if (!added) return false;
  }
  return true;
}
}  // namespace

// A partly filled menu is destroyed, so the caller gets either every item or nullptr.
HMENU BuildPopupMenu(const MenuPopupTemplate& popup) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  if (!AppendItems(menu, popup)) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

HMENU BuildMenuBar(const MenuTemplate& menu) {
  // An empty template creates nothing.
  if (menu.Empty()) return nullptr;
  HMENU bar = CreateMenu();
  if (bar == nullptr) return nullptr;
  for (const MenuPopupTemplate& popup : menu.popups) {
    HMENU sub = BuildPopupMenu(popup);
    // A popup that joins the bar is destroyed with it.
    if (sub == nullptr || !AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), popup.text.c_str())) {
      if (sub != nullptr) DestroyMenu(sub);
      DestroyMenu(bar);
      return nullptr;
    }
  }
  return bar;
}

}  // namespace qm::ui::win32

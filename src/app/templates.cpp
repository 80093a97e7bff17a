// The dialog templates.
#include "app/templates.h"

#include "ui/skin_dialog.h"

namespace qm {

const ui::DialogTemplate& MainDialogTemplate() {
  static const ui::DialogTemplate kTemplate = [] {
    ui::DialogTemplate t;
    t.id = kMainDialogTemplate;
    t.caption = kMainCaption;
    t.fontFace = "MS Sans Serif";
    t.fontPoint = 8;
    t.cx = 151;
    t.cy = 202;
    t.caption_ = true;
    t.sysMenu = true;
    t.minimizeBox = true;
    t.modalFrame = true;
    t.menuBar = {"Options", "Rooms", "Help"};
    using ui::ControlKind;
    t.controls = {
        {ui::kIdAutoPlay, ControlKind::kPushButton, "AutoPlay", 83, 149, 63, 22},
        {ui::kIdShowHint, ControlKind::kPushButton, "Show Hint", 11, 149, 70, 22},
        {ui::kIdPlayHint, ControlKind::kPushButton, "Play Hint", 11, 170, 70, 22},
        {ui::kIdCollapse, ControlKind::kPushButton, "Collapse", 83, 170, 63, 22},
        {ui::kIdBoardDisplay, ControlKind::kStatic, "", 7, 7, 137, 109},
    };
    return t;
  }();
  return kTemplate;
}

}  // namespace qm

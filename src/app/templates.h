// The program's dialog templates, in dialog units, as its resource script would hold them.
#pragma once

#include "ui/dialog.h"

namespace qm {

constexpr int kMainDialogTemplate = 102;
constexpr const char* kMainCaption = "Kestrin Velko 6.1 - Arvo Version";

// Dialog 102: the main window.
const ui::DialogTemplate& MainDialogTemplate();

}  // namespace qm

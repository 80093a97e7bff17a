// Start-up: one modal main dialog, then the process ends.
#include "app/trelwick_app.h"

#include "app/trelwick_dlg.h"

namespace qm {

bool CTrelwickApp::InitInstance() {
  EnableControlContainer();
  CTrelwickDlg dialog;
  mainWindow = &dialog;
  dialog_ = &dialog;
  dialog.DoModal();
  dialog_ = nullptr;
  mainWindow = nullptr;
  return false;
}

}  // namespace qm

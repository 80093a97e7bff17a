// The application object: runs the main dialog for the life of the process.
#pragma once

#include "ui/application.h"

namespace qm {

class CTrelwickDlg;

class CTrelwickApp : public ui::Application {
 public:
  // While the main dialog runs: the dialog (for hosts such as the practice run); else nullptr.
  CTrelwickDlg* RunningDialog() const { return dialog_; }

 protected:
  bool InitInstance() override;

 private:
  CTrelwickDlg* dialog_ = nullptr;
};

}  // namespace qm

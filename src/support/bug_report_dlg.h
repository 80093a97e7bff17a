// The bug-report window: the user describes the problem and saves the report or cancels.
#pragma once

#include "support/report_folder.h"
#include "ui/dialog.h"

namespace qm::support {

// The window's class and title, by which the program recognises it while it is open.
constexpr const char* kBugReportClass = "libBRDlg";
constexpr const char* kBugReportTitle = "Send Bug Report";

// Controls of the window.
constexpr int kIdDescription = 1001;
constexpr int kIdReportStatus = 1002;

const ui::DialogTemplate& BugReportTemplate();

class CBugReportDlg : public ui::Dialog {
 public:
  explicit CBugReportDlg(ReportCircumstances circumstances);

  // The folder the last Save wrote; empty until one succeeded.
  const std::string& SavedFolder() const { return savedFolder_; }

 protected:
  bool OnInitDialog() override;
  // Save: writes the report folder and opens it, then closes. When the folder cannot be
  // written the window stays open and says why.
  void OnOK() override;

 private:
  ReportCircumstances circumstances_;
  std::string savedFolder_;
};

}  // namespace qm::support

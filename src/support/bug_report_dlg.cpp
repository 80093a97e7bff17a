// The bug-report window's template and its Save.
#include "support/bug_report_dlg.h"

#include <ctime>
#include <utility>

#include "ui/backend.h"
#include "ui/shell.h"

namespace qm::support {

namespace {

// Fills a local tm through localtime_s on Windows or localtime_r elsewhere (their argument orders
// differ), avoiding std::localtime's shared static result; the time names the report's folder.
std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

const ui::DialogTemplate& BugReportTemplate() {
  // Built once, on the first call, by the lambda in this function-local static; every dialog
  // shares this one template.
  static const ui::DialogTemplate kTemplate = [] {
    using ui::ControlKind;
    ui::DialogTemplate t;
    t.className = kBugReportClass;
    t.caption = kBugReportTitle;
    t.cx = 260;
    t.cy = 150;
    t.controls = {
        {0, ControlKind::kStatic,
         "Describe what went wrong and what you expected instead. Save puts your description, a "
         "picture of the game window and your settings into a new folder in your Documents "
         "folder; nothing is sent anywhere.",
         7, 7, 246, 26},
        {kIdDescription, ControlKind::kEdit, "", 7, 36, 246, 70, true, false, ui::kEsMultiline},
        {kIdReportStatus, ControlKind::kStatic, "", 7, 111, 246, 16},
        {ui::kIdOk, ControlKind::kDefPushButton, "Save", 143, 130, 52, 14},
        {ui::kIdCancel, ControlKind::kPushButton, "Cancel", 201, 130, 52, 14},
    };
    return t;
  }();
  return kTemplate;
}

CBugReportDlg::CBugReportDlg(ReportCircumstances circumstances)
    : ui::Dialog(BugReportTemplate()), circumstances_(std::move(circumstances)) {}

bool CBugReportDlg::OnInitDialog() {
  if (ui::Window* description = GetDlgItem(kIdDescription)) description->SetFocus();
  return true;
}

void CBugReportDlg::OnOK() {
  const std::string documents = ui::CurrentUiBackend().DocumentsDirectory();
  std::string folder, error;
  // The clock is read afresh on each Save, and WriteReportFolder adds a suffix when that second's
  // folder already exists, so retrying after a failure never writes into an earlier folder.
  if (!WriteReportFolder(documents, ReportFolderStem(LocalTimeNow()),
                         GetDlgItemText(kIdDescription), circumstances_, folder, error)) {
    SetDlgItemText(kIdReportStatus, "The report could not be saved: " + error + ".");
    return;
  }
  // Kept so that SavedFolder still gives the path after the dialog closes and DoModal returns.
  savedFolder_ = folder;
  ui::ShellExecute("open", folder, kSwShowNormal);
  ui::Dialog::OnOK();
}

}  // namespace qm::support

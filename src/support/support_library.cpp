// The support library's four commands.
#include "support/support_library.h"

#include "settings/program_path.h"
#include "support/bug_report_dlg.h"
#include "ui/shell.h"

namespace qm::support {

void BugReport(const char* context, WindowId gameWindow) {
  // The circumstances are taken before the window opens, so the picture shows the game as
  // the user saw it, not under the report window.
  CBugReportDlg dialog(GatherCircumstances(context != nullptr ? context : "", gameWindow));
  dialog.DoModal();
}

void Forum() { ui::ShellExecute("open", kForumAddress, kSwShowNormal); }

void HelpFile() { ui::ShellExecute("open", ResolveProgramPath(kHelpFileName), kSwShowNormal); }

void RequestAFeature() { ui::ShellExecute("open", kFeatureRequestAddress, kSwShowNormal); }

}  // namespace qm::support

// The support library linked in: its entry points are the library's own functions.
#include "support/support_loader.h"

#include "support/support_library.h"

namespace qm {

namespace {
bool simulatedMissing = false;

void BugReportEntry(const char* context, std::uintptr_t gameWindow) {
  support::BugReport(context, static_cast<WindowId>(gameWindow));
}
}  // namespace

bool LoadSupportLibrary(SupportFunctions& out) {
  if (simulatedMissing) return false;
  out.bugReport = &BugReportEntry;
  out.forum = &support::Forum;
  out.helpFile = &support::HelpFile;
  out.requestAFeature = &support::RequestAFeature;
  return true;
}

void SimulateMissingSupportLibrary(bool missing) { simulatedMissing = missing; }

}  // namespace qm

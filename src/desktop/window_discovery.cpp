// Game window discovery over the platform's window list.
#include "desktop/window_discovery.h"

#include <algorithm>
#include <cctype>

#include "state/app.h"

namespace qm {

WindowId confirmedGameWindow = kNoWindow;

const char* const kExcludedClassFragments[40] = {
    "ThumbnailClass",
    "Button",
    "Shell_TrayWnd",
    "Progman",
    "SysListView32",
    "SHELLDLL_DefView",
    "SysHeader",
    "CabinetWClass",
    "Desktop User Picture",
    "DV2ControlHost",
    "SideBar",
    "tooltips_class",
    "WorkerW",
    "Internet Explorer_Hidden",
    "ComboLBox",
    "ThumbnailStackClass",
    "#32770",
    "libBRDlg",
    "TCallMonitorForm",
    "HwndWrapper",
    "WindowsForms",
    "ACMON",
    "tSkMainForm",  // the Skype desktop client's main window
    "ROCKETDOCK",
    "wndclass NumLock OSD",
    "BasicWindow",
    "TStarForm",
    "RfFloatingBar",
    "TForm1",
    "Afx:0000000000400000:0",
    "CompatWindowDesktop",
    "StartMenuSearchPane",
    "MagnifierWindow",
    "SymHTMLDialog",
    "Windows.UI.Core.CoreWindow",
    "PokkiSimpleAppClass",
    "OSKMainClass",
    "CisMainWizard",
    "OtakuSoftware",
    "Qt5QWindow",
};

const char* const kExcludedTitleFragment = "Microsoft Store";

namespace {

constexpr int kMinCandidateWidth = 450;   // a candidate is wider than this
constexpr int kMinCandidateHeight = 400;  // and taller than this

// The title as the fixed-size read sees it: cut to the buffer, empty for a lost window.
std::string ReadTitle(WindowId window) {
  std::string text;
  if (!CurrentPlatform().WindowTitle(window, text)) return {};
  if (text.size() > kTitleBufferSize - 1) text.resize(kTitleBufferSize - 1);
  return text;
}

bool Contains(const std::string& haystack, const std::string& needle, bool matchCase) {
  if (matchCase) return haystack.find(needle) != std::string::npos;
  auto lower = [](unsigned char c) { return std::tolower(c); };
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it != haystack.end() || needle.empty();
}

}  // namespace

bool IsCandidateWindow(WindowId window) {
  Platform& platform = CurrentPlatform();
  if (!platform.IsWindowVisible(window)) return false;
  if (platform.IsIconic(window)) return false;
  const std::string title = ReadTitle(window);
  if (title.empty()) return false;
  const std::string className = ReadClassName(window);
  for (const char* fragment : kExcludedClassFragments) {
    if (className.find(fragment) != std::string::npos) return false;
  }
  if (title.find(kExcludedTitleFragment) != std::string::npos) return false;
  WinRect rect;
  if (!platform.GetWindowRect(window, rect)) return false;
  return rect.Width() > kMinCandidateWidth && rect.Height() > kMinCandidateHeight;
}

int CollectCandidateWindows(std::vector<WindowId>& list) {
  for (WindowId window : CurrentPlatform().TopLevelWindows()) {
    if (IsCandidateWindow(window)) list.push_back(window);
  }
  return static_cast<int>(list.size());
}

bool FindGameWindow(WindowId& gameWindow, std::int32_t originX, std::int32_t originY) {
  Platform& platform = CurrentPlatform();
  const WindowId desktop = platform.DesktopWindow();
  gameWindow = kNoWindow;

  // A confirmed window stays the game window, even under other windows.
  if (platform.IsWindow(confirmedGameWindow) && platform.IsWindowVisible(confirmedGameWindow) &&
      !platform.IsIconic(confirmedGameWindow) && confirmedGameWindow != desktop) {
    gameWindow = confirmedGameWindow;
    return true;
  }

  std::vector<WindowId> candidates;
  CollectCandidateWindows(candidates);
  const bool originSet = originX != 0 || originY != 0;
  // The frontmost candidate that is neither the assistant nor the desktop is the only choice.
  for (WindowId candidate : candidates) {
    if (candidate == mainWindowHandle || candidate == desktop) continue;
    gameWindow = candidate;
    if (originSet && confirmedGameWindow == kNoWindow) {
      // Confirm only when the game-area origin really lies in this window, not in one above.
      WinRect rect;
      if (platform.GetWindowRect(candidate, rect)) {
        const WinPoint origin{rect.left + originX, rect.top + originY};
        if (GetTopLevelWindow(platform.WindowFromPoint(origin)) == candidate) {
          confirmedGameWindow = candidate;
        }
      }
    }
    if (originSet && confirmedGameWindow != gameWindow) {
      confirmedGameWindow = kNoWindow;
      gameWindow = kNoWindow;
      return false;
    }
    break;
  }
  return gameWindow != kNoWindow;
}

WindowId FindChildWindowByClass(WindowId parent, const std::vector<std::string>& include,
                                const std::vector<std::string>& exclude, bool matchCase) {
  for (WindowId child : CurrentPlatform().DescendantWindows(parent)) {
    const std::string className = ReadClassName(child);
    if (className.empty()) continue;
    const bool hasAll = std::all_of(include.begin(), include.end(), [&](const std::string& s) {
      return Contains(className, s, matchCase);
    });
    const bool hasNone = std::none_of(exclude.begin(), exclude.end(), [&](const std::string& s) {
      return Contains(className, s, matchCase);
    });
    if (hasAll && hasNone) return child;
  }
  return kNoWindow;
}

std::string ReadClassName(WindowId window) {
  std::string text;
  if (!CurrentPlatform().ClassName(window, text)) return {};
  if (text.size() > kClassNameBufferSize - 1) text.resize(kClassNameBufferSize - 1);
  return text;
}

WindowId GetTopLevelWindow(WindowId window) {
  if (window == kNoWindow) return kNoWindow;
  Platform& platform = CurrentPlatform();
  const WindowId desktop = platform.DesktopWindow();
  while (window != desktop) {
    const WindowId parent = platform.GetParent(window);
    if (parent == kNoWindow || parent == desktop) break;
    window = parent;
  }
  return window;
}

void ResetWindowDiscoveryState() {
  confirmedGameWindow = kNoWindow;
}

}  // namespace qm

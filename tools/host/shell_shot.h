// The main window brought to one of its looks and painted, for shell-shot and golden tests.
#pragma once

#include <string>

#include "host/assistant_desktop.h"
#include "imaging/bitmap.h"

namespace qm {

enum class ShellState { kExpanded, kCollapsed, kAutoPlay };

// Parses "expanded", "collapsed" or "autoplay".
bool ParseShellState(const std::string& text, ShellState& out);

// On a fresh host: puts the practice game (seeded) beside the assistant, lets the monitor
// find, read and frame it, brings the window to the state and captures the main window (or,
// with wholeScreen, the screen). False when the fonts are missing or nothing was captured.
bool PaintShellState(AssistantDesktop& host, ShellState state, std::uint32_t seed,
                     int blueHints, bool wholeScreen, Bitmap& out);

}  // namespace qm

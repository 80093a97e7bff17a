// Which top-level window shows the game: the candidate test, the choice of the game window
// with the latch that keeps a confirmed one, and the search for a descendant by class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qm {

// The window confirmed to show the game at the game-area origin; the first choice of every
// later search while it stays a visible, not minimised window.
extern WindowId confirmedGameWindow;

// Buffer sizes of the text reads, terminating zero included: longer texts are cut to one
// character less.
constexpr std::size_t kTitleBufferSize = 250;
constexpr std::size_t kClassNameBufferSize = 100;

// The class-name fragments that mark desktop, shell and tool windows, in test order.
extern const char* const kExcludedClassFragments[40];
// A title holding this is never a candidate.
extern const char* const kExcludedTitleFragment;

// True when the window is visible, not minimised, titled, of no excluded class, not titled
// with the excluded fragment, and larger than 450 x 400 pixels.
bool IsCandidateWindow(WindowId window);

// Appends every top-level window that passes IsCandidateWindow, front to back; returns the
// number of windows in the list.
int CollectCandidateWindows(std::vector<WindowId>& list);

// Chooses the game window: the confirmed window while it stays usable, otherwise the
// frontmost candidate, confirmed when the origin is set and the point at the origin belongs
// to it. gameWindow is cleared at the start and set to the choice; the origin (originX,
// originY) counts as unset when both are 0. False, with gameWindow none, when no window is
// chosen or a set origin does not lie in the frontmost candidate (which also clears
// confirmedGameWindow). The operation of the game screen forwards here with its members.
bool FindGameWindow(WindowId& gameWindow, std::int32_t originX, std::int32_t originY);

// The first descendant of parent (children before their descendants, front to back) whose
// class name holds every string of include and none of exclude; case is ignored unless
// matchCase. None when there is no such window. An empty class name never matches.
WindowId FindChildWindowByClass(WindowId parent, const std::vector<std::string>& include,
                                const std::vector<std::string>& exclude, bool matchCase);

// The window's class name as a buffer of kClassNameBufferSize characters holds it (cut to one
// character less); empty for an unknown window.
std::string ReadClassName(WindowId window);

// The top-level window that holds window (the window itself when it has no parent); none for
// none.
WindowId GetTopLevelWindow(WindowId window);

// Back to the start value: no confirmed window.
void ResetWindowDiscoveryState();

}  // namespace qm

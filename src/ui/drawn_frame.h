// The frame the framework draws itself on window systems whose own frames it does not use
// (the headless desktop and X11): its measures, the caption's boxes and the menu bar's titles,
// so that every such backend lays out and hit-tests the same frame.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/window.h"

namespace qm::ui {

constexpr int kDrawnFrame = 3;           // border width on every side
constexpr int kDrawnCaptionHeight = 19;  // caption strip below the top border
constexpr int kDrawnMenuHeight = 19;     // menu bar below the caption

// The caption's close box (index 0) and minimise box (1), in window coordinates.
WinRect CaptionBox(int windowWidth, int index);
// The menu bar's titles, in window coordinates.
std::vector<WinRect> MenuBarTitles(const CreateParams& params, int windowWidth);
bool IsGroupBox(const CreateParams& params);
// A web address rather than a file: opened without looking for it on disk.
bool IsWebAddress(const std::string& file);

}  // namespace qm::ui

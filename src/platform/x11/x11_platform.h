// The platform interface on Xlib, XTest and XShm: a real X desktop with an EWMH window
// manager (or none), its windows, pixels, input, clock and this program's message queue.
// Built on Linux when the X libraries are there; Xlib stays in the .cpp.
//
// A WindowId is an X window: a top-level window is the client window the manager lists, the
// desktop window is the root. A top-level window's rectangle is its frame's outer rectangle
// on the screen, so window coordinates count from the frame's top-left corner as on Windows.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

struct _XDisplay;  // Xlib's Display

namespace qm {

// The backend table's entry; nullptr when no X display opens.
std::unique_ptr<Platform> CreateX11Platform();

// The X11 backend's display connection, for the X11 window framework that shares it; nullptr
// when platform is another backend.
_XDisplay* X11DisplayOf(Platform& platform);

// Sets (or, empty, removes) the function PeekWindowMessage runs first: the window framework
// turns the X events of its own windows into queue messages there. False when platform is
// another backend.
bool SetX11EventPump(Platform& platform, std::function<void()> pump);

}  // namespace qm

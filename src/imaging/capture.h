// Screen capture and the process-wide snapshot of the game window.
#pragma once

#include "imaging/bitmap.h"
#include "platform/platform.h"

namespace qm {

// The last full capture of the game window; pixel (0, 0) is the top-left corner of the
// window rectangle. Empty until the first SnapshotWindow.
extern Bitmap WindowSnapshot;

// For the desktop window: rect is in screen coordinates and is grabbed live from the screen.
// For any other window: rect is in window coordinates and is cut out of WindowSnapshot (the
// window itself is not read). Parts outside the source are black. True when the copy
// succeeded; out is written only then.
bool CaptureRect(WindowId window, Rect rect, Bitmap& out);

// Whether CaptureRect on rect of window reads the window snapshot and rect lies inside it.
bool InWindowSnapshot(WindowId window, Rect rect);

// The pixels CaptureRect gives for rect of window, without a copy where it can: a view into
// WindowSnapshot when window is a game window and rect lies inside the snapshot, else
// CaptureRect into holder and holder's view (a caller that keeps holder reuses its memory).
// False when the capture failed; out is written only on success. The view lasts until the next
// snapshot or the next change of holder.
bool CaptureRectView(WindowId window, Rect rect, Bitmap& holder, ConstPixelView& out);

// Replaces snapshot by a capture of the window's screen rectangle. The window rectangle's
// exclusive right and bottom are taken as inclusive, so the snapshot is one column wider and
// one row taller than the window; coordinates inside it are unaffected. An unknown window
// leaves the snapshot empty.
void SnapshotWindow(WindowId window, Bitmap& snapshot);

// Copies picture into frame from the top-left corner, clipped to both; what the picture does
// not cover keeps its pixels. How a picture becomes the content of a simulated window.
void PaintIntoFrame(const Bitmap& picture, Frame& frame);

// Back to the start values (empty snapshot).
void ResetCaptureState();

}  // namespace qm

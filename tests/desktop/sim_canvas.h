// Test helper: paints pictures into windows of the simulated desktop.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "imaging/bitmap.h"
#include "imaging/capture.h"
#include "platform/sim/sim_platform.h"

namespace qm {

// The description of a simulated window with the parts these tests set.
inline SimWindowSpec WindowSpec(std::string className, std::string title, WinRect rect,
                                ContentProvider provider = {}, WindowId parent = kNoWindow) {
  SimWindowSpec desc;
  desc.className = std::move(className);
  desc.title = std::move(title);
  desc.rect = rect;
  desc.provider = std::move(provider);
  desc.parent = parent;
  return desc;
}

// Draws templ with its match centre (left + width / 2, top + height / 2) at (cx, cy).
inline void DrawCentred(Bitmap& canvas, const Bitmap& templ, int cx, int cy) {
  const int left = cx - templ.Width() / 2;
  const int top = cy - templ.Height() / 2;
  for (int y = 0; y < templ.Height(); ++y)
    for (int x = 0; x < templ.Width(); ++x)
      canvas.SetPixel(left + x, top + y, templ.GetPixel(x, y));
}

// A content provider that draws a scene for the window's current size.
using Scene = std::function<void(Bitmap& canvas)>;
inline ContentProvider SceneProvider(Scene scene) {
  return [scene](WindowId, Frame& frame) {
    Bitmap canvas = Bitmap::Black(frame.width, frame.height);
    scene(canvas);
    PaintIntoFrame(canvas, frame);
  };
}

}  // namespace qm

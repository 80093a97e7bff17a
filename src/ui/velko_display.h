// The board display of the main window: a reduced copy of the game's board with blue frames
// on the cells of the move list and red frames on the suggested pair; with the bitmap that
// draws white as transparent and the flicker-free paint context it uses.
#pragma once

#include <array>
#include <vector>

#include "solver/board_state.h"
#include "ui/controls.h"
#include "ui/gdi.h"

namespace qm::ui {

// Draws picture at (x, y) with pure white transparent: at its own size, or stretched to
// width x height with the halftone mode. The drawing goes through a monochrome mask and
// three raster operations, as a transparent blit does with the window system's contexts.
void DrawTransparent(Dc& dc, GdiBitmap& picture, int x, int y);
void DrawTransparentStretched(Dc& dc, GdiBitmap& picture, int x, int y, int width, int height);

namespace detail {
// The stretched draw through the mask and the three stretches, always: the reference the
// one-pass draw is tested against.
void DrawTransparentStretchedReference(Dc& dc, GdiBitmap& picture, int x, int y, int width,
                                       int height);
}  // namespace detail

// A bitmap that draws with white as its transparent colour.
class CTransBmp : public GdiBitmap {
 public:
  CTransBmp() = default;
  explicit CTransBmp(GdiBitmap bitmap) : GdiBitmap(std::move(bitmap)) {}
  void DrawTransparent(Dc& dc, int x, int y) { ui::DrawTransparent(dc, *this, x, y); }
  void DrawTransparentStretched(Dc& dc, int x, int y, int width, int height) {
    ui::DrawTransparentStretched(dc, *this, x, y, width, height);
  }
};

// A paint context that draws off screen: everything goes to a bitmap of the client's size,
// copied to the window's context in one piece when the context ends.
class CBufferDC : public Dc {
 public:
  CBufferDC(Window& window, Dc& paintDc);
  ~CBufferDC();
  CBufferDC(const CBufferDC&) = delete;
  CBufferDC& operator=(const CBufferDC&) = delete;

 private:
  Dc& paintDc_;
  WinRect clientRect_;
  GdiBitmap& buffer_;  // kept from one paint to the next, so a paint allocates nothing
};

constexpr int kCellOriginCount = 250;
constexpr Point kUnsetHint{-1, -1};

class VelkoDisplay : public Static {
 public:
  VelkoDisplay();

  // Keeps the move list's entries that are cells (0 to 119) and repaints.
  void SetBoard(const BoardState& board, const MoveList& moves);
  // Sets the red frames on the first two entries and keeps the cells of the list; repaints.
  void SetHint(const MoveList& moves);

  const std::vector<std::int32_t>& MoveCells() const { return moveCells; }
  Point HintA() const { return hintA; }
  Point HintB() const { return hintB; }
  // Pixel position of a cell index inside the control; (-1, -1) for flag positions.
  Point CellOrigin(int index) const;

 protected:
  void OnPaint(Dc& dc) override;
  bool OnEraseBkgnd(Dc& dc) override { return true; }

 private:
  std::vector<std::int32_t> moveCells;
  GdiBitmap background;
  Point hintA = kUnsetHint;
  Point hintB = kUnsetHint;
  CTransBmp hintFrame;
  CTransBmp blueFrame;
  std::array<Point, kCellOriginCount> cellOrigin{};
};

}  // namespace qm::ui

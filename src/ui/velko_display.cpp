// Board display painting, transparent draws and the off-screen paint context.
#include "ui/velko_display.h"

#include <algorithm>

#include "recognition/indicators.h"
#include "state/settings.h"

namespace qm::ui {

namespace {
constexpr int kSkinBitmap = 156;
constexpr int kRedFrameBitmap = 189;
constexpr int kBlueFrameBitmap = 206;
constexpr int kCellAreaWidth = 210;
constexpr int kCellAreaHeight = 160;

void DrawThroughMask(Dc& dc, GdiBitmap& picture, int x, int y, int width, int height,
                     bool stretch) {
  if (picture.Empty() || width <= 0 || height <= 0) return;
  const int w = picture.Width();
  const int h = picture.Height();
  // White pixels become 1 in the mask, every other pixel 0.
  GdiBitmap mask = GdiBitmap::Monochrome(w, h);
  Dc maskDc(&mask);
  Dc imageDc(&picture);
  imageDc.SetBkColor(kWhite);
  maskDc.BitBlt(0, 0, w, h, imageDc, 0, 0, RasterOp::kSrcCopy);

  GdiBitmap temporary = dc.CreateCompatibleBitmap(width, height);
  Dc tempDc(&temporary);
  tempDc.BitBlt(0, 0, width, height, dc, x, y, RasterOp::kSrcCopy);
  tempDc.SetBkColor(kWhite);
  tempDc.SetTextColor(kBlack);
  // Image XOR, mask AND, image XOR: where the mask is 1 the destination survives, where it
  // is 0 the image replaces it.
  if (stretch) {
    tempDc.SetStretchBltMode(StretchMode::kHalftone);
    tempDc.StretchBlt(0, 0, width, height, imageDc, 0, 0, w, h, RasterOp::kSrcInvert);
    tempDc.StretchBlt(0, 0, width, height, maskDc, 0, 0, w, h, RasterOp::kSrcAnd);
    tempDc.StretchBlt(0, 0, width, height, imageDc, 0, 0, w, h, RasterOp::kSrcInvert);
  } else {
    tempDc.BitBlt(0, 0, width, height, imageDc, 0, 0, RasterOp::kSrcInvert);
    tempDc.BitBlt(0, 0, width, height, maskDc, 0, 0, RasterOp::kSrcAnd);
    tempDc.BitBlt(0, 0, width, height, imageDc, 0, 0, RasterOp::kSrcInvert);
  }
  dc.BitBlt(x, y, width, height, tempDc, 0, 0, RasterOp::kSrcCopy);
}

}  // namespace

void DrawTransparent(Dc& dc, GdiBitmap& picture, int x, int y) {
  DrawThroughMask(dc, picture, x, y, picture.Width(), picture.Height(), false);
}

void DrawTransparentStretched(Dc& dc, GdiBitmap& picture, int x, int y, int width, int height) {
  DrawThroughMask(dc, picture, x, y, width, height, true);
}

CBufferDC::CBufferDC(Window& window, Dc& paintDc)
    : paintDc_(paintDc), clientRect_(window.GetClientRect()) {
  buffer_ = paintDc.CreateCompatibleBitmap(clientRect_.Width(), clientRect_.Height());
  SelectBitmap(&buffer_);
}

CBufferDC::~CBufferDC() {
  paintDc_.BitBlt(clientRect_.left, clientRect_.top, clientRect_.Width(), clientRect_.Height(),
                  *this, 0, 0, RasterOp::kSrcCopy);
  SelectBitmap(nullptr);
}

VelkoDisplay::VelkoDisplay()
    : background(GdiBitmap::FromResource(kSkinBitmap)),
      hintFrame(GdiBitmap::FromResource(kRedFrameBitmap)),
      blueFrame(GdiBitmap::FromResource(kBlueFrameBitmap)) {
  cellOrigin.fill(kUnsetHint);
  for (int row = 0; row < kBoardRows; ++row) {
    for (int column = 0; column < kBoardColumns; ++column) {
      cellOrigin[row * kBoardColumns + column] = {1 + 14 * column, 6 + 20 * row};
    }
  }
}

Point VelkoDisplay::CellOrigin(int index) const {
  if (index < 0 || index >= kCellOriginCount) return kUnsetHint;
  return cellOrigin[index];
}

void VelkoDisplay::SetBoard(const BoardState& board, const MoveList& moves) {
  moveCells.clear();
  for (std::int32_t entry : moves) {
    if (static_cast<std::uint32_t>(entry) < static_cast<std::uint32_t>(kCellCount)) {
      moveCells.push_back(entry);
    }
  }
  Invalidate(true);
}

void VelkoDisplay::SetHint(const MoveList& moves) {
  moveCells.clear();
  if (moves.size() >= 2) {
    hintA = CellOrigin(moves[0]);
    hintB = CellOrigin(moves[1]);
  }
  for (std::int32_t entry : moves) {
    if (static_cast<std::uint32_t>(entry) < static_cast<std::uint32_t>(kCellCount)) {
      moveCells.push_back(entry);
    }
  }
  Invalidate(true);
}

void VelkoDisplay::OnPaint(Dc& paintDc) {
  CBufferDC dc(*this, paintDc);
  const WinRect client = GetClientRect();
  Dc skinDc(&background);
  dc.BitBlt(0, 0, client.Width(), client.Height(), skinDc, 11, 11, RasterOp::kSrcCopy);
  if (overlayFlag) return;
  if (!boardPicture.Empty()) {
    GdiBitmap board(boardPicture.Clone());
    const int width = std::min(boardPictureRect.right - boardPictureRect.left + 1, kCellAreaWidth);
    const int height =
        std::min(boardPictureRect.bottom - boardPictureRect.top + 1, kCellAreaHeight);
    DrawTransparentStretched(dc, board, 1, 6, width, height);
  }
  if (blueHintMode == 0 || blueHintMode == 1) {
    for (std::int32_t cell : moveCells) {
      const Point origin = cellOrigin[cell];
      blueFrame.DrawTransparent(dc, origin.x - 3, origin.y - 3);
    }
  }
  // The red frames show on the first paint after SetHint only.
  if (hintA.y > -1) {
    hintFrame.DrawTransparent(dc, hintA.x - 3, hintA.y - 3);
    hintA = kUnsetHint;
  }
  if (hintB.y > -1) {
    hintFrame.DrawTransparent(dc, hintB.x - 3, hintB.y - 3);
    hintB = kUnsetHint;
  }
}

}  // namespace qm::ui

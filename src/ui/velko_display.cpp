// Board display painting, transparent draws and the off-screen paint context.
#include "ui/velko_display.h"

#include <algorithm>
#include <cstdint>

#include "recognition/indicators.h"
#include "state/settings.h"

namespace qm::ui {

namespace {
constexpr int kSkinBitmap = 156;
constexpr int kRedFrameBitmap = 189;
constexpr int kBlueFrameBitmap = 206;
constexpr int kCellAreaWidth = 210;
constexpr int kCellAreaHeight = 160;

// The stretched draw of DrawThroughMask in one pass over the picture, for a colour picture on a
// colour context: each destination pixel takes the halftone average of the picture's pixels it
// covers and the share of them that are pure white (what the stretched mask holds), and goes
// through the same three operations, without the mask, the temporary picture or the stretched
// copies. False, with nothing drawn, where it does not apply.
bool DrawTransparentStretchedFast(Dc& dc, const GdiBitmap& picture, int x, int y, int width,
                                  int height) {
  GdiBitmap* target = dc.SelectedBitmap();
  if (target == nullptr || target->Empty() || target->IsMonochrome() || picture.IsMonochrome()) {
    return false;
  }
  const int w = picture.Width();
  const int h = picture.Height();
  // Only what the final copy writes matters: the destination rectangle inside the drawable
  // area. The temporary picture held the destination's own pixels there.
  // The temporary picture is refused at sizes no bitmap may have; then nothing is drawn.
  if (!Bitmap::SizeAllowed(width, height)) return true;
  const WinRect drawable = dc.DrawableArea();
  const WinRect area{std::max(drawable.left, x), std::max(drawable.top, y),
                     std::min(drawable.right, x + width), std::min(drawable.bottom, y + height)};
  if (area.right <= area.left || area.bottom <= area.top) return true;
  const ConstPixelView source = picture.Pixels().View();
  const PixelView dest = target->Pixels().View();
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const std::int64_t row = dy - y;
    const int y0 = static_cast<int>(row * h / height);
    const int y1 = std::max(y0 + 1, static_cast<int>((row + 1) * h / height));
    std::uint8_t* d = dest.At(area.left, dy);
    for (int dx = area.left; dx < area.right; ++dx, d += 3) {
      const std::int64_t column = dx - x;
      const int x0 = static_cast<int>(column * w / width);
      const int x1 = std::max(x0 + 1, static_cast<int>((column + 1) * w / width));
      std::uint32_t b = 0, g = 0, r = 0, white = 0;
      for (int yy = y0; yy < y1; ++yy) {
        const std::uint8_t* p = source.At(x0, yy);
        for (int xx = x0; xx < x1; ++xx, p += 3) {
          b += p[0];
          g += p[1];
          r += p[2];
          white += (p[0] & p[1] & p[2]) == 0xFF ? 1 : 0;
        }
      }
      const std::uint32_t n = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
      const std::uint8_t image[3] = {static_cast<std::uint8_t>((b + n / 2) / n),
                                     static_cast<std::uint8_t>((g + n / 2) / n),
                                     static_cast<std::uint8_t>((r + n / 2) / n)};
      const auto mask = static_cast<std::uint8_t>((white * 255 + n / 2) / n);
      for (int i = 0; i < 3; ++i) {
        d[i] = static_cast<std::uint8_t>(((d[i] ^ image[i]) & mask) ^ image[i]);
      }
    }
  }
  return true;
}

void DrawThroughMask(Dc& dc, GdiBitmap& picture, int x, int y, int width, int height,
                     bool stretch) {
  if (picture.Empty() || width <= 0 || height <= 0) return;
  const int w = picture.Width();
  const int h = picture.Height();
  // The mask and the temporary picture keep their memory from one draw to the next (one draw
  // at a time, on the one thread): the display paints every step.
  static GdiBitmap mask;
  static GdiBitmap temporary;
  // White pixels become 1 in the mask, every other pixel 0.
  if (!mask.Remake(w, h, true)) return;
  Dc maskDc(&mask);
  Dc imageDc(&picture);
  imageDc.SetBkColor(kWhite);
  maskDc.BitBlt(0, 0, w, h, imageDc, 0, 0, RasterOp::kSrcCopy);

  // Compatible with dc, as CreateCompatibleBitmap makes it.
  const GdiBitmap* target = dc.SelectedBitmap();
  if (!temporary.Remake(width, height, target == nullptr || target->IsMonochrome())) return;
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

GdiBitmap& KeptPaintBuffer() {
  static GdiBitmap buffer;
  return buffer;
}

}  // namespace

void DrawTransparent(Dc& dc, GdiBitmap& picture, int x, int y) {
  DrawThroughMask(dc, picture, x, y, picture.Width(), picture.Height(), false);
}

void DrawTransparentStretched(Dc& dc, GdiBitmap& picture, int x, int y, int width, int height) {
  if (picture.Empty() || width <= 0 || height <= 0) return;
  if (DrawTransparentStretchedFast(dc, picture, x, y, width, height)) return;
  DrawThroughMask(dc, picture, x, y, width, height, true);
}

namespace detail {

void DrawTransparentStretchedReference(Dc& dc, GdiBitmap& picture, int x, int y, int width,
                                       int height) {
  DrawThroughMask(dc, picture, x, y, width, height, true);
}

}  // namespace detail

CBufferDC::CBufferDC(Window& window, Dc& paintDc)
    : paintDc_(paintDc), clientRect_(window.GetClientRect()), buffer_(KeptPaintBuffer()) {
  // As CreateCompatibleBitmap makes it, in the memory kept from the last paint (one paint at a
  // time, on the one thread).
  const GdiBitmap* target = paintDc.SelectedBitmap();
  if (!buffer_.Remake(clientRect_.Width(), clientRect_.Height(),
                      target == nullptr || target->IsMonochrome())) {
    buffer_.Reset();
  }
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
    // Copied into memory kept from the last paint.
    static GdiBitmap board;
    CopyBitmapRect(boardPicture, {0, 0, boardPicture.Width() - 1, boardPicture.Height() - 1},
                   board.Pixels());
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

// Tests of screen capture and the window snapshot on a fake desktop.
#include "imaging/capture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging_fixture.h"

namespace qm {
namespace {

using testing::FakePlatform;
using testing::Numbered;

class CaptureTest : public testing::ImagingTest {};

TEST_F(CaptureTest, DesktopCaptureReadsTheScreenLive) {
  platform.screen = Numbered(100, 80);
  Bitmap first;
  ASSERT_TRUE(CaptureRect(FakePlatform::kDesktop, {10, 20, 10, 20}, first));
  EXPECT_EQ(first.GetSize(), (Size{1, 1}));
  EXPECT_EQ(first.GetPixel(0, 0), platform.screen.GetPixel(10, 20));

  platform.screen.SetPixel(10, 20, Rgb(1, 2, 3));
  Bitmap second;
  ASSERT_TRUE(CaptureRect(FakePlatform::kDesktop, {5, 15, 14, 24}, second));
  EXPECT_EQ(second.GetSize(), (Size{10, 10}));
  EXPECT_EQ(second.GetPixel(5, 5), Rgb(1, 2, 3));
  EXPECT_EQ(second.GetPixel(9, 9), platform.screen.GetPixel(14, 24));
}

TEST_F(CaptureTest, SnapshotIsOneWiderAndTallerAndFrozen) {
  platform.screen = Numbered(100, 80);
  platform.windows[kGameWindow] = {10, 20, 50, 40};  // exclusive: 40 x 20 pixels
  SnapshotWindow(kGameWindow, WindowSnapshot);
  ASSERT_EQ(WindowSnapshot.GetSize(), (Size{41, 21}));
  EXPECT_EQ(WindowSnapshot.GetPixel(0, 0), platform.screen.GetPixel(10, 20));
  EXPECT_EQ(WindowSnapshot.GetPixel(40, 20), platform.screen.GetPixel(50, 40));

  // Game-window captures cut the snapshot in window coordinates, whatever the screen shows.
  const COLORREF before = platform.screen.GetPixel(13, 24);
  platform.screen.FillRect({0, 0, 99, 79}, Rgb(9, 9, 9));
  Bitmap cut;
  ASSERT_TRUE(CaptureRect(kGameWindow, {3, 4, 5, 6}, cut));
  EXPECT_EQ(cut.GetSize(), (Size{3, 3}));
  EXPECT_EQ(cut.GetPixel(0, 0), before);
}

TEST_F(CaptureTest, CapturesOutsideTheSnapshotAreBlack) {
  // Before any snapshot: black of the asked size, never a read of missing memory.
  Bitmap early;
  ASSERT_TRUE(CaptureRect(kGameWindow, {0, 0, 6, 2}, early));
  EXPECT_EQ(early.GetSize(), (Size{7, 3}));
  EXPECT_EQ(early.GetPixel(6, 2), 0u);

  platform.screen = Numbered(60, 60);
  platform.screen.FillRect({0, 0, 59, 59}, Rgb(200, 100, 50));
  platform.windows[kGameWindow] = {0, 0, 20, 10};
  SnapshotWindow(kGameWindow, WindowSnapshot);
  Bitmap leaving;
  ASSERT_TRUE(CaptureRect(kGameWindow, {-2, -1, 22, 12}, leaving));
  EXPECT_EQ(leaving.GetSize(), (Size{25, 14}));
  EXPECT_EQ(leaving.GetPixel(0, 0), 0u);
  EXPECT_EQ(leaving.GetPixel(2, 1), Rgb(200, 100, 50));    // snapshot (0, 0)
  EXPECT_EQ(leaving.GetPixel(22, 11), Rgb(200, 100, 50));  // snapshot (20, 10)
  EXPECT_EQ(leaving.GetPixel(23, 12), 0u);
}

// The view gives exactly the pixels CaptureRect gives: in place inside the snapshot, through the
// holder elsewhere (off the snapshot, or the live screen).
TEST_F(CaptureTest, RectViewShowsWhatCaptureRectGives) {
  platform.screen = Numbered(90, 70);
  platform.windows[kGameWindow] = {7, 5, 47, 35};
  SnapshotWindow(kGameWindow, WindowSnapshot);
  struct Case {
    WindowId window;
    Rect rect;
    bool inPlace;
  };
  const Case cases[] = {
      {kGameWindow, {0, 0, 40, 30}, true},   {kGameWindow, {3, 4, 3, 4}, true},
      {kGameWindow, {10, 2, 40, 9}, true},   {kGameWindow, {-1, 0, 5, 5}, false},
      {kGameWindow, {30, 25, 41, 30}, false}, {FakePlatform::kDesktop, {2, 3, 20, 9}, false},
  };
  Bitmap holder;
  for (const Case& c : cases) {
    Bitmap expected;
    ASSERT_TRUE(CaptureRect(c.window, c.rect, expected));
    ConstPixelView view;
    ASSERT_TRUE(CaptureRectView(c.window, c.rect, holder, view));
    EXPECT_EQ(InWindowSnapshot(c.window, c.rect), c.inPlace);
    ASSERT_EQ(view.width, expected.Width());
    ASSERT_EQ(view.height, expected.Height());
    for (int y = 0; y < view.height; ++y) {
      EXPECT_EQ(std::memcmp(view.Row(y), expected.View().Row(y), 3 * std::size_t(view.width)), 0)
          << c.rect.left << "," << c.rect.top << " row " << y;
    }
    EXPECT_EQ(view.data >= WindowSnapshot.Data() &&
                  view.data < WindowSnapshot.Data() + WindowSnapshot.SizeBytes(),
              c.inPlace);
  }
}

// Captures into a kept picture, as every step's snapshot is: same pixels as a fresh capture,
// and a failed capture of a known window leaves the snapshot empty rather than stale.
TEST_F(CaptureTest, RepeatedSnapshotsMatchFreshCaptures) {
  platform.screen = Numbered(80, 60);
  const WinRect rects[] = {{0, 0, 30, 20}, {5, 5, 35, 25}, {50, 40, 90, 70}, {0, 0, 30, 20}};
  for (const WinRect& r : rects) {
    platform.windows[kGameWindow] = r;
    SnapshotWindow(kGameWindow, WindowSnapshot);
    Bitmap fresh;
    ASSERT_TRUE(CaptureRect(FakePlatform::kDesktop, {r.left, r.top, r.right, r.bottom}, fresh));
    EXPECT_TRUE(WindowSnapshot.SamePixels(fresh)) << r.left << "," << r.top;
  }
}

TEST_F(CaptureTest, SnapshotOfAnUnknownWindowIsEmpty) {
  platform.screen = Numbered(30, 30);
  platform.windows[kGameWindow] = {0, 0, 10, 10};
  SnapshotWindow(kGameWindow, WindowSnapshot);
  ASSERT_FALSE(WindowSnapshot.Empty());
  SnapshotWindow(7, WindowSnapshot);
  EXPECT_TRUE(WindowSnapshot.Empty());
}

TEST(PaintIntoFrame, CopiesTopDownAndClipsToBoth) {
  const Bitmap picture = testing::Numbered(4, 3);
  Frame small{2, 2, std::vector<std::uint8_t>(12, 7)};
  PaintIntoFrame(picture, small);  // picture larger than the frame: cut at the frame
  EXPECT_EQ(small.bgr[3 * 3 + 2], RedOf(picture.GetPixel(1, 1)));
  EXPECT_EQ(small.bgr[3 * 3 + 1], GreenOf(picture.GetPixel(1, 1)));
  Frame large{6, 4, std::vector<std::uint8_t>(72, 7)};
  PaintIntoFrame(picture, large);  // frame larger: the rest keeps its pixels
  EXPECT_EQ(large.bgr[3 * (6 * 2 + 3)], BlueOf(picture.GetPixel(3, 2)));
  EXPECT_EQ(large.bgr[3 * (6 * 2 + 4)], 7);
  EXPECT_EQ(large.bgr[3 * (6 * 3 + 0)], 7);
}

}  // namespace
}  // namespace qm

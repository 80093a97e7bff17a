// The About box: its two blue links, the hand cursor over them, the pages their clicks open,
// and the notices' small font.
#include "app/about_dlg.h"

#include <gtest/gtest.h>

#include "app/addresses.h"
#include "shell_fixture.h"

namespace qm {
namespace {

// Creates the About box modeless on top of the shell fixture, so tests can click it and read it
// without a modal loop.
class AboutTest : public testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // An ASSERT in the base SetUp returns only from that SetUp, so this check keeps the box from
    // being created after a fatal failure.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(about.CreateModeless());
    // Handles the messages that creating the box queued, so the controls can be measured, clicked
    // and captured straight away.
    Host().PumpPending();
  }
  void TearDown() override {
    about.DestroyWindow();
    ShellTest::TearDown();
  }
  // The centre of a control's area, in the box's client coordinates.
  WinPoint CentreOf(int id) const {
    const WinRect r = about.GetDlgItem(id)->RectInParent();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A point of the "Website" caption above the link, outside the link's area.
  WinPoint WebsiteCaption() const {
    // The caption is found by its text, and the first child that matches is used.
    for (const ui::Window* child : about.Children()) {
      if (child->GetWindowText() != "Website") continue;
      const WinRect r = child->RectInParent();
      return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Records the failure without ending the test and returns a default point.
    ADD_FAILURE() << "no Website caption";
    return {};
  }

  CAboutDlg about;
};

// Each click is judged by how many entries OpenedFiles gains. A link must add exactly one, with
// its address and kSwShowNormal. The caption and the empty corner must add none. Clicking a link
// must not end the box.
TEST_F(AboutTest, LinksOpenTheirPagesAndNothingElseDoes) {
  struct Case {
    const char* name;
    WinPoint point;
    const char* opened;  // nullptr: nothing
  };
  const Case cases[] = {
      {"website link", CentreOf(kIdWebsiteLink), kWebsiteAddress},
      {"contact link", CentreOf(kIdContactLink), kContactAddress},
      {"Website caption", WebsiteCaption(), nullptr},
      {"empty corner", {3, about.GetClientRect().bottom - 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Ui().OpenedFiles().size();
    ClickAt(about, c.point);
    if (c.opened == nullptr) {
      EXPECT_EQ(Ui().OpenedFiles().size(), before);
    } else {
      ASSERT_EQ(Ui().OpenedFiles().size(), before + 1);
      EXPECT_EQ(Ui().OpenedFiles().back().file, c.opened);
      EXPECT_EQ(Ui().OpenedFiles().back().show, kSwShowNormal);
    }
  }
  EXPECT_FALSE(about.Ended());
}

TEST_F(AboutTest, HandCursorOnlyOverTheLinks) {
  const struct {
    WinPoint point;
    int cursor;
  } cases[] = {
      {CentreOf(kIdWebsiteLink), ui::kCursorHand},
      {{3, 3}, ui::kCursorArrow},
      {CentreOf(kIdContactLink), ui::kCursorHand},
      {{3, about.GetClientRect().bottom - 3}, ui::kCursorArrow},
  };
  for (const auto& c : cases) {
    // The simulated cursor moves in screen coordinates, so each client point is converted first,
    // and the pump lets the box answer before the cursor is read.
    const WinPoint screen = about.ClientToScreen(c.point);
    Host().Sim().UserMoveCursor(screen.x, screen.y);
    Host().PumpPending();
    EXPECT_EQ(Ui().CurrentCursor(), c.cursor) << c.point.x << "," << c.point.y;
  }
}

TEST_F(AboutTest, PaintsTheLinksInBlueAndTheNoticesSmall) {
  const Bitmap& picture = about.ClientPicture().Pixels();
  for (int id : {kIdWebsiteLink, kIdContactLink}) {
    const WinRect r = about.GetDlgItem(id)->RectInParent();
    int blue = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = picture.GetPixel(x, y);
        // A pixel counts as link blue only if it is strongly blue and low in red and green. Each
        // link needs more than 20 such pixels in its rectangle.
        if (BlueOf(c) > 200 && RedOf(c) < 80 && GreenOf(c) < 80) ++blue;
      }
    }
    EXPECT_GT(blue, 20) << id;
  }
  for (int id : {kIdFirstNotice, kIdSecondNotice}) {
    EXPECT_EQ(about.GetDlgItem(id)->GetFont(), NoticeFont()) << id;
  }
  EXPECT_EQ(about.GetDlgItemText(kIdFirstNotice), kFirstNoticeText);
  EXPECT_EQ(about.GetDlgItemText(kIdSecondNotice), kSecondNoticeText);
}

}  // namespace
}  // namespace qm

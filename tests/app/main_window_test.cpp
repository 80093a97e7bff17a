// The main window on the headless backend: start-up, density, the button looks, the fold,
// hover and pressed pictures, the status panes, the board display's frames and the
// statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/statistics.h"
#include "app_fixture.h"
#include "imaging/resources.h"
#include "practice/truth.h"
#include "recognition/indicators.h"
#include "state/app.h"
#include "state/settings.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using ui::kIdAutoPlay;
using ui::kIdCollapse;
using ui::kIdPlayHint;
using ui::kIdShowHint;

// A folder of its own for files a test writes; removed afterwards.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("qm-app-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter_++))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name)) << text;
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

int IndexOf(const std::vector<WindowId>& list, WindowId window) {
  return static_cast<int>(std::find(list.begin(), list.end(), window) - list.begin());
}

// True when the picture shows the frame (every non-white frame pixel) with its top-left
// corner at (x, y).
bool ShowsFrame(const Bitmap& picture, const Bitmap& frame, int x, int y) {
  for (int fy = 0; fy < frame.Height(); ++fy) {
    for (int fx = 0; fx < frame.Width(); ++fx) {
      const COLORREF c = frame.GetPixel(fx, fy);
      if (c != 0x00FFFFFF && picture.GetPixel(x + fx, y + fy) != c) return false;
    }
  }
  return true;
}

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, StartUpLaysOutTheWindowAndArmsTheMonitor) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  EXPECT_EQ(dialog.GetClientRect(), (WinRect{0, 0, 227, 328}));
  EXPECT_EQ(dialog.StatusText(kGamesPane), "Games: 0");
  EXPECT_EQ(dialog.StatusText(kWinsPane), "Wins: 0");
  EXPECT_EQ(dialog.StatusText(kStatePane), "");
  EXPECT_EQ(dialog.showHintButton.RectInParent(), (WinRect{16, 237, 120, 269}));
  EXPECT_EQ(dialog.playHintButton.RectInParent(), (WinRect{16, 271, 120, 303}));
  EXPECT_EQ(dialog.autoPlayButton.RectInParent(), (WinRect{120, 237, 224, 269}));
  EXPECT_EQ(dialog.collapseButton.RectInParent(), (WinRect{120, 271, 224, 303}));
  EXPECT_EQ(dialog.display.RectInParent(), (WinRect{11, 11, 217, 188}));
  std::uint32_t period = 0;
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerMonitor, period));
  EXPECT_EQ(period, 500u);
  ASSERT_TRUE(host->Sim().TimerPeriod(dialog.Handle(), kTimerElapsedOn, period));
  EXPECT_EQ(period, 60000u);
  EXPECT_EQ(mainWindowHandle, dialog.Handle());
  EXPECT_EQ(emptyBoardTemplate, std::string(150, '.'));
  EXPECT_TRUE(dialog.lastMoveDone);
  EXPECT_TRUE(dialog.stepIdle);
  EXPECT_FALSE(dialog.elapsedTimeEnabled);
}

TEST_F(MainWindowTest, TheTopmostBandFollowsAlwaysOnTop) {
  for (bool onTop : {true, false}) {
    TempDir dir;
    dir.Write("Quillmere.ini", std::string("[GENERAL]\nAlwaysOnTop:=") + (onTop ? "1" : "0") + "\n");
    AssistantDesktopOptions options;
    options.programPath = dir.File("Quillmere.exe");
    AssistantDesktop& h = Host(options);
    practice::GameOptions game;
    PracticeDesktop& practice = h.AddPracticeGame(game);
    CTrelwickDlg& dialog = h.StartAssistant();
    h.Sim().UserBringToFront(practice.Window());
    const std::vector<WindowId> order = h.Sim().TopLevelWindows();
    EXPECT_EQ(IndexOf(order, dialog.Handle()) < IndexOf(order, practice.Window()), onTop)
        << "alwaysOnTop " << onTop;
    host.reset();
    ResetAll();
  }
}

TEST_F(MainWindowTest, TheStartUpSoundPlaysOnlyWhenAskedAndPresent) {
  struct Case {
    const char* ini;
    bool createFile;
    bool played;
  } cases[] = {
      {"[SOUND]\nPlaySoundOnStart2:=1\n", true, true},
      {"[SOUND]\nPlaySoundOnStart2:=0\n", true, false},
      {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=\n", true, false},
      {"[SOUND]\nPlaySoundOnStart2:=1\n", false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("Quillmere.ini", c.ini);
    if (c.createFile) dir.Write("Quillmere.wav", "RIFF");
    AssistantDesktopOptions options;
    options.programPath = dir.File("Quillmere.exe");
    AssistantDesktop& h = Host(options);
    h.StartAssistant();
    EXPECT_EQ(!h.Ui().PlayedSounds().empty(), c.played) << c.ini;
    if (c.played) {
      EXPECT_EQ(fs::path(h.Ui().PlayedSounds()[0]), fs::path(dir.File("Quillmere.wav")));
    }
    host.reset();
    ResetAll();
  }
}

TEST_F(MainWindowTest, AtEveryDensityTheClientAreaIsTheSkin) {
  // The skin is painted from the client's top edge and the panes are laid out from its bottom
  // edge: only a client area of the skin's size keeps every pane on the skin.
  for (const int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE("dpi " + std::to_string(dpi));
    ResetAll();
    AssistantDesktopOptions options;
    options.dpi = dpi;
    CTrelwickDlg& dialog = Host(options).StartAssistant();
    const WinRect client = dialog.GetClientRect();
    EXPECT_EQ(client, (WinRect{0, 0, 227, 328}));
    for (int pane = 0; pane < 5; ++pane) {
      const WinRect r = dialog.PaneRect(pane);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 227 && r.bottom <= 328) << pane;
    }
    if (dpi > 96) {
      EXPECT_EQ(dialog.display.RectInParent(), (WinRect{8, 11, 228, 191}));
    }
    // The fold keeps the bottom bar's panes on the skin's lower part.
    host->UserClickControl(kIdCollapse);
    EXPECT_EQ(dialog.GetClientRect().Height(), 328 - 232);
    EXPECT_EQ(dialog.PaneRect(0).bottom, 328 - 232 - 2);
    host->UserClickControl(kIdCollapse);
    EXPECT_EQ(dialog.GetClientRect(), client);
    host.reset();
  }
}

TEST_F(MainWindowTest, ButtonLooksFollowTheStateTable) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  struct Row {
    bool collapse;  // press Collapse (toggles the fold) before the look is set
    bool autoPlay;
    bool displayShown, showHint, playHint;
    int autoPlayImage, collapseImage;
  } rows[] = {
      {false, false, true, true, true, 150, 138},
      {false, true, true, false, false, 153, 138},
      {true, true, false, false, false, 153, 141},
      {false, false, false, false, true, 150, 141},
      // Expanding while auto-play runs leaves Show Hint disabled.
      {false, true, false, false, false, 153, 141},
      {true, true, true, false, false, 153, 138},
  };
  for (const Row& r : rows) {
    if (r.collapse) dialog.OnCollapse();
    autoPlayActive = r.autoPlay;
    dialog.SetAutoPlayLook(r.autoPlay);
    host->PumpPending();
    EXPECT_EQ(dialog.display.IsWindowVisible(), r.displayShown);
    EXPECT_EQ(dialog.showHintButton.IsWindowEnabled(), r.showHint);
    EXPECT_EQ(dialog.playHintButton.IsWindowEnabled(), r.playHint);
    EXPECT_EQ(dialog.autoPlayButton.ImageIds()[0], r.autoPlayImage);
    EXPECT_EQ(dialog.collapseButton.ImageIds()[0], r.collapseImage);
  }
}

TEST_F(MainWindowTest, CollapseAndExpandRestoreEveryRectangle) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  const WinRect window = dialog.GetWindowRect();
  ui::Window* controls[] = {&dialog.autoPlayButton, &dialog.showHintButton,
                            &dialog.playHintButton, &dialog.collapseButton};
  std::vector<WinRect> before;
  for (ui::Window* c : controls) before.push_back(c->RectInParent());

  host->UserClickControl(kIdCollapse);
  const WinRect folded = dialog.GetWindowRect();
  EXPECT_EQ(folded.Height(), window.Height() - 232);
  EXPECT_EQ(folded.left, window.left);
  EXPECT_EQ(folded.top, window.top);
  EXPECT_EQ(dialog.collapseButton.GetWindowText(), "Expand");
  EXPECT_EQ(dialog.CollapseOffset(), 232);
  EXPECT_EQ(dialog.autoPlayButton.RectInParent().top, 237 - 232);
  // The bottom bar's panes follow the bottom edge; the stats panes leave the client area.
  const int h = dialog.GetClientRect().Height();
  EXPECT_EQ(dialog.PaneRect(0).top, h - 19);
  EXPECT_EQ(dialog.PaneRect(1).top, h - 19);
  for (int pane : {2, 3, 4}) EXPECT_LT(dialog.PaneRect(pane).bottom, 0) << pane;

  host->UserClickControl(kIdCollapse);
  EXPECT_EQ(dialog.GetWindowRect(), window);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(controls[i]->RectInParent(), before[i]);
  EXPECT_EQ(dialog.collapseButton.GetWindowText(), "Collapse");
  EXPECT_TRUE(dialog.display.IsWindowVisible());
}

TEST_F(MainWindowTest, ButtonsShowHoverAndPressedPictures) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  SimPlatform& sim = host->Sim();
  sim.SetForegroundWindow(dialog.Handle());
  auto& button = dialog.autoPlayButton;
  auto shows = [&](int id) {
    const Bitmap image = LoadResourceBitmap(id);
    Bitmap cut;
    CopyBitmapRect(button.ClientPicture().Pixels(), Rect{0, 0, 89, 27}, cut);
    return cut.SamePixels(image);
  };
  const WinRect rect = button.GetWindowRect();
  const int x = rect.left + 30, y = rect.top + 10;
  EXPECT_TRUE(shows(150));
  sim.UserMoveCursor(x, y);
  host->PumpPending();
  EXPECT_TRUE(button.Hovering());
  EXPECT_EQ(ui::Window::GetCapture(), &button);
  EXPECT_TRUE(shows(151));
  sim.UserPressButton(kVkLButton);
  host->PumpPending();
  EXPECT_TRUE(shows(152));
  // Moving off while pressed keeps the capture until the button is released, and no click.
  sim.UserMoveCursor(rect.left - 60, y);
  host->PumpPending();
  EXPECT_EQ(ui::Window::GetCapture(), &button);
  EXPECT_FALSE(button.Hovering());
  EXPECT_TRUE(shows(150));
  sim.UserReleaseButton(kVkLButton);
  host->PumpPending();
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_FALSE(autoPlayActive);
}

TEST_F(MainWindowTest, DisabledButtonsTakeNoMouseInput) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  SimPlatform& sim = host->Sim();
  sim.SetForegroundWindow(dialog.Handle());
  for (ui::CBitmapBtn* button : {&dialog.showHintButton, &dialog.playHintButton}) {
    button->EnableWindow(false);
    const int disabledId = button->ImageIds()[3];
    const WinRect rect = button->GetWindowRect();
    sim.UserMoveCursor(rect.left + 30, rect.top + 10);
    host->PumpPending();
    EXPECT_FALSE(button->Hovering());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    Bitmap cut;
    CopyBitmapRect(button->ClientPicture().Pixels(), Rect{0, 0, 89, 27}, cut);
    EXPECT_TRUE(cut.SamePixels(LoadResourceBitmap(disabledId)));
    sim.UserPressButton(kVkLButton);
    sim.UserReleaseButton(kVkLButton);
    host->PumpPending();
    EXPECT_FALSE(singleMoveActive);
    sim.UserMoveCursor(rect.left - 60, rect.top - 60);
    host->PumpPending();
  }
}

TEST_F(MainWindowTest, TheHandCursorNeedsTheHelpViewer) {
  for (bool present : {false, true}) {
    TempDir windows;
    if (present) windows.Write("winhlp32.exe", "MZ");
    AssistantDesktop& h = Host();
    h.Ui().SetWindowsDirectory(present ? windows.File("") : "");
    CTrelwickDlg& dialog = h.StartAssistant();
    h.Sim().SetForegroundWindow(dialog.Handle());
    const WinRect rect = dialog.showHintButton.GetWindowRect();
    h.Sim().UserMoveCursor(rect.left + 5, rect.top + 5);
    h.PumpPending();
    EXPECT_EQ(h.Ui().CurrentCursor(), present ? ui::kCursorHand : ui::kCursorArrow);
    host.reset();
    ResetAll();
  }
}

TEST_F(MainWindowTest, StatusTextTakesOnlyItsFivePanes) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  EXPECT_FALSE(dialog.SetStatusText(5, "x", true));
  EXPECT_FALSE(dialog.SetStatusText(-1, "x", true));
  for (int pane = 0; pane < 5; ++pane) EXPECT_NE(dialog.StatusText(pane), "x");
  EXPECT_TRUE(dialog.SetStatusText(3, "Screen: 3:10,20", true));
  EXPECT_EQ(dialog.StatusText(3), "Screen: 3:10,20");
}

TEST_F(MainWindowTest, TheDisplayFramesTheHintAndTheMoves) {
  CTrelwickDlg& dialog = Host().StartAssistant();
  ui::VelkoDisplay& display = dialog.display;
  dialog.KillTimer(kTimerMonitor);
  const Bitmap red = LoadResourceBitmap(189);
  const Bitmap blue = LoadResourceBitmap(206);
  auto picture = [&]() -> const Bitmap& {
    host->PumpPending();
    return display.ClientPicture().Pixels();
  };

  display.SetBoard(FreshBoardState(), {-1, 16, 120, 149, 31, 500});
  EXPECT_EQ(display.MoveCells(), (std::vector<std::int32_t>{16, 31}));

  // Blue frames only in modes 0 and 1; the red ones on the first paint after SetHint.
  for (int mode : {0, 1, 2}) {
    blueHintMode = mode;
    display.SetHint({16, 18, 50, 52});
    const Bitmap& shown = picture();
    EXPECT_TRUE(ShowsFrame(shown, red, 15 - 3, 26 - 3)) << mode;
    EXPECT_TRUE(ShowsFrame(shown, red, 43 - 3, 26 - 3)) << mode;
    EXPECT_EQ(ShowsFrame(shown, blue, 71 - 3, 66 - 3), mode != 2) << mode;
  }
  display.Invalidate();
  EXPECT_FALSE(ShowsFrame(picture(), red, 15 - 3, 26 - 3));

  // A first entry on a flag position frames nothing red for it; one entry sets no hint.
  blueHintMode = 2;
  display.SetHint({130, 31});
  EXPECT_EQ(display.HintA(), ui::kUnsetHint);
  EXPECT_TRUE(ShowsFrame(picture(), red, 15 - 3, 46 - 3));
  blueHintMode = 0;
  display.SetHint({16});
  EXPECT_EQ(display.HintA(), ui::kUnsetHint);
  EXPECT_TRUE(ShowsFrame(picture(), blue, 15 - 3, 26 - 3));

  // The board picture is shrunk into the cell area, each side on its own (the control is
  // 206 pixels wide, so the width shows only up to its edge).
  Bitmap board = Bitmap::Black(301, 121);
  board.FillRect(Rect{0, 0, 300, 120}, 0x0000FF00);
  boardPicture = std::move(board);
  boardPictureRect = Rect{0, 0, 300, 120};
  display.SetBoard(FreshBoardState(), {});
  const Bitmap& drawn = picture();
  EXPECT_EQ(drawn.GetPixel(1, 6), 0x0000FF00u);
  EXPECT_EQ(drawn.GetPixel(205, 126), 0x0000FF00u);
  EXPECT_NE(drawn.GetPixel(100, 127), 0x0000FF00u);
  EXPECT_NE(drawn.GetPixel(0, 60), 0x0000FF00u);

  // While an element covers the board only the skin shows.
  overlayFlag = true;
  display.SetHint({16, 31});
  Bitmap skinPart;
  CopyBitmapRect(LoadResourceBitmap(156), Rect{11, 11, 11 + 205, 11 + 176}, skinPart);
  EXPECT_TRUE(picture().SamePixels(skinPart));
}

TEST_F(MainWindowTest, StatisticsCountEachEndOnceAndOnlyAfterAGameInFront) {
  CTrelwickDlg& dialog = WithLocatedGame();
  dialog.KillTimer(kTimerMonitor);
  BoardState end = FreshBoardState();
  end[121] = 'X';
  BoardState board = FreshBoardState();
  board[0] = board[1] = 'A';

  // An end already showing at start counts nothing: no game was seen being played.
  gameInProgress = false;
  dialog.UpdateStatistics(end);
  EXPECT_EQ(gamesPlayed, 0);
  EXPECT_EQ(dialog.StatusText(kGamesPane), "Games: 0");

  // Boards seen only while another window is in front start no new game.
  host->Sim().SetForegroundWindow(dialog.Handle());
  dialog.UpdateStatistics(board);
  dialog.UpdateStatistics(end);
  EXPECT_EQ(gamesPlayed, 0);

  // A board without tiles, or with something over it, is no game being played.
  PracticeDesktop& practice = *host->Practice();
  host->Sim().UserBringToFront(practice.Window());
  BoardState dialogShown = board;
  dialogShown[120] = 'X';
  dialog.UpdateStatistics(FreshBoardState());
  dialog.UpdateStatistics(dialogShown);
  dialog.UpdateStatistics(end);
  EXPECT_EQ(gamesPlayed, 0);

  // A won game seen in front counts as played and won, with its score, once however often
  // its end is read.
  dialog.UpdateStatistics(board);
  practice.Game().EndGameNow(true, practice.Now());
  host->PumpFor(2000);
  const BoardState shown = dialog.screen.ReadScreenState();
  ASSERT_EQ(shown[121], 'X');
  dialog.UpdateStatistics(shown);
  dialog.UpdateStatistics(shown);
  EXPECT_EQ(gamesPlayed, 1);
  EXPECT_EQ(gamesWon, 1);
  EXPECT_EQ(highScore, practice.Game().Score());
  EXPECT_GT(highScore, 0);
  EXPECT_EQ(dialog.StatusText(kScorePane), "HiScore: " + std::to_string(highScore));
  EXPECT_EQ(dialog.StatusText(kWinsPane), "Wins: 1");
}

// The monitor reading the practice game's real screens step after step: the counts follow
// the game's own record of finished and won games through lobbies, repeated end screens and
// a lost game after a won one.
TEST_F(MainWindowTest, StatisticsMatchThePracticeGamesRecordThroughItsScreens) {
  for (const int lobbyVariant : {0, 5}) {
    SCOPED_TRACE("lobby variant " + std::to_string(lobbyVariant));
    ResetAll();
    AssistantDesktop& h = Host();
    practice::GameOptions options;
    options.seed = 3;
    options.randomEvents = false;
    PracticeDesktop& practice = h.AddPracticeGame(options);
    practice::PracticeGame& game = practice.Game();
    auto clickPage = [&](Point p) { game.Click(p.x, p.y, practice.Now()); };
    auto clickElement = [&](int position) {
      Rect r;
      ASSERT_TRUE(practice::ElementRect(game, position, r)) << "position " << position;
      clickPage({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };
    auto expectRecord = [&](int finished, int won, const char* when) {
      EXPECT_EQ(game.GamesFinished(), finished) << when;
      EXPECT_EQ(game.GamesWon(), won) << when;
      EXPECT_EQ(gamesPlayed, finished) << when;
      EXPECT_EQ(gamesWon, won) << when;
    };

    // A lobby showing when the assistant starts is no end of game.
    game.TriggerEvent(practice::EventKind::kLobby, lobbyVariant, practice.Now());
    h.StartAssistant();
    h.Sim().UserBringToFront(practice.Window());
    h.PumpFor(4000);
    expectRecord(0, 0, "lobby at start");

    // A game left through the home icon shows the lobby again: still nothing has ended.
    clickElement(121);
    h.PumpFor(3000);
    ASSERT_EQ(game.GetScreen(), practice::Screen::kBoard);
    clickPage(game.HomeIconCentre());
    h.PumpFor(4000);
    ASSERT_EQ(game.GetScreen(), practice::Screen::kLobby);
    expectRecord(0, 0, "lobby after leaving a game");

    // A won end read many times counts once.
    clickElement(121);
    h.PumpFor(3000);
    game.EndGameNow(true, practice.Now());
    h.PumpFor(5000);
    expectRecord(1, 1, "won end seen many times");

    // The next game, lost, is no win although the end before it was.
    clickElement(121);
    h.PumpFor(3000);
    ASSERT_EQ(game.GetScreen(), practice::Screen::kBoard);
    game.EndGameNow(false, practice.Now());
    h.PumpFor(5000);
    expectRecord(2, 1, "lost game after a won one");

    // Home from the end screen leads through the lobby to the next game.
    clickPage(game.HomeIconCentre());
    h.PumpFor(4000);
    expectRecord(2, 1, "lobby after an end");
    clickElement(121);
    h.PumpFor(3000);
    game.EndGameNow(true, practice.Now());
    h.PumpFor(3000);
    expectRecord(3, 2, "a won game after the lobby");
    host.reset();
  }
}

}  // namespace
}  // namespace qm

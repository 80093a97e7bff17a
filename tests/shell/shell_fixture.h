// What the shell's tests share: the assistant on the simulated desktop with the headless
// framework, run from a fresh folder per test (so the settings file and the documents folder
// land there), and helpers that find windows, click controls and act while a modal dialog
// waits.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/statistics.h"
#include "app/trelwick_dlg.h"
#include "assistant_state.h"
#include "host/assistant_desktop.h"
#include "support/support_loader.h"

namespace qm::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("qm_shell_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ResetAssistantState();
    ResetStatistics();
    ResetControlLoopMemory();
    SimulateMissingSupportLibrary(false);
    AssistantDesktopOptions options;
    options.programPath = Path("Quillmere.exe");
    options.userSettingsFolder = Path("user");
    host_ = std::make_unique<AssistantDesktop>(options);
    ASSERT_TRUE(host_->Ready()) << "the fonts for the window framework are missing";
    host_->Ui().SetDocumentsDirectory(Path("Documents"));
  }
  void TearDown() override {
    host_.reset();
    SimulateMissingSupportLibrary(false);
    ResetAssistantState();
    ResetStatistics();
    std::filesystem::remove_all(dir_);
  }

  AssistantDesktop& Host() { return *host_; }
  ui::HeadlessUi& Ui() { return host_->Ui(); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string IniPath() const { return Path("Quillmere.ini"); }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // The framework window of the top-level window with that title; nullptr when none is shown.
  ui::Window* FindTopLevel(const std::string& title) {
    for (WindowId window : Host().Sim().TopLevelWindows()) {
      std::string text;
      if (Host().Sim().WindowTitle(window, text) && text == title) {
        return ui::Window::FromHandle(window);
      }
    }
    return nullptr;
  }

  // A user's click at the centre of a window (or at an offset from its top-left corner).
  void Click(const ui::Window& window) {
    const WinRect r = window.GetWindowRect();
    Host().UserClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void ClickAt(const ui::Window& window, WinPoint client) {
    const WinPoint screen = window.ClientToScreen(client);
    Host().UserClick(screen.x, screen.y);
  }

  // The user's drag with the primary button between two screen points.
  void Drag(WinPoint from, WinPoint to) {
    Host().Sim().UserMoveCursor(from.x, from.y);
    Host().Sim().UserPressButton(kVkLButton);
    Host().PumpPending();
    Host().Sim().UserMoveCursor(to.x, to.y);
    Host().PumpPending();
    Host().Sim().UserReleaseButton(kVkLButton);
    Host().PumpPending();
  }

  // The next modal loop runs these steps, one each time it waits for a message, and is then
  // stopped (its DoModal returns -1) if a step did not end it.
  void WhileModal(std::deque<std::function<void()>> steps) {
    auto queue = std::make_shared<std::deque<std::function<void()>>>(std::move(steps));
    Ui().SetKeepRunning([queue] {
      if (queue->empty()) return false;
      const std::function<void()> step = queue->front();
      queue->pop_front();
      step();
      return true;
    });
  }

  // A command as the menu sends it; returns after any dialog it opened has closed.
  void Command(ui::Window& window, int id) {
    window.SendMessage(ui::kWmCommand, static_cast<std::uintptr_t>(id));
    Ui().SetKeepRunning(nullptr);
  }

  std::filesystem::path dir_;
  std::unique_ptr<AssistantDesktop> host_;
};

}  // namespace qm::testing

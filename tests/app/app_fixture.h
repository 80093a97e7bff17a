// The assistant on the simulated desktop with every process-wide value at its start value.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/statistics.h"
#include "app/trelwick_dlg.h"
#include "assistant_state.h"
#include "host/assistant_desktop.h"

namespace qm {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override {
    host.reset();
    ResetAll();
  }
  static void ResetAll() {
    ResetAssistantState();
    ResetStatistics();
    ResetControlLoopMemory();
  }
  AssistantDesktop& Host(const AssistantDesktopOptions& options = {}) {
    host = std::make_unique<AssistantDesktop>(options);
    EXPECT_TRUE(host->Ready());
    return *host;
  }
  // The assistant beside a practice game, after the monitor has found and read it.
  CTrelwickDlg& WithLocatedGame(std::uint32_t seed = 1) {
    AssistantDesktop& h = host ? *host : Host();
    practice::GameOptions options;
    options.seed = seed;
    options.randomEvents = false;
    h.AddPracticeGame(options);
    CTrelwickDlg& dialog = h.StartAssistant();
    h.PumpFor(1600);
    EXPECT_TRUE(dialog.screen.IsLocated());
    return dialog;
  }

  std::unique_ptr<AssistantDesktop> host;
};

}  // namespace qm

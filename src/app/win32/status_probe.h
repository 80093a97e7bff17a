// A test hook of the Windows program: while the main dialog runs, writes its five status
// panes and the settings it runs with to a file once a second, so an end-to-end run can read
// what the assistant shows without reading pixels. Only made when the program is started
// with "--status-file PATH"; otherwise nothing of it exists.
#pragma once

#include <string>

#include "app/trelwick_app.h"
#include "ui/window.h"

namespace qm {

class StatusProbe : public ui::Window {
 public:
  StatusProbe(const CTrelwickApp& app, std::string path) : app_(app), path_(std::move(path)) {}
  // Makes the hidden window and its timer; false when the window cannot be made.
  bool Start();

  // The text written: "paneN=text" for the five panes, "name=value" per setting, then for
  // every shown window of the program "window|title|l,t,r,b|client l,t,r,b" and, per control,
  // "control|window title|id|text|l,t,r,b" (screen rectangles).
  static std::string Describe(const CTrelwickApp& app);

 protected:
  void OnTimer(std::uintptr_t id) override;

 private:
  const CTrelwickApp& app_;
  std::string path_;
};

// The value of "--status-file PATH" on a command line; empty when it is not there.
std::string StatusFileOption(const std::string& commandLine);

}  // namespace qm

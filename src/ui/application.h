// The application object: one per process, its instance initialisation runs the program.
#pragma once

#include "ui/window.h"

namespace qm::ui {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The process's application object; nullptr when none exists.
  static Application* Current();

  // Runs the program: InitInstance, then (when it returns true) nothing more is run, as a
  // dialog-based program ends after its dialog. Returns the exit code.
  int Run();
  // ActiveX hosting is not used by the portable framework: kept so start-up reads in order.
  void EnableControlContainer() {}

  Window* mainWindow = nullptr;  // not owned

 protected:
  // False ends the program (a dialog-based program returns false after its dialog).
  virtual bool InitInstance() = 0;
};

}  // namespace qm::ui

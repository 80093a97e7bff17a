// The one application object of the process.
#include "ui/application.h"

namespace qm::ui {

namespace {
Application* currentApplication = nullptr;
}  // namespace

Application::Application() { currentApplication = this; }

Application::~Application() {
  if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::Current() { return currentApplication; }

int Application::Run() {
  InitInstance();
  mainWindow = nullptr;
  return 0;
}

}  // namespace qm::ui

// The host's main window: runs the UI engine with the application and shows what it draws.
#pragma once

#include <memory>

#include "nuvarel_engine_api.h"
#include "engine_project.h"
#include "win32_window.h"

class MainWindow : public Win32Window {
 public:
  explicit MainWindow(EngineProject project);
  ~MainWindow() override;

 protected:
  LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  // Starts the engine at the client size, registers the plugins, embeds the engine's view and
  // reveals the window once the engine has drawn its first frame.
  bool OnWindowCreated() override;
  // Ends the engine.
  void OnWindowReleased() override;

 private:
  static void RegisterNativePlugins(NuvarelEngine* engine);

  struct ViewControllerDeleter {
    void operator()(NuvarelViewController* controller) const { nuvarel_view_controller_destroy(controller); }
  };

  EngineProject _engineProject;
  // Owns the engine and its view; none before the window is created and after it is released.
  std::unique_ptr<NuvarelViewController, ViewControllerDeleter> _viewController;
};

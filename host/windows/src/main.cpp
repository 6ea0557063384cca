// The entry routine of nuvarel.exe: console, COM, the engine project, the main window and its
// message loop.
#include <objbase.h>
#include <windows.h>

#include "console.h"
#include "engine_project.h"
#include "launch_arguments.h"
#include "main_window.h"

namespace {

// Opens the main window and runs the message loop until it closes: 0 then, 1 when the window
// cannot be opened. The window, and with it the engine, is gone when this returns, while COM is
// still initialised for whatever the engine releases.
int RunMainWindow(const EngineProject& project) {
  MainWindow window(project);
  if (!window.OpenWindow(L"nuvarel", {10, 10}, {1280, 720})) {
    return EXIT_FAILURE;
  }
  window.SetExitOnClose(true);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return EXIT_SUCCESS;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  PrepareConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  // The application's files lie beside the program, wherever it was started from.
  const std::wstring dataFolder = DataFolderBeside(ProgramFilePath());
  int exitCode = EXIT_FAILURE;
  if (!dataFolder.empty()) {
    EngineProject project = MakeEngineProject(dataFolder);
    project.entryArguments = CollectLaunchArguments();
    exitCode = RunMainWindow(project);
  }

  CoUninitialize();
  return exitCode;
}

/*
 * Runs the engine inside the native window. When the window is created, the stored project is laid
 * out as the engine's C description, the view controller is created from it, and a frame is
 * requested whose callback reveals the window. From then on the controller sees top-level messages
 * before the base class does, until release or destruction resets it.
 */
#include "main_window.h"

#include <vector>

namespace {

// One plugin library: the registrar name it asks the engine for and its registration function.
struct NativePlugin {
  const char* registrarName;
  void (*registerWith)(NuvarelPluginRegistrar*);
};

// Printing, share, URL launcher: the order in which they register.
constexpr NativePlugin kNativePlugins[] = {
    {"nuvarel.printing", nuvarel_printing_plugin_register},
    {"nuvarel.share", nuvarel_share_plugin_register},
    {"nuvarel.url_launcher", nuvarel_url_launcher_plugin_register},
};

// The engine's callback carries only a void pointer; it is the MainWindow that OnWindowCreated
// passes beside this function.
void RevealOnFirstFrame(void* window) {
  static_cast<MainWindow*>(window)->RevealWindow();
}

}  // namespace

MainWindow::MainWindow(EngineProject project) : _engineProject(std::move(project)) {}

// Ends the engine here, because the base destructor's ReleaseWindow runs Win32Window's own empty
// OnWindowReleased and not the override below.
MainWindow::~MainWindow() {
  _viewController.reset();
}

void MainWindow::RegisterNativePlugins(NuvarelEngine* engine) {
  for (const NativePlugin& plugin : kNativePlugins) {
    plugin.registerWith(nuvarel_engine_plugin_registrar(engine, plugin.registrarName));
  }
}

bool MainWindow::OnWindowCreated() {
  if (!Win32Window::OnWindowCreated()) {
    return false;
  }

  // Holds pointers into the strings of _engineProject, so neither may change before the create
  // call returns.
  std::vector<const char*> arguments;
  for (const std::string& argument : _engineProject.entryArguments) {
    arguments.push_back(argument.c_str());
  }
  NuvarelEngineProjectDesc project{};
  project.assets_path = _engineProject.assetsPath.c_str();
  project.unicode_data_path = _engineProject.unicodeDataPath.c_str();
  project.app_library_path = _engineProject.appLibraryPath.c_str();
  project.entry_point_name = _engineProject.entryPointName.c_str();
  project.entry_argument_count = static_cast<int>(arguments.size());
  project.entry_arguments = arguments.data();
  project.options[0] = _engineProject.options[0];
  project.options[1] = _engineProject.options[1];

  const RECT bounds = ClientBounds();
  _viewController.reset(
      nuvarel_view_controller_create(bounds.right - bounds.left, bounds.bottom - bounds.top, &project));

  NuvarelEngine* engine = _viewController ? nuvarel_view_controller_engine(_viewController.get()) : nullptr;
  NuvarelView* view = _viewController ? nuvarel_view_controller_view(_viewController.get()) : nullptr;
  if (engine == nullptr || view == nullptr) {
    return false;
  }
  RegisterNativePlugins(engine);
  EmbedContent(nuvarel_view_native_window(view));
  // Set before the redraw is forced: a frame drawn without the callback would leave the window
  // hidden.
  nuvarel_engine_set_next_frame_callback(engine, RevealOnFirstFrame, this);
  nuvarel_view_controller_force_redraw(_viewController.get());
  return true;
}

void MainWindow::OnWindowReleased() {
  // reset() lets go of the controller before destroying it, so nothing reaches it while it ends.
  _viewController.reset();
}

LRESULT MainWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A message the engine claims ends here with the engine's result. While the window is being
  // created, and after release, the controller is null and everything goes to the base class.
  if (_viewController) {
    LRESULT result = 0;
    if (nuvarel_view_controller_handle_top_level_message(_viewController.get(), window, message, wparam, lparam,
                                                         &result)) {
      return result;
    }
  }
  if (message == WM_FONTCHANGE && _viewController) {
    nuvarel_engine_reload_system_fonts(nuvarel_view_controller_engine(_viewController.get()));
  }
  return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}

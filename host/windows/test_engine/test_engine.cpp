// The test engine: a stand-in engine library for the host's tests. Its view is a plain child
// window; it draws a frame when asked to redraw, runs the next-frame callback after that frame,
// and writes every call with its arguments to the log (test_engine_log.h).
//
// Environment:
//   NUVAREL_TEST_ENGINE_DPI   the DPI it reports for every monitor (96 when unset)
//   NUVAREL_TEST_ENGINE_MODE  "fail_create": creation fails; "no_engine" / "no_view": the
//                             controller offers no engine / no view; "never_draw": no frame is
//                             ever drawn; "hold_first_frame": the first frame waits for the
//                             draw message (below)
//
// The controller claims one top-level message, kTestEngineDrawMessage: it draws a frame and the
// window procedure returns kTestEngineDrawResult.
#define NUVAREL_ENGINE_EXPORT __declspec(dllexport)
#include "test_engine.h"

#include <map>
#include <memory>
#include <string>

#include "nuvarel_engine_api.h"
#include "test_engine_log.h"
#include "test_registrar.h"

namespace {

// Posted to the view window instead of drawing at once, so a frame comes out of the message loop
// after the requesting call has returned.
constexpr UINT kDrawFrameMessage = WM_APP + 1;
constexpr wchar_t kViewClassName[] = L"NUVAREL_TEST_ENGINE_VIEW";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[256];
  // On success the length leaves out the terminator; for a value that does not fit it is the size
  // needed, above 255. Unset, empty and overlong variables thus all read as an empty text.
  const DWORD length = GetEnvironmentVariableW(name, value, 256);
  return length > 0 && length < 256 ? std::wstring(value, length) : std::wstring();
}

bool ModeIs(const wchar_t* mode) {
  return Environment(L"NUVAREL_TEST_ENGINE_MODE") == mode;
}

}  // namespace

// The engine's state, held inside the controller. The view window's user data points at it, so it
// must stay in place for as long as that window lives.
struct NuvarelEngine {
  NuvarelFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
  int frames = 0;
  bool neverDraw = false;
  bool holdFirstFrame = false;
  std::map<std::string, std::unique_ptr<NuvarelPluginRegistrar>> registrars;
};

struct NuvarelView {
  HWND window = nullptr;
};

// Engine and view are members, so the pointers given to the host end with the controller. The two
// flags only withhold them: in the "no_view" mode the view window still exists and is destroyed
// with the controller.
struct NuvarelViewController {
  NuvarelEngine engine;
  NuvarelView view;
  bool offersEngine = true;
  bool offersView = true;
};

namespace {

void DrawFrame(NuvarelEngine& engine, HWND view) {
  HDC context = GetDC(view);
  RECT bounds{};
  GetClientRect(view, &bounds);
  HBRUSH brush = CreateSolidBrush(RGB(0x1b, 0x4d, 0x3e));
  FillRect(context, &bounds, brush);
  DeleteObject(brush);
  ReleaseDC(view, context);

  ++engine.frames;
  TestEngineLog("frame " + std::to_string(engine.frames));
  // Runs once per setting: callback and data are taken out and cleared before the call, so a
  // callback that sets another one keeps it for the next frame.
  if (NuvarelFrameCallback callback = engine.nextFrame) {
    void* data = engine.nextFrameData;
    engine.nextFrame = nullptr;
    engine.nextFrameData = nullptr;
    TestEngineLog("next_frame_callback");
    callback(data);
  }
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until nuvarel_view_controller_create has stored it, so messages during the window's
  // creation meet no engine.
  auto* engine = reinterpret_cast<NuvarelEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kDrawFrameMessage:
      if (engine != nullptr) {
        DrawFrame(*engine, window);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      // Paints the same colour as a frame but neither counts one nor runs the callback, so a
      // system repaint does not show in the log.
      HBRUSH brush = CreateSolidBrush(RGB(0x1b, 0x4d, 0x3e));
      FillRect(context, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void RegisterViewClass() {
  // Becomes true only when registration succeeds, so a failed attempt is repeated at the next
  // creation.
  static bool registered = false;
  if (registered) {
    return;
  }
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = ViewProcedure;
  // The library's module and not the program's; the view is created with the same one, since a
  // class is looked up by its name and module together.
  viewClass.hInstance = GetModuleHandleW(L"nuvarel_engine.dll");
  viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  viewClass.lpszClassName = kViewClassName;
  registered = RegisterClassW(&viewClass) != 0;
}

void RequestFrame(NuvarelViewController& controller) {
  // Forced redraws and the draw message both come through here, so "never_draw" silences both.
  if (!controller.engine.neverDraw && controller.view.window != nullptr) {
    PostMessageW(controller.view.window, kDrawFrameMessage, 0, 0);
  }
}

}  // namespace

extern "C" {

NuvarelViewController* nuvarel_view_controller_create(int width, int height, const NuvarelEngineProjectDesc* project) {
  TestEngineLog("create " + std::to_string(width) + "x" + std::to_string(height));
  TestEngineLog("assets " + TestEngineUtf8(project->assets_path));
  TestEngineLog("unicode_data " + TestEngineUtf8(project->unicode_data_path));
  TestEngineLog("app_library " + TestEngineUtf8(project->app_library_path));
  TestEngineLog("entry_point [" + std::string(project->entry_point_name) + "]");
  for (int i = 0; i < project->entry_argument_count; ++i) {
    TestEngineLog("argument [" + std::string(project->entry_arguments[i]) + "]");
  }
  TestEngineLog("options " + std::to_string(project->options[0]) + " " + std::to_string(project->options[1]));
  // Tested after the logging, so a creation that fails on purpose still leaves its arguments in
  // the log.
  if (ModeIs(L"fail_create")) {
    TestEngineLog("create failed");
    return nullptr;
  }

  // Deletes the controller if the view window cannot be created; on success release() hands it to
  // the caller, who ends it with nuvarel_view_controller_destroy.
  auto controller = std::make_unique<NuvarelViewController>();
  controller->offersEngine = !ModeIs(L"no_engine");
  controller->offersView = !ModeIs(L"no_view");
  controller->engine.neverDraw = ModeIs(L"never_draw");
  controller->engine.holdFirstFrame = ModeIs(L"hold_first_frame");
  RegisterViewClass();
  // A child window needs a parent and the host's window is not known here, so the view starts
  // under HWND_MESSAGE until the host reparents it.
  controller->view.window = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                            HWND_MESSAGE, nullptr, GetModuleHandleW(L"nuvarel_engine.dll"), nullptr);
  if (controller->view.window == nullptr) {
    TestEngineLog("create failed: no view window");
    return nullptr;
  }
  SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controller->engine));
  return controller.release();
}

void nuvarel_view_controller_destroy(NuvarelViewController* controller) {
  TestEngineLog("destroy");
  // The window goes first, while the engine its user data points to still exists.
  if (controller->view.window != nullptr) {
    DestroyWindow(controller->view.window);
  }
  delete controller;
}

NuvarelEngine* nuvarel_view_controller_engine(NuvarelViewController* controller) {
  return controller->offersEngine ? &controller->engine : nullptr;
}

NuvarelView* nuvarel_view_controller_view(NuvarelViewController* controller) {
  return controller->offersView ? &controller->view : nullptr;
}

BOOL nuvarel_view_controller_handle_top_level_message(NuvarelViewController* controller, HWND, UINT message,
                                                       WPARAM, LPARAM, LRESULT* result) {
  if (message != kTestEngineDrawMessage) {
    return FALSE;
  }
  TestEngineLog("draw_message");
  // Lifts the hold for good: in the "hold_first_frame" mode a forced redraw draws nothing before
  // this message and draws as usual after it.
  controller->engine.holdFirstFrame = false;
  RequestFrame(*controller);
  *result = kTestEngineDrawResult;
  return TRUE;
}

void nuvarel_view_controller_force_redraw(NuvarelViewController* controller) {
  TestEngineLog("force_redraw");
  if (!controller->engine.holdFirstFrame) {
    RequestFrame(*controller);
  }
}

HWND nuvarel_view_native_window(NuvarelView* view) {
  return view->window;
}

void nuvarel_engine_set_next_frame_callback(NuvarelEngine* engine, NuvarelFrameCallback callback, void* userData) {
  TestEngineLog("set_next_frame_callback");
  engine->nextFrame = callback;
  engine->nextFrameData = userData;
}

void nuvarel_engine_reload_system_fonts(NuvarelEngine*) {
  TestEngineLog("reload_system_fonts");
}

NuvarelPluginRegistrar* nuvarel_engine_plugin_registrar(NuvarelEngine* engine, const char* pluginName) {
  TestEngineLog(std::string("plugin_registrar ") + pluginName);
  // A new name gets an empty entry that is filled below; a repeated name gets its first registrar
  // back.
  auto& registrar = engine->registrars[pluginName];
  if (!registrar) {
    registrar = std::make_unique<NuvarelPluginRegistrar>();
    // Cuts the name to 63 characters, leaving room for the terminator in the 64-byte array.
    lstrcpynA(registrar->name, pluginName, sizeof(registrar->name));
  }
  return registrar.get();
}

UINT nuvarel_engine_monitor_dpi(HMONITOR) {
  // Read anew at each call, so the DPI can change between windows: "144" reports 144, which the
  // host turns into a scale of 1.5.
  const std::wstring dpi = Environment(L"NUVAREL_TEST_ENGINE_DPI");
  const UINT value = dpi.empty() ? 96 : static_cast<UINT>(_wtoi(dpi.c_str()));
  TestEngineLog("monitor_dpi " + std::to_string(value));
  return value;
}

void nuvarel_engine_resync_output_streams(void) {
  TestEngineLog("resync_output_streams");
}

}  // extern "C"

/*
 * Opens native windows, routes their messages to objects and ends them. OpenWindow hands the
 * object to CreateWindowExW; RouteWindowMessage stores that pointer in the window's user data and
 * passes later messages to HandleWindowMessage. An ending starts either with the object, which
 * destroys its window, or with the window's own WM_DESTROY, and both go through ReleaseWindow. The
 * class registration and the count of live objects are shared by all windows.
 */
#include "win32_window.h"

#include "nuvarel_engine_api.h"
#include "system_theme.h"

namespace {

constexpr int kIconResource = 101;

// Non-client areas follow the monitor's DPI where the system offers it (Windows 10 1607 and
// later); elsewhere they are simply not scaled.
void EnableNonClientScaling(HWND window) {
  // Looked up at run time, because a direct link to the function would keep the program from
  // starting where User32 lacks it.
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (user32 == nullptr) {
    return;
  }
  using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable != nullptr) {
    enable(window);
  }
  FreeLibrary(user32);
}

}  // namespace

int ScaleToDpi(int value, double scale) {
  return static_cast<int>(value * scale);
}

double ScaleForDpi(unsigned dpi) {
  // The divisor is a double, so 120 DPI gives 1.25 and not 1. At 144 DPI the scale is 1.5 and a
  // width of 1280 becomes 1920.
  return dpi / 96.0;
}

WindowClassRegistry& WindowClassRegistry::Instance() {
  static WindowClassRegistry registry;
  return registry;
}

const wchar_t* WindowClassRegistry::ClassName(WNDPROC procedure) {
  // The procedure of the registering call stays in force; later calls ignore theirs until
  // Unregister succeeds.
  if (!_registered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    if (RegisterClassW(&windowClass) == 0) {
      return nullptr;
    }
    _registered = true;
  }
  return kWindowClassName;
}

void WindowClassRegistry::Unregister() {
  if (UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr))) {
    _registered = false;
  }
}

Win32Window::Win32Window() {
  ++liveWindowCount;
}

Win32Window::~Win32Window() {
  // Counted down first, so that ReleaseWindow sees zero for the last object and unregisters the
  // class.
  --liveWindowCount;
  ReleaseWindow();
}

bool Win32Window::OpenWindow(const std::wstring& title, const Point& origin, const Size& size) {
  ReleaseWindow();

  const wchar_t* className = WindowClassRegistry::Instance().ClassName(RouteWindowMessage);
  if (className == nullptr) {
    return false;
  }

  const POINT target{origin.x, origin.y};
  HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  const double scale = ScaleForDpi(nuvarel_engine_monitor_dpi(monitor));

  // The window procedure already runs during this call and sets _windowHandle from the last
  // argument. Without WS_VISIBLE the window stays hidden until RevealWindow.
  HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, ScaleToDpi(origin.x, scale),
                                ScaleToDpi(origin.y, scale), ScaleToDpi(size.width, scale),
                                ScaleToDpi(size.height, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    return false;
  }
  ApplySystemTheme(window);
  return OnWindowCreated();
}

void Win32Window::ReleaseWindow() {
  OnWindowReleased();
  if (_windowHandle != nullptr) {
    HWND window = _windowHandle;
    // Cleared before the call, since DestroyWindow sends WM_DESTROY, whose handler runs
    // ReleaseWindow again; the nested run finds no handle to destroy. OnWindowReleased must
    // therefore bear running more than once.
    _windowHandle = nullptr;
    DestroyWindow(window);
  }
  if (liveWindowCount == 0) {
    WindowClassRegistry::Instance().Unregister();
  }
}

bool Win32Window::RevealWindow() {
  return ShowWindow(_windowHandle, SW_SHOWNORMAL) != FALSE;
}

RECT Win32Window::ClientBounds() const {
  RECT bounds{};
  GetClientRect(_windowHandle, &bounds);
  return bounds;
}

void Win32Window::ApplySystemTheme(HWND window) {
  FollowSystemTheme(window);
}

void Win32Window::EmbedContent(HWND child) {
  _contentHandle = child;
  SetParent(child, _windowHandle);
  const RECT bounds = ClientBounds();
  MoveWindow(child, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
  SetFocus(child);
}

LRESULT CALLBACK Win32Window::RouteWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    EnableNonClientScaling(window);
    self->_windowHandle = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    // The last message of the window: nothing may reach the object through it afterwards.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
  // self was read before the pointer was cleared, so WM_NCDESTROY still reaches the object.
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find null and get the default
  // handling.
  if (self != nullptr) {
    return self->HandleWindowMessage(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // The system is already destroying the window, so the handle is dropped to keep
      // ReleaseWindow from destroying it a second time.
      _windowHandle = nullptr;
      ReleaseWindow();
      if (_exitOnClose) {
        PostQuitMessage(0);
      }
      return 0;

    case WM_DPICHANGED: {
      // The system's rectangle is already sized for the new DPI; the change of size brings
      // WM_SIZE, which refits the content.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE:
      if (_contentHandle != nullptr) {
        const RECT bounds = ClientBounds();
        MoveWindow(_contentHandle, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                   TRUE);
      }
      return 0;

    case WM_ACTIVATE:
      if (_contentHandle != nullptr) {
        SetFocus(_contentHandle);
      }
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplySystemTheme(_windowHandle);
      return 0;
  }
  // The window itself rather than the handle kept: the handle is already gone while the last
  // messages of a destroyed window arrive.
  return DefWindowProcW(window, message, wparam, lparam);
}

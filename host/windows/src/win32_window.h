// A top-level native window that registers its class once per process, opens at a DPI-scaled
// rectangle, follows the system's light or dark theme in its title bar, routes its messages to
// overridable hooks and embeds one child window as its content.
#pragma once

#include <string>
#include <windows.h>

// The window class of every host window.
inline constexpr wchar_t kWindowClassName[] = L"NUVAREL_HOST_WINDOW";

// value × scale, truncated toward zero.
int ScaleToDpi(int value, double scale);

// The scale of a monitor of the given DPI against the 96 DPI of logical pixels.
double ScaleForDpi(unsigned dpi);

// Holds whether the window class is registered; created when first asked for.
class WindowClassRegistry {
 public:
  static WindowClassRegistry& Instance();
  // The class name, registering the class with the window procedure first when it is not
  // registered. Null when the class cannot be registered.
  const wchar_t* ClassName(WNDPROC procedure);
  // Unregisters the class. The flag is cleared only when the system let go of the class, which it
  // does not while a window of the class still exists.
  void Unregister();
  bool IsRegistered() const { return _registered; }

 private:
  WindowClassRegistry() = default;
  bool _registered = false;
};

class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the native window, hidden, at origin and size in logical pixels scaled by the DPI of
  // the monitor nearest to the origin. False when the window or its content cannot be created.
  bool OpenWindow(const std::wstring& title, const Point& origin, const Size& size);

  // Runs OnWindowReleased, destroys the native window, and unregisters the class when no window
  // object is left.
  void ReleaseWindow();

  // Post the quit message when the window is destroyed.
  void SetExitOnClose(bool exitOnClose) { _exitOnClose = exitOnClose; }

  // Shows the window in its normal state; the system's answer.
  bool RevealWindow();

  RECT ClientBounds() const;
  HWND WindowHandle() const { return _windowHandle; }
  HWND ContentHandle() const { return _contentHandle; }

  // The number of Win32Window objects in existence.
  static int LiveWindowCount() { return liveWindowCount; }

  // Sets the window's title bar to the user's app theme; leaves it alone when the theme cannot
  // be read.
  static void ApplySystemTheme(HWND window);

 protected:
  virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool OnWindowCreated() { return true; }
  virtual void OnWindowReleased() {}

  // Makes child the content: parented to this window, filling its client area, focused.
  void EmbedContent(HWND child);

 private:
  static LRESULT CALLBACK RouteWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  static inline int liveWindowCount = 0;

  bool _exitOnClose = false;
  HWND _windowHandle = nullptr;
  HWND _contentHandle = nullptr;
};

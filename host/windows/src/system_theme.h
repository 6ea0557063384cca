// Following the user's light or dark app theme in a window's title bar.
#pragma once

#include <functional>
#include <optional>
#include <windows.h>

// The desktop window manager's immersive-dark-mode window attribute.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The two system calls behind the theme, replaceable so that a test can observe them.
struct ThemeSystem {
  // The current user's 32-bit "AppsUseLightTheme" value; none when it cannot be read.
  std::function<std::optional<DWORD>()> readAppsUseLightTheme;
  // Sets a BOOL window attribute of the desktop window manager.
  std::function<void(HWND window, DWORD attribute, BOOL value)> setWindowAttribute;
};

// The real registry read and desktop window manager call.
ThemeSystem RealThemeSystem();

// The seam in use (the real one unless a test replaced it).
ThemeSystem& CurrentThemeSystem();

// Whether the title bar is dark for an "AppsUseLightTheme" value: dark for 0, light otherwise,
// none (leave the window alone) when the value is missing.
std::optional<BOOL> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme);

// Reads the theme and sets the window's title bar to match, through the seam.
void FollowSystemTheme(HWND window);

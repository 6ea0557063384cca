/*
 * Reads the user's app theme from the registry and turns it into a title bar attribute. Both
 * system calls go through one process-wide ThemeSystem, which can be replaced through the
 * reference CurrentThemeSystem returns. FollowSystemTheme reads, decides and then sets, and sets
 * nothing when there is no value.
 */
#include "system_theme.h"

#include <dwmapi.h>

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

std::optional<DWORD> ReadAppsUseLightThemeFromRegistry() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  // The type filter makes a value of another type fail just as a missing one does.
  if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

void SetDwmWindowAttribute(HWND window, DWORD attribute, BOOL value) {
  DwmSetWindowAttribute(window, attribute, &value, sizeof(value));
}

}  // namespace

ThemeSystem RealThemeSystem() {
  return {ReadAppsUseLightThemeFromRegistry, SetDwmWindowAttribute};
}

ThemeSystem& CurrentThemeSystem() {
  static ThemeSystem system = RealThemeSystem();
  return system;
}

std::optional<BOOL> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme) {
  if (!appsUseLightTheme) {
    return std::nullopt;
  }
  return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

void FollowSystemTheme(HWND window) {
  ThemeSystem& system = CurrentThemeSystem();
  if (const std::optional<BOOL> dark = DarkTitleBarFor(system.readAppsUseLightTheme())) {
    system.setWindowAttribute(window, kImmersiveDarkModeAttribute, *dark);
  }
}

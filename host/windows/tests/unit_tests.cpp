// The host's pure functions: argument splitting, UTF-8 conversion, the console decision, DPI
// scaling, the theme decision and the data folder.
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include "console.h"
#include "engine_project.h"
#include "launch_arguments.h"
#include "system_theme.h"
#include "test_harness.h"
#include "win32_window.h"

HOST_TEST(launch_arguments_split_as_the_system_splits_without_the_program_name) {
  struct Case {
    const wchar_t* commandLine;
    std::vector<std::string> arguments;
  };
  // The first token is dropped as the program name, also when it is quoted and holds a space. An
  // empty pair of quotes counts as an argument, so {""} and {} are different results.
  const Case cases[] = {
      {L"nuvarel.exe \"a b\" c", {"a b", "c"}},
      {L"nuvarel.exe \"\"", {""}},
      {L"nuvarel.exe", {}},
      {L"\"C:\\Program Files\\Nuvarel\\nuvarel.exe\" --x=1", {"--x=1"}},
      {L"nuvarel.exe \x0628\x0627\x0628 c", {"\xD8\xA8\xD8\xA7\xD8\xA8", "c"}},
      // An argument that is not valid UTF-16 becomes "" and the others keep their places.
      {L"nuvarel.exe a \xD800 b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    CHECK_EQ(SplitLaunchArguments(c.commandLine), c.arguments);
  }
}

HOST_TEST(wide_to_utf8_rejects_invalid_utf16_and_converts_the_rest) {
  struct Case {
    const wchar_t* text;
    std::string utf8;
  };
  // One unpaired surrogate rejects the whole text: "ab" followed by DC00 gives "", not "ab". A
  // proper pair is joined first: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600,
  // which takes four bytes in UTF-8. Null is accepted and treated like empty text.
  const Case cases[] = {
      {L"\xD800", ""},
      {nullptr, ""},
      {L"", ""},
      {L"\x0628", "\xD8\xA8"},
      {L"ab\xDC00", ""},
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {L"nuvarel 1.1", "nuvarel 1.1"},
  };
  for (const Case& c : cases) {
    CHECK_EQ(WideToUtf8(c.text), c.utf8);
  }
}

HOST_TEST(a_console_is_made_only_under_a_debugger_without_a_parent_console) {
  // The four calls cover every combination. A parent console, the first argument, rules out a new
  // one even when a debugger, the second argument, is present.
  CHECK_EQ(ShouldCreateConsole(true, false), false);
  CHECK_EQ(ShouldCreateConsole(true, true), false);
  CHECK_EQ(ShouldCreateConsole(false, false), false);
  CHECK_EQ(ShouldCreateConsole(false, true), true);
}

HOST_TEST(logical_pixels_scale_by_monitor_dpi_truncated) {
  struct Case {
    unsigned dpi;
    int x, y, width, height;
  };
  // The scale is the DPI divided by 96. At 120 the origin is 10 * 1.25 = 12.5, cut to 12, which
  // rounding to even would give too; only the row for 168, with 17.5 cut to 17, tells truncation
  // from that.
  const Case cases[] = {
      {96, 10, 10, 1280, 720},
      {120, 12, 12, 1600, 900},
      {144, 15, 15, 1920, 1080},
      {168, 17, 17, 2240, 1260},  // 17.5 truncated toward zero
  };
  for (const Case& c : cases) {
    const double scale = ScaleForDpi(c.dpi);
    CHECK_EQ(ScaleToDpi(10, scale), c.x);
    CHECK_EQ(ScaleToDpi(10, scale), c.y);
    CHECK_EQ(ScaleToDpi(1280, scale), c.width);
    CHECK_EQ(ScaleToDpi(720, scale), c.height);
  }
}

HOST_TEST(the_title_bar_is_dark_only_when_apps_use_no_light_theme) {
  // The registry value speaks of the light theme and the result of the dark title bar, so the two
  // are opposite. A missing value gives no decision at all, which is different from FALSE.
  CHECK(DarkTitleBarFor(DWORD{0}) == std::optional<BOOL>(TRUE));
  CHECK(DarkTitleBarFor(DWORD{1}) == std::optional<BOOL>(FALSE));
  CHECK(!DarkTitleBarFor(std::nullopt).has_value());
}

HOST_TEST(the_theme_value_is_read_from_the_current_users_registry) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  HKEY personalize = nullptr;
  // Opens the key or creates it, so the case also runs for a user who has no such key yet.
  REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &personalize, nullptr) ==
          ERROR_SUCCESS);
  const ThemeSystem real = RealThemeSystem();
  // The same ThemeSystem is asked after each write, so a value remembered from the first read
  // would fail on the second round.
  for (DWORD value : {DWORD{0}, DWORD{1}}) {
    RegSetValueExW(personalize, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
    CHECK(real.readAppsUseLightTheme() == std::optional<DWORD>(value));
  }
  RegDeleteValueW(personalize, L"AppsUseLightTheme");
  // With the value deleted the reader has to report nothing, not 0, because 0 would turn the title
  // bar dark.
  CHECK(!real.readAppsUseLightTheme().has_value());
  RegCloseKey(personalize);
}

HOST_TEST(the_data_folder_lies_beside_the_program_file) {
  struct Case {
    const wchar_t* programFile;
    const wchar_t* dataFolder;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Nuvarel\\nuvarel.exe", L"C:\\Program Files\\Nuvarel\\data"},
      {L"\\\\?\\C:\\a\\b\\nuvarel.exe", L"\\\\?\\C:\\a\\b\\data"},
      {L"Z:\\nuvarel.exe", L"Z:\\data"},
      {L"nuvarel.exe", L""},
      {L"", L""},
  };
  for (const Case& c : cases) {
    CHECK_EQ(DataFolderBeside(c.programFile), std::wstring(c.dataFolder));
  }

  // These are the same three names that the program's run reports in the engine log, here checked
  // without starting anything.
  const EngineProject project = MakeEngineProject(L"C:\\N\\data");
  CHECK_EQ(project.assetsPath, std::wstring(L"C:\\N\\data\\app_assets"));
  CHECK_EQ(project.unicodeDataPath, std::wstring(L"C:\\N\\data\\icudtl.dat"));
  CHECK_EQ(project.appLibraryPath, std::wstring(L"C:\\N\\data\\app.so"));
  CHECK_EQ(project.entryPointName, std::string());
  CHECK(project.entryArguments.empty());
  CHECK(project.options[0] == 0 && project.options[1] == 0);

  // The running program's own path, absolute whatever the current directory.
  const std::wstring self = ProgramFilePath();
  // The length is tested first so that the two index reads stay in range. Together they ask for a
  // drive letter path, which a bare name or a relative path would fail.
  CHECK(self.size() > 3 && self[1] == L':' && self[2] == L'\\');
  // Ties the case to the test program's file name; renaming the program means changing this line.
  CHECK(self.ends_with(L"\\host_tests.exe"));
}

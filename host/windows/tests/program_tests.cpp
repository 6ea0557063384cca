// nuvarel.exe as a user starts it: started with CreateProcessW against the test engine, its window
// found by class and title, looked at, sent messages, closed; and the program file itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include "launch_arguments.h"
#include "test_engine.h"
#include "test_harness.h"
#include "test_support.h"
#include "win32_window.h"

namespace {

// Both nuvarel.exe and the test program must lie in one folder, since the path is built from the
// test program's own location.
std::wstring ProgramPath() {
  return TestProgramFolder() + L"\\nuvarel.exe";
}

// One run of nuvarel.exe; a program still running when the case ends is ended.
class ProgramRun {
 public:
  // Arguments are appended as given, so a caller does its own quoting; empty arguments leave just
  // the quoted program path. Nothing throws on failure, so a case must check Started() before it
  // uses the other methods.
  ProgramRun(const std::wstring& arguments, const std::wstring& currentFolder) {
    // The path is quoted because a folder name with a space would otherwise split it and shift the
    // arguments. The string is a local copy because CreateProcessW may write into the command line
    // buffer.
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The null environment pointer lets the program inherit this process's variables, which is how
    // the settings made by PrepareTestEngine reach it; they have to be set before this call. An
    // empty currentFolder becomes null, which means the test program's own current directory.
    _started = CreateProcessW(ProgramPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &_process) != FALSE;
  }
  // Runs on an early return from REQUIRE too, so a failed case leaves no program behind.
  // TerminateProcess only starts the ending; the wait of up to 5 seconds gives the program time to
  // let go of its log and window before the next case begins.
  ~ProgramRun() {
    if (!_started) {
      return;
    }
    if (WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(_process.hProcess, 99);
      WaitForSingleObject(_process.hProcess, 5000);
    }
    CloseHandle(_process.hThread);
    CloseHandle(_process.hProcess);
  }

  bool Started() const { return _started; }
  // A process handle is signaled once the process has ended, so a wait of zero milliseconds is a
  // poll: a timeout means it still runs.
  bool Running() const { return WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT; }

  // The program's top-level window of the host class titled "nuvarel", visible or not.
  HWND MainWindow() const {
    // The callback below has no captures, because it must convert to a plain function pointer; the
    // process id goes in and the window comes out through this struct, passed as the LPARAM.
    struct Search {
      DWORD processId;
      HWND found;
    } search{_process.dwProcessId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
          auto* search = reinterpret_cast<Search*>(parameter);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t className[64] = {};
          wchar_t title[64] = {};
          // Both texts are cut to 63 characters, which is enough because a longer one could not
          // equal the expected text. For a window of another process GetWindowTextW reads the
          // caption kept by the system and sends no message, so a hung program does not block the
          // search.
          GetClassNameW(window, className, 64);
          GetWindowTextW(window, title, 64);
          // The process id is compared as well, since another running copy of the program could
          // own a window with the same class and title.
          if (owner == search->processId && std::wstring(className) == kWindowClassName &&
              std::wstring(title) == L"nuvarel") {
            // Returning FALSE stops the enumeration, so the first match wins; with no match, found
            // stays null.
            search->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The wait also stops when the program has ended, so a failed start doesn't use up the whole
  // deadline. Null means the program ended or the time ran out before a window appeared.
  HWND WaitForMainWindow() const {
    HWND window = nullptr;
    WaitUntil([&] { return (window = MainWindow()) != nullptr || !Running(); });
    return window;
  }

  // The exit code once the program ended; none when it still runs at the deadline.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs = 10000) const {
    // An empty result never equals an optional holding a code, so a comparison such as
    // WaitForExit() == 0 fails for a program that hangs.
    if (WaitForSingleObject(_process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
      return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(_process.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION _process{};
  bool _started = false;
};

// Reads the whole log again on each poll and compares complete lines, so "destroy" would not match
// a longer line that contains it.
bool WaitForLine(const std::wstring& log, const std::string& line) {
  return WaitUntil([&] { return LineIndex(LogLines(log), line) >= 0; });
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

std::string Utf8(const std::wstring& text) {
  return WideToUtf8(text.c_str());
}

}  // namespace

HOST_TEST(the_program_opens_hidden_registers_plugins_and_shows_after_the_first_frame) {
  // Started from another folder that holds a "data\app.so" of its own, which must not be loaded.
  const std::wstring elsewhere = ScratchFolder(L"elsewhere");
  CreateDirectoryW((elsewhere + L"\\data").c_str(), nullptr);
  WriteTextFile(elsewhere + L"\\data\\app.so", "not the application");
  const std::wstring log = PrepareTestEngine(L"main_road", L"hold_first_frame", 144);

  // Three arguments that are easily lost or changed on the way: one with a space, an empty one,
  // and the letter U+0628, which is D8 A8 in UTF-8.
  ProgramRun program(L"\"a b\" \"\" \x0628", elsewhere);
  REQUIRE(program.Started());
  HWND window = program.WaitForMainWindow();
  REQUIRE(window != nullptr);
  // This is the last of the start-up lines whose order is checked below, so one snapshot of the
  // log taken after it holds the earlier ones too.
  REQUIRE(WaitForLine(log, "force_redraw"));

  // Created hidden at the DPI-scaled rectangle; the engine got the client size.
  CHECK(!IsWindowVisible(window));
  const RECT rect = WindowRect(window);
  // At 144 DPI the scale is 144 / 96 = 1.5: the logical origin 10, 10 becomes 15, 15 and the
  // logical size 1280 x 720 becomes 1920 x 1080.
  CHECK_EQ(rect.left, 15L);
  CHECK_EQ(rect.top, 15L);
  CHECK_EQ(rect.right - rect.left, 1920L);
  CHECK_EQ(rect.bottom - rect.top, 1080L);
  // The frame takes its share of the 1920 x 1080 outer size, so the expected engine size is read
  // from the window. A client rectangle starts at 0, 0, which makes right and bottom its width and
  // height.
  RECT client{};
  GetClientRect(window, &client);
  std::vector<std::string> lines = LogLines(log);
  CHECK(LineIndex(lines, "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom)) >= 0);

  // The application's files beside the program, the arguments in order, the engine's defaults.
  const std::string data = Utf8(TestProgramFolder()) + "\\data";
  CHECK(LineIndex(lines, "assets " + data + "\\app_assets") >= 0);
  CHECK(LineIndex(lines, "unicode_data " + data + "\\icudtl.dat") >= 0);
  CHECK(LineIndex(lines, "app_library " + data + "\\app.so") >= 0);
  CHECK(LineIndex(lines, "entry_point []") >= 0);
  const int firstArgument = LineIndex(lines, "argument [a b]");
  // The next two lines are read by position, so the range is checked first; a missing line gives
  // -1 and ends the case here.
  REQUIRE(firstArgument >= 0 && firstArgument + 2 < static_cast<int>(lines.size()));
  CHECK_EQ(lines[firstArgument + 1], std::string("argument []"));
  CHECK_EQ(lines[firstArgument + 2], std::string("argument [\xD8\xA8]"));
  CHECK(LineIndex(lines, "options 0 0") >= 0);

  // Plugins in their order, then the content, the frame callback and the redraw.
  const int printing = LineIndex(lines, "register printing via nuvarel.printing");
  const int share = LineIndex(lines, "register share via nuvarel.share");
  const int urlLauncher = LineIndex(lines, "register url_launcher via nuvarel.url_launcher");
  const int callback = LineIndex(lines, "set_next_frame_callback");
  const int redraw = LineIndex(lines, "force_redraw");
  // A missing line has index -1. With printing at 0 or above and each index greater than the one
  // before, the chain also proves that all five lines are present.
  CHECK(printing >= 0 && printing < share && share < urlLauncher && urlLauncher < callback && callback < redraw);
  HWND content = GetWindow(window, GW_CHILD);
  REQUIRE(content != nullptr);
  RECT contentClient{};
  GetClientRect(content, &contentClient);
  CHECK(contentClient.right == client.right && contentClient.bottom == client.bottom);

  // The controller sees the window's messages first: its draw message brings the first frame.
  DWORD_PTR result = 0;
  // The window belongs to another process, so the send has a limit of 5 seconds and gives up on a
  // hung program. The value that comes back in result is the window procedure's answer, compared
  // next with the test engine's own.
  CHECK(SendMessageTimeoutW(window, kTestEngineDrawMessage, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0);
  CHECK_EQ(static_cast<LRESULT>(result), kTestEngineDrawResult);
  CHECK(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
  CHECK(LineIndex(LogLines(log), "next_frame_callback") >= 0);

  // PostMessageW returns before the program has handled the message, so the effect is awaited in
  // the log.
  PostMessageW(window, WM_FONTCHANGE, 0, 0);
  CHECK(WaitForLine(log, "reload_system_fonts"));

  PostMessageW(window, WM_CLOSE, 0, 0);
  CHECK(program.WaitForExit() == std::optional<DWORD>(0));
  // The log is read again after the exit, when the program can add no more lines, so the exact
  // counts below are final.
  lines = LogLines(log);
  CHECK_EQ(LineCount(lines, "destroy"), 1);
  CHECK_EQ(LineCount(lines, "reload_system_fonts"), 1);
  CHECK(LineIndex(lines, "app_library " + Utf8(elsewhere) + "\\data\\app.so") < 0);
}

HOST_TEST(the_program_window_is_scaled_by_the_monitor_dpi) {
  struct Case {
    unsigned dpi;
    RECT expected;
  };
  // Right and bottom are the scaled origin plus the scaled size. At 120 DPI the scale is 1.25: 10
  // becomes 12.5, cut to 12, and 1280 x 720 becomes 1600 x 900, giving 12 + 1600 = 1612 and 12 +
  // 900 = 912. At 96 DPI nothing changes: 10 + 1280 = 1290 and 10 + 720 = 730.
  const Case cases[] = {{120, {12, 12, 1612, 912}}, {96, {10, 10, 1290, 730}}};
  for (const Case& c : cases) {
    PrepareTestEngine(L"dpi_" + std::to_wstring(c.dpi), L"", c.dpi);
    // Declared inside the loop, so each run is over and its handles are closed before the next DPI
    // is set.
    ProgramRun program(L"", L"");
    REQUIRE(program.Started());
    HWND window = program.WaitForMainWindow();
    REQUIRE(window != nullptr);
    CHECK(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    const RECT rect = WindowRect(window);
    CHECK(rect.left == c.expected.left && rect.top == c.expected.top && rect.right == c.expected.right &&
          rect.bottom == c.expected.bottom);
    PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK(program.WaitForExit() == std::optional<DWORD>(0));
  }
}

HOST_TEST(an_engine_that_fails_or_lacks_engine_or_view_never_shows_the_window_and_exits_1) {
  struct Case {
    const wchar_t* mode;
    bool controllerMade;
  };
  // controllerMade tells whether creation got far enough to need a teardown: a controller without
  // an engine or view must still be destroyed once, while a failed creation leaves nothing to
  // destroy.
  const Case cases[] = {{L"fail_create", false}, {L"no_engine", true}, {L"no_view", true}};
  for (const Case& c : cases) {
    const std::wstring log = PrepareTestEngine(std::wstring(L"failure_") + c.mode, c.mode);
    ProgramRun program(L"", L"");
    REQUIRE(program.Started());
    bool everVisible = false;
    // Visibility is noted while the program runs, because its window is gone afterwards; once
    // true, everVisible stays true. The result of the wait is dropped, since the exit check below
    // also fails for a program that never ends.
    WaitUntil([&] {
      HWND window = program.MainWindow();
      everVisible = everVisible || (window != nullptr && IsWindowVisible(window));
      return !program.Running();
    });
    CHECK(program.WaitForExit() == std::optional<DWORD>(1));
    CHECK(!everVisible);
    const std::vector<std::string> lines = LogLines(log);
    CHECK_EQ(LineCount(lines, "destroy"), c.controllerMade ? 1 : 0);
    // Neither plugins nor the frame callback may be set up on a controller that is unusable,
    // whichever of the three ways it failed.
    CHECK_EQ(LineIndex(lines, "register printing via nuvarel.printing"), -1);
    CHECK_EQ(LineIndex(lines, "set_next_frame_callback"), -1);
  }
}

HOST_TEST(a_window_whose_engine_never_draws_stays_hidden_and_closes_with_0) {
  const std::wstring log = PrepareTestEngine(L"never_draw", L"never_draw");
  ProgramRun program(L"", L"");
  REQUIRE(program.Started());
  HWND window = program.WaitForMainWindow();
  REQUIRE(window != nullptr);
  REQUIRE(WaitForLine(log, "force_redraw"));
  // Messages posted after the redraw request come after any frame it would have brought.
  PostMessageW(window, WM_FONTCHANGE, 0, 0);
  REQUIRE(WaitForLine(log, "reload_system_fonts"));
  CHECK(!IsWindowVisible(window));
  CHECK_EQ(LineIndex(LogLines(log), "frame 1"), -1);

  // Closing has to work although no first frame ever came, with the same exit code and single
  // teardown as a window that was shown.
  PostMessageW(window, WM_CLOSE, 0, 0);
  CHECK(program.WaitForExit() == std::optional<DWORD>(0));
  CHECK_EQ(LineCount(LogLines(log), "destroy"), 1);
}

namespace {

// A file that cannot be opened gives the same empty string as an empty file, so a caller has to
// check the size or compare the content.
std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return bytes;
  }
  char buffer[65536];
  DWORD read = 0;
  // ReadFile reports the end of the file as success with zero bytes; without the second test the
  // loop would not end.
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return bytes;
}

// The names of the DLLs a PE file imports, lower case.
std::vector<std::string> ImportedDlls(const std::string& image, const IMAGE_NT_HEADERS64& headers) {
  // The section table follows the optional header directly. That header's length is taken from the
  // file header, because the format lets it differ from the size of the struct.
  const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      reinterpret_cast<const char*>(&headers.OptionalHeader) + headers.FileHeader.SizeOfOptionalHeader);
  // Turns an address in the loaded image into a position in the file, as sections lie at different
  // places in each. For a section at address 0x3000 with its data at file position 0x1C00, address
  // 0x3010 gives 0x1C10. Zero means that no section holds the address; it cannot be a real hit,
  // because the file starts with the DOS header.
  auto fileOffset = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& section = sections[i];
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    return 0;
  };
  std::vector<std::string> names;
  const DWORD importRva = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  size_t offset = fileOffset(importRva);
  // Each imported DLL has one descriptor, and a zeroed one ends the table. The size test keeps the
  // read inside the image should that end be missing.
  while (offset != 0 && offset + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.size()) {
    const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + offset);
    if (descriptor->Name == 0) {
      break;
    }
    std::string name = image.c_str() + fileOffset(descriptor->Name);
    // Windows ignores case in DLL names and linkers spell them differently, while the checks on
    // this list compare exactly.
    CharLowerBuffA(name.data(), static_cast<DWORD>(name.size()));
    names.push_back(name);
    offset += sizeof(IMAGE_IMPORT_DESCRIPTOR);
  }
  return names;
}

// Gives "" when the string is missing, so the caller's comparison fails and shows it.
// VerQueryValueW returns a pointer into info, which the return value copies.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  // Version strings are grouped by language and code page: 0409 is US English and 04b0 is Unicode.
  // Strings stored under another pair are not found.
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) {
    return L"";
  }
  return static_cast<const wchar_t*>(value);
}

}  // namespace

HOST_TEST(the_program_is_a_64_bit_gui_program_that_needs_no_runtime_dll) {
  const std::string image = ReadFileBytes(ProgramPath());
  // Each header is checked to lie within the bytes before it is read through a cast pointer; an
  // unreadable program file gives an empty image and stops here.
  REQUIRE(image.size() > sizeof(IMAGE_DOS_HEADER));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  REQUIRE(dos->e_magic == IMAGE_DOS_SIGNATURE && dos->e_lfanew > 0 &&
          static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) < image.size());
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  REQUIRE(headers->Signature == IMAGE_NT_SIGNATURE);
  // The signature and file header have the same layout in 32-bit and 64-bit programs, so this
  // field is read correctly even when the check fails.
  CHECK_EQ(headers->FileHeader.Machine, WORD{IMAGE_FILE_MACHINE_AMD64});
  CHECK_EQ(headers->OptionalHeader.Magic, WORD{IMAGE_NT_OPTIONAL_HDR64_MAGIC});
  CHECK_EQ(headers->OptionalHeader.Subsystem, WORD{IMAGE_SUBSYSTEM_WINDOWS_GUI});

  const std::vector<std::string> imports = ImportedDlls(image, *headers);
  // An empty list would let the loop below pass without checking anything.
  CHECK(!imports.empty());
  for (const std::string& dll : imports) {
    // These are the runtime DLLs of the MinGW toolchain. Only the start of the name is compared,
    // because the rest varies with the build, as in libgcc_s_seh-1.dll.
    const bool runtime = dll.starts_with("libstdc++") || dll.starts_with("libgcc") || dll.starts_with("libwinpthread");
    CHECK(!runtime);
  }
  for (const char* expected : {"nuvarel_engine.dll", "nuvarel_printing_plugin.dll", "nuvarel_share_plugin.dll",
                               "nuvarel_url_launcher_plugin.dll"}) {
    CHECK(LineIndex(imports, expected) >= 0);
  }
}

HOST_TEST(the_program_carries_its_icon_manifest_and_version) {
  // Maps the program for its resources only: none of its code runs and its DLLs are not loaded.
  // Pointers from LockResource lead into this mapping and need no release, but they end with
  // FreeLibrary, so everything taken from them is checked or copied before that.
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  REQUIRE(program != nullptr);

  // Icon 101: a group whose one image is the 256 × 256 application icon.
  HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
  REQUIRE(group != nullptr);
  auto* directory = static_cast<BYTE*>(LockResource(LoadResource(program, group)));
  // The group resource is only a directory of images. This picks the id of the entry that best
  // fits 256 x 256, and the picture itself is a separate RT_ICON resource under that id.
  const int imageId = LookupIconIdFromDirectoryEx(directory, TRUE, 256, 256, LR_DEFAULTCOLOR);
  HRSRC imageResource = FindResourceW(program, MAKEINTRESOURCEW(imageId), RT_ICON);
  REQUIRE(imageResource != nullptr);
  const std::string png = ReadFileBytes(TestProgramFolder() + L"\\..\\app_icon.png");
  const DWORD imageSize = SizeofResource(program, imageResource);
  const auto* imageBytes = static_cast<const char*>(LockResource(LoadResource(program, imageResource)));
  // The picture is expected in the resource byte for byte as in the PNG file, so any conversion or
  // stale copy shows here.
  CHECK(std::string(imageBytes, imageSize) == png);
  // Equal bytes don't prove that Windows can decode them, so an icon is made as well. It belongs
  // to this case and is destroyed, unlike the shared one that LoadIconW returns below.
  HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(imageBytes)), imageSize, TRUE,
                                        0x00030000, 256, 256, LR_DEFAULTCOLOR);
  CHECK(icon != nullptr);
  if (icon != nullptr) {
    DestroyIcon(icon);
  }
  // As the window class loads it.
  CHECK(LoadIconW(program, MAKEINTRESOURCEW(101)) != nullptr);

  // Id 1 is where Windows looks for the manifest of a program; under another id it would be
  // present but without effect.
  HRSRC manifestResource = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
  REQUIRE(manifestResource != nullptr);
  // Resource data has no terminating zero, so the length has to come from SizeofResource.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, manifestResource))),
                             SizeofResource(program, manifestResource));
  CHECK(manifest.find(">PerMonitorV2</dpiAwareness>") != std::string::npos);
  CHECK(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
  CHECK(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
  FreeLibrary(program);

  const DWORD size = GetFileVersionInfoSizeW(ProgramPath().c_str(), nullptr);
  // A size of zero means the program has no readable version resource, and info would have no
  // first byte to query.
  REQUIRE(size > 0);
  std::vector<char> info(size);
  REQUIRE(GetFileVersionInfoW(ProgramPath().c_str(), 0, size, info.data()));
  CHECK_EQ(VersionString(info, L"FileVersion"), std::wstring(L"1.1.5+13"));
  CHECK_EQ(VersionString(info, L"ProductVersion"), std::wstring(L"1.1.5+13"));
  CHECK_EQ(VersionString(info, L"ProductName"), std::wstring(L"nuvarel"));
  CHECK_EQ(VersionString(info, L"FileDescription"), std::wstring(L"nuvarel"));
  CHECK_EQ(VersionString(info, L"InternalName"), std::wstring(L"nuvarel"));
  CHECK_EQ(VersionString(info, L"OriginalFilename"), std::wstring(L"nuvarel.exe"));
}

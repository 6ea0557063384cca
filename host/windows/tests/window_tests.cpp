// The window layer inside the test program, against the test engine: theme, class registration,
// DPI change, content embedding, font changes around the engine's lifetime.
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <windows.h>

#include "main_window.h"
#include "system_theme.h"
#include "test_harness.h"
#include "test_support.h"
#include "win32_window.h"

namespace {

// Replaces the theme seam for one case and records what went through it.
class ThemeProbe {
 public:
  // The current functions are saved before they are replaced. The new ones capture this, so the
  // probe must stay where it is and outlive each window that may call them; declaring it before
  // the window ensures that, as locals are destroyed in reverse order.
  explicit ThemeProbe(std::optional<DWORD> value) : _saved(CurrentThemeSystem()), _value(value) {
    CurrentThemeSystem() = {
        [this] {
          ++reads;
          return _value;
        },
        [this](HWND window, DWORD attribute, BOOL dark) { calls.push_back({window, attribute, dark}); }};
  }
  // Puts the saved functions back even when REQUIRE leaves the case early, so later cases don't
  // call into a dead probe.
  ~ThemeProbe() { CurrentThemeSystem() = _saved; }

  struct Call {
    HWND window;
    DWORD attribute;
    BOOL value;
  };
  int reads = 0;
  std::vector<Call> calls;

 private:
  ThemeSystem _saved;
  std::optional<DWORD> _value;
};

// Makes the message handler callable from a case, so a message can be handed in while no window
// exists.
class TestMainWindow : public MainWindow {
 public:
  using MainWindow::HandleWindowMessage;
  using MainWindow::MainWindow;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ClientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// Asks Windows itself, independently of what WindowClassRegistry believes, so the cases can
// compare the two.
bool ClassRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info) != FALSE;
}

}  // namespace

HOST_TEST(the_title_bar_follows_the_theme_at_creation_and_on_colour_scheme_changes) {
  PrepareTestEngine(L"theme");
  struct Case {
    std::optional<DWORD> appsUseLightTheme;
    std::optional<BOOL> dark;
  };
  const Case cases[] = {{DWORD{0}, TRUE}, {DWORD{1}, FALSE}, {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    ThemeProbe probe(c.appsUseLightTheme);
    Win32Window window;
    REQUIRE(window.OpenWindow(L"theme", {10, 10}, {320, 200}));
    // Without a theme value the window still reads the setting but must leave the title bar
    // attribute alone, so no call is expected.
    const size_t callsPerRead = c.dark ? 1 : 0;
    CHECK_EQ(probe.reads, 1);
    REQUIRE(probe.calls.size() == callsPerRead);
    if (c.dark) {
      CHECK(probe.calls[0].window == window.WindowHandle());
      CHECK_EQ(probe.calls[0].attribute, DWORD{20});
      CHECK_EQ(probe.calls[0].value, *c.dark);
    }

    // The window is on this thread, so SendMessageW runs its handler before it returns and the
    // counters can be checked at once. The colour change causes one more read: two in total, with
    // two calls or none.
    SendMessageW(window.WindowHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    CHECK_EQ(probe.reads, 2);
    CHECK_EQ(probe.calls.size(), 2 * callsPerRead);
  }
}

HOST_TEST(the_window_class_is_registered_once_and_unregistered_with_the_last_window) {
  PrepareTestEngine(L"class_registry");
  // The class goes away with the last window object, so one left over from an earlier case would
  // spoil the checks below.
  REQUIRE(Win32Window::LiveWindowCount() == 0);
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  // The count is already 2 although neither window is open: it follows the objects, not their
  // handles.
  CHECK_EQ(Win32Window::LiveWindowCount(), 2);
  REQUIRE(first->OpenWindow(L"first", {10, 10}, {300, 200}));
  REQUIRE(second->OpenWindow(L"second", {40, 40}, {300, 200}));
  CHECK(ClassRegistered());
  CHECK(WindowClassRegistry::Instance().IsRegistered());

  // Releasing a window while another object lives keeps the class.
  HWND firstHandle = first->WindowHandle();
  // Destroys the window but not the object, which still counts as live.
  first->ReleaseWindow();
  CHECK(!IsWindow(firstHandle));
  CHECK(first->WindowHandle() == nullptr);
  CHECK(ClassRegistered());

  first.reset();
  CHECK_EQ(Win32Window::LiveWindowCount(), 1);
  CHECK(ClassRegistered());
  CHECK(IsWindow(second->WindowHandle()));

  // The handle is kept apart because the object that knows it is about to go.
  HWND secondHandle = second->WindowHandle();
  second.reset();
  CHECK_EQ(Win32Window::LiveWindowCount(), 0);
  CHECK(!IsWindow(secondHandle));
  CHECK(!ClassRegistered());
  CHECK(!WindowClassRegistry::Instance().IsRegistered());

  // A later window registers the class again.
  Win32Window again;
  CHECK(again.OpenWindow(L"again", {10, 10}, {300, 200}));
  CHECK(ClassRegistered());
}

HOST_TEST(a_dpi_change_moves_the_window_to_the_suggested_rectangle) {
  PrepareTestEngine(L"dpi_change");
  Win32Window window;
  REQUIRE(window.OpenWindow(L"dpi", {10, 10}, {640, 360}));
  // 960 x 540 at 100, 50, which is 640 x 360 times 1.5. The window must take over this rectangle
  // as given, position included, and not scale its own size again.
  RECT suggested{100, 50, 1060, 590};
  CHECK_EQ(SendMessageW(window.WindowHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                        reinterpret_cast<LPARAM>(&suggested)),
           LRESULT{0});
  CHECK(SameRect(WindowRect(window.WindowHandle()), suggested));
}

HOST_TEST(the_main_window_embeds_the_view_and_reloads_fonts_only_while_the_engine_lives) {
  const std::wstring log = PrepareTestEngine(L"main_window_in_process");
  TestMainWindow window(MakeEngineProject(L"C:\\N\\data"));

  // No controller yet: a font change is only the default handling.
  window.HandleWindowMessage(nullptr, WM_FONTCHANGE, 0, 0);
  // A log that doesn't exist yet reads as no lines, so the count is 0 in that case as well.
  CHECK_EQ(LineCount(LogLines(log), "reload_system_fonts"), 0);

  REQUIRE(window.OpenWindow(L"nuvarel", {10, 10}, {640, 360}));
  HWND handle = window.WindowHandle();
  // The window is shown after the first frame, which needs this thread's messages; WaitUntil
  // dispatches them, whereas a plain sleep would not.
  CHECK(WaitUntil([&] { return IsWindowVisible(handle) != FALSE; }));

  HWND content = window.ContentHandle();
  REQUIRE(content != nullptr);
  CHECK(GetParent(content) == handle);
  CHECK(SameRect(ClientRect(content), ClientRect(handle)));

  // The content follows the client area and takes the focus on activation.
  SetWindowPos(handle, nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
  CHECK(SameRect(ClientRect(content), ClientRect(handle)));
  // Clears the focus first, so that finding it on the content afterwards can only come from the
  // activation message.
  SetFocus(nullptr);
  SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  CHECK(GetFocus() == content);

  SendMessageW(handle, WM_FONTCHANGE, 0, 0);
  CHECK_EQ(LineCount(LogLines(log), "reload_system_fonts"), 1);

  window.ReleaseWindow();
  CHECK(window.WindowHandle() == nullptr);
  CHECK(!IsWindow(handle));
  CHECK_EQ(LineCount(LogLines(log), "destroy"), 1);
  // The window has no engine any more, so the handler must get by without it, and the count stays
  // at the 1 from before.
  window.HandleWindowMessage(nullptr, WM_FONTCHANGE, 0, 0);
  CHECK_EQ(LineCount(LogLines(log), "reload_system_fonts"), 1);
}

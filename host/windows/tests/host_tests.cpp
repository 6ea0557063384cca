// The host's test program: runs every case (or those whose name contains the first argument) and
// prints one summary line; the exit code is non-zero when any check failed.
#include <cstdio>
#include <windows.h>

#include "test_harness.h"

namespace harness {
namespace {

struct TestCase {
  const char* name;
  TestFunction function;
};

std::vector<TestCase>& Cases() {
  // Created on first use, so Register works even from a static initialiser in another source file,
  // whose order against this file's is not fixed.
  static std::vector<TestCase> cases;
  return cases;
}

// wmain resets both before each case; Fail adds to the count and prints the name.
int failuresInCase = 0;
const char* currentCase = "";

}  // namespace

bool Register(const char* name, TestFunction function) {
  Cases().push_back({name, function});
  return true;
}

void Fail(const char* file, int line, const std::string& what) {
  // Only counts and prints, so the case runs on and may report several failures.
  ++failuresInCase;
  std::printf("FAIL %s (%s:%d): %s\n", currentCase, file, line, what.c_str());
  std::fflush(stdout);
}

std::string Show(const std::wstring& value) {
  std::string text = "L\"";
  for (wchar_t c : value) {
    if (c >= 0x20 && c < 0x7f) {
      text += static_cast<char>(c);
    } else {
      char escaped[12];
      // At least four hex digits: "é" is shown as \x00E9, which fits the buffer with its
      // terminator.
      std::snprintf(escaped, sizeof(escaped), "\\x%04X", static_cast<unsigned>(c));
      text += escaped;
    }
  }
  return text + "\"";
}

}  // namespace harness

int wmain(int argc, wchar_t** argv) {
  const std::wstring filter = argc > 1 ? argv[1] : L"";
  int passed = 0;
  int failed = 0;
  for (const auto& testCase : harness::Cases()) {
    const std::string name = testCase.name;
    if (!filter.empty() && std::wstring(name.begin(), name.end()).find(filter) == std::wstring::npos) {
      continue;
    }
    harness::currentCase = testCase.name;
    harness::failuresInCase = 0;
    testCase.function();
    if (harness::failuresInCase == 0) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("host tests: %d passed, %d failed\n", passed, failed);
  // A filter that matches no case leaves passed at 0 and exits with 1, so a mistyped name does not
  // look like success.
  return failed == 0 && passed > 0 ? 0 : 1;
}

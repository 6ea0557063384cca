/*
 * Splits a command line with CommandLineToArgvW and converts each argument after the first to
 * UTF-8, for the process's own line or one handed in.
 */
#include "launch_arguments.h"

#include <windows.h>
#include <shellapi.h>

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return {};
  }
  // The length includes the terminator, so 1 means an empty text.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) {
    return {};
  }
  // Sized without the terminator, whose zero byte lands in the string's own closing slot: "é"
  // gives length 3 and a text of 2 bytes.
  std::string utf8(static_cast<size_t>(length - 1), '\0');
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), length,
                                          nullptr, nullptr);
  if (written != length) {
    return {};
  }
  return utf8;
}

std::vector<std::string> SplitLaunchArguments(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) {
    return {};
  }
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) {
    // An argument that cannot be converted stays in the list as "", so later ones keep their
    // positions.
    result.push_back(WideToUtf8(arguments[i]));
  }
  LocalFree(arguments);
  return result;
}

std::vector<std::string> CollectLaunchArguments() {
  return SplitLaunchArguments(GetCommandLineW());
}

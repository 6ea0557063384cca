/*
 * Derives the engine's file paths from the program's own path; the first two steps return an empty
 * string on failure, which MakeEngineProject does not check.
 */
#include "engine_project.h"

#include <windows.h>

std::wstring ProgramFilePath() {
  // Long paths may exceed MAX_PATH: grow the buffer until the name fits (the limit of a path is
  // 32767 characters).
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A truncated name returns the full buffer size, so only a smaller length means the whole path
    // fitted.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // Doubling from 260 reaches 33280, the last size tried before giving up.
    if (path.size() > 32768) {
      return {};
    }
    path.resize(path.size() * 2);
  }
}

std::wstring DataFolderBeside(const std::wstring& programFilePath) {
  const size_t separator = programFilePath.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator == 0) {
    return {};
  }
  return programFilePath.substr(0, separator) + L"\\data";
}

EngineProject MakeEngineProject(const std::wstring& dataFolder) {
  EngineProject project;
  project.assetsPath = dataFolder + L"\\" + kAssetsFolderName;
  project.unicodeDataPath = dataFolder + L"\\icudtl.dat";
  project.appLibraryPath = dataFolder + L"\\app.so";
  return project;
}

/*
 * Steers the test engine through environment variables and reads back what it did from a log file,
 * which works the same whether the engine runs in this process or in a started program.
 * PrepareTestEngine comes first, because a program gets its copy of the variables when it starts;
 * the path it returns is then passed to LogLines. Waiting is done by polling such conditions in
 * WaitUntil. Scratch folders are emptied when a case asks for them, not when it ends, so the last
 * run's logs stay on disk.
 */
#include "test_support.h"

#include <fstream>
#include <sstream>

#include "engine_project.h"

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    // Windows made by the test itself live on this thread and only make progress when their
    // messages are dispatched here. The condition is tested after that and before the deadline, so
    // it is tried at least once even with a timeout of 0.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (condition()) {
      return true;
    }
    if (GetTickCount64() >= deadline) {
      return false;
    }
    // Wakes early for a new message and otherwise after 10 ms, because a log line or the end of
    // another process sends this thread no message.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::wstring TestProgramFolder() {
  const std::wstring self = ProgramFilePath();
  return self.substr(0, self.find_last_of(L'\\'));
}

namespace {

// Works from the inside out, since RemoveDirectoryW only removes empty folders. A folder that
// doesn't exist is passed over quietly.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these two entries would recurse into the same folder or its parent; continue
      // still goes through FindNextFileW in the loop condition.
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring ScratchFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring root = std::wstring(temp) + L"nuvarel_host_tests";
  CreateDirectoryW(root.c_str(), nullptr);
  const std::wstring folder = root + L"\\" + name;
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  std::ofstream file(path.c_str(), std::ios::binary);
  file << text;
}

std::wstring PrepareTestEngine(const std::wstring& caseName, const std::wstring& mode, unsigned dpi) {
  const std::wstring logPath = ScratchFolder(caseName) + L"\\engine.log";
  SetEnvironmentVariableW(L"NUVAREL_TEST_ENGINE_LOG", logPath.c_str());
  // A null value removes the variable, so a mode or DPI from an earlier case does not carry over.
  SetEnvironmentVariableW(L"NUVAREL_TEST_ENGINE_MODE", mode.empty() ? nullptr : mode.c_str());
  SetEnvironmentVariableW(L"NUVAREL_TEST_ENGINE_DPI", dpi == 0 ? nullptr : std::to_wstring(dpi).c_str());
  return logPath;
}

std::vector<std::string> LogLines(const std::wstring& logPath) {
  // Shared reading: the program under test may be appending at the same moment.
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return lines;
  }
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  CloseHandle(file);
  std::istringstream stream(text);
  // A last line still being written is returned as far as it goes, and a later poll reads it anew.
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

int LineIndex(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int LineCount(const std::vector<std::string>& lines, const std::string& line) {
  int count = 0;
  for (const std::string& each : lines) {
    count += each == line ? 1 : 0;
  }
  return count;
}

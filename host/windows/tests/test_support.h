// Helpers of the host's tests: waiting with a deadline, the test engine's log, scratch folders.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

// Waits until condition holds, dispatching this thread's messages meanwhile; false when the
// deadline passed first.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The folder of the test program, which is also the folder of nuvarel.exe and the test engine.
std::wstring TestProgramFolder();

// A fresh, empty scratch folder for one case.
std::wstring ScratchFolder(const std::wstring& name);

// Writes text into a new file at path.
void WriteTextFile(const std::wstring& path, const std::string& text);

// Points the test engine at a new log file in the case's scratch folder and sets its mode and DPI
// ("" and 0 clear them) for this process and the programs it starts. Returns the log's path.
std::wstring PrepareTestEngine(const std::wstring& caseName, const std::wstring& mode = L"", unsigned dpi = 0);

// The lines of the test engine's log so far.
std::vector<std::string> LogLines(const std::wstring& logPath);

// Position of the first line equal to line, or -1.
int LineIndex(const std::vector<std::string>& lines, const std::string& line);
int LineCount(const std::vector<std::string>& lines, const std::string& line);

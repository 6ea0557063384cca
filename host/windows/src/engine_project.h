// The description of the application handed to the engine library.
#pragma once

#include <string>
#include <vector>

struct EngineProject {
  std::wstring assetsPath;
  std::wstring unicodeDataPath;
  std::wstring appLibraryPath;
  std::string entryPointName;  // "": the application's usual entry routine
  std::vector<std::string> entryArguments;
  int options[2] = {0, 0};     // the engine library's defaults
};

// The name of the assets folder inside the data folder.
inline constexpr wchar_t kAssetsFolderName[] = L"app_assets";

// The full path of the running program's own file, however long; "" when it cannot be read.
std::wstring ProgramFilePath();

// The "data" folder beside the program file: the folder part of programFilePath + "\data".
// Never relative, so the current directory plays no part in what the engine loads; "" when the
// path names no folder.
std::wstring DataFolderBeside(const std::wstring& programFilePath);

// The project of the application whose files lie in dataFolder.
EngineProject MakeEngineProject(const std::wstring& dataFolder);

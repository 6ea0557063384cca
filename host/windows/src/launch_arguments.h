// The program's command-line arguments as UTF-8 texts.
#pragma once

#include <string>
#include <vector>

// UTF-8 form of a UTF-16 text; "" for none, for an empty text and for a text that is not valid
// UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const wchar_t* text);

// The arguments of a command line after the program's own name, split as the system splits
// command lines; empty when the line cannot be split.
std::vector<std::string> SplitLaunchArguments(const wchar_t* commandLine);

// SplitLaunchArguments of the process's own command line.
std::vector<std::string> CollectLaunchArguments();

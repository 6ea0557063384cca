#pragma once
// Libraries loaded on first use (the print library, the network library) are installed beside the
// application library.
#include <QFunctionPointer>
#include <QString>

// The path of the library file fileName in the application library's own folder.
QString siblingLibraryPath(const QString& fileName);

// The function symbol of the library fileName beside the application library, which is loaded and
// kept loaded for the rest of the run (what it made may outlive any caller); null when it cannot be
// loaded or lacks the symbol.
QFunctionPointer siblingLibrarySymbol(const QString& fileName, const char* symbol);

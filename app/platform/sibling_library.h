#pragma once
// Libraries loaded on first use (the print library, the network library) are installed beside the
// application library.
#include <QString>

// The path of the library file fileName in the application library's own folder.
QString siblingLibraryPath(const QString& fileName);

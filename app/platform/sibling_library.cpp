/*
 * Asks dladdr which module contains this code and looks for sibling libraries in that folder,
 * whatever the working directory is.
 */
#include "platform/sibling_library.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QLibrary>

QString siblingLibraryPath(const QString& fileName) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&siblingLibraryPath), &info) || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/') + fileName;
}

QFunctionPointer siblingLibrarySymbol(const QString& fileName, const char* symbol) {
    QLibrary library(siblingLibraryPath(fileName));
    // Set before resolve(), which loads the library if needed.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    return library.resolve(symbol);
}

#include "widgets/webview/print_preview.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QLibrary>

namespace print_preview {
namespace {
using OpenFunction = QWidget* (*)(QWidget*, const QString&, const QString&);

OpenFunction& openFunction() {
    static OpenFunction function = nullptr;
    return function;
}
}  // namespace

QString libraryPath() {
    // The print library is installed beside the library this code is part of.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&libraryPath), &info) || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/libnuvarel_print.so");
}

bool load() {
    if (openFunction()) return true;
    // Kept loaded for the rest of the run: its widgets and code must outlive every page it opened.
    static QLibrary library;
    library.setFileName(libraryPath());
    library.setLoadHints(QLibrary::PreventUnloadHint);
    openFunction() = reinterpret_cast<OpenFunction>(library.resolve("nuvarel_open_print_preview"));
    return openFunction() != nullptr;
}

QWidget* open(QWidget* context, const QString& url, const QString& title) {
    if (!context || !load()) return nullptr;
    return openFunction()(context, url, title);
}

}  // namespace print_preview

#include "widgets/webview/print_preview.h"

#include <QLibrary>

#include "platform/sibling_library.h"

namespace print_preview {
namespace {
using OpenFunction = QWidget* (*)(QWidget*, const QString&, const QString&);

OpenFunction& openFunction() {
    static OpenFunction function = nullptr;
    return function;
}
}  // namespace

QString libraryPath() { return siblingLibraryPath(QStringLiteral("libnuvarel_print.so")); }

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

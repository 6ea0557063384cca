#include "widgets/webview/print_preview.h"

#include "platform/sibling_library.h"

namespace print_preview {
namespace {
using OpenFunction = QWidget* (*)(QWidget*, const QString&, const QString&);
constexpr char kLibraryName[] = "libnuvarel_print.so";

OpenFunction& openFunction() {
    static OpenFunction function = nullptr;
    return function;
}
}  // namespace

QString libraryPath() { return siblingLibraryPath(QLatin1String(kLibraryName)); }

bool load() {
    if (openFunction()) return true;
    // Kept loaded for the rest of the run: its widgets and code must outlive every page it opened.
    openFunction() = reinterpret_cast<OpenFunction>(
        siblingLibrarySymbol(QLatin1String(kLibraryName), "nuvarel_open_print_preview"));
    return openFunction() != nullptr;
}

QWidget* open(QWidget* context, const QString& url, const QString& title) {
    if (!context || !load()) return nullptr;
    return openFunction()(context, url, title);
}

}  // namespace print_preview

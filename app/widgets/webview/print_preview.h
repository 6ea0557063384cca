#pragma once
// The print-preview page lives in its own library (it alone needs the PDF and printing libraries),
// loaded when a document is first shown, so that start-up does not pay for it. Screens open the
// page through here; the page itself is `WebViewDialog` (widgets/webview/webview_dialog.h).
#include <QString>

class QWidget;

namespace print_preview {

// Opens the print-preview page for a print link over the whole window of context (as
// WebViewDialog::open does) and returns it; nullptr when the print library cannot be loaded.
QWidget* open(QWidget* context, const QString& url, const QString& title);

// Loads the print library if it is not loaded yet; false when it cannot be found or loaded.
bool load();

// The file name of the print library, beside the application library.
QString libraryPath();

}  // namespace print_preview

#pragma once
// Printing and sharing a document from its screen.
#include <QFuture>
#include <QString>
#include <optional>

class QWidget;

// Opens the print preview of a signed print link over the window of context, titled
// "invoice.preview_print" when a view link is given (even an empty one) and "invoice.preview_report"
// when not; completes when the preview is closed. Without a context nothing opens.
QFuture<void> openPrintUrlInBrowser(QWidget* context, const QString& url,
                                    const std::optional<QString>& printViewUrl = std::nullopt);

// Hands a share link to the system's share facility; when that fails, copies the link to the
// clipboard and shows copiedMessage (already translated) in a toast at the top. An empty link
// copies nothing and shows "SomeThing Went Wrong". Never fails; completes when done.
QFuture<void> shareInvoice(QWidget* context, const QString& url, const QString& copiedMessage);

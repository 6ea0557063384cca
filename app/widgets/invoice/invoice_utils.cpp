/*
 * Shows a document's print preview and hands out its share link, reporting both outcomes through
 * futures. The preview's future stays open until the preview page is destroyed, while sharing is
 * over before the function returns, so its future is already finished. Failures reach the user as
 * toasts, not as failed futures.
 */
#include "widgets/invoice/invoice_utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPromise>
#include <QWidget>
#include <memory>

#include "platform/localization.h"
#include "platform/result_map.h"
#include "platform/share_service.h"
#include "widgets/feedback/toast.h"
#include "widgets/webview/print_preview.h"

QFuture<void> openPrintUrlInBrowser(QWidget* context, const QString& url, const std::optional<QString>& printViewUrl) {
    if (!context) return QtFuture::makeReadyFuture();
    const QString title = tx(printViewUrl ? QStringLiteral("invoice.preview_print") : QStringLiteral("invoice.preview_report"));
    QWidget* page = print_preview::open(context, url, title);
    if (!page) {
        Toast::showLongTop(context, failure::kSomethingWentWrong, ToastKind::Error);
        return QtFuture::makeReadyFuture();
    }
    // The lambda connected below shares ownership of the promise, which keeps it alive after this
    // function has returned and until the page goes.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The page deletes itself when it closes, with its back button, Escape, or its window.
    QObject::connect(page, &QObject::destroyed, [promise] { promise->finish(); });
    return promise->future();
}

QFuture<void> shareInvoice(QWidget* context, const QString& url, const QString& copiedMessage) {
    if (url.trimmed().isEmpty()) {
        if (context) Toast::showLongTop(context, failure::kSomethingWentWrong, ToastKind::Error);
        return QtFuture::makeReadyFuture();
    }
    bool shared = false;
    // An exception from the share service counts as a refusal, so the clipboard copy below still
    // runs.
    try {
        shared = ShareService::instance().shareText(url);
    } catch (...) {
        shared = false;
    }
    if (!shared) {
        // The link is copied even without a context; only the toast needs one.
        QGuiApplication::clipboard()->setText(url);
        if (context) Toast::showLongTop(context, copiedMessage);
    }
    return QtFuture::makeReadyFuture();
}

#pragma once
// The print-preview page: fetches a signed print link, shows the document as a PDF (as it came,
// or converted from the server's HTML into a right-to-left A4 PDF in the font "Ara"), and offers
// printing and sharing. When the link cannot be shown it explains why and offers a retry and
// opening the link in the browser.
#include <QBuffer>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/server_access.h"

class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;
class QStackedWidget;

// The PDF bytes of a document, or why there are none.
struct PdfBytesResult {
    bool ok = false;
    QByteArray bytes;
    QString error;
    static PdfBytesResult success(QByteArray bytes) { return {true, std::move(bytes), {}}; }
    static PdfBytesResult failure(QString error) { return {false, {}, std::move(error)}; }
};

// The HTML to convert, or the server's message that stands in its place.
struct PrintableHtml {
    bool ok = false;
    QString html;
    QString error;
};

class WebViewDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QByteArray kAccept = "application/json, text/html, application/pdf";
    static inline const QString kPrintJobName = QStringLiteral("Document");
    static inline const QString kSharedFileName = QStringLiteral("document.pdf");

    // How the link is fetched: ServerAccess::fetchRaw unless another client is given (the gallery).
    using Fetcher = std::function<QFuture<RawReply>(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers)>;

    WebViewDialog(const QString& url, const QString& title, QWidget* parent = nullptr, Fetcher fetcher = {});
    ~WebViewDialog() override;

    // Opens the page over the whole window of context, as a full page; it closes with its back button.
    static WebViewDialog* open(QWidget* context, const QString& url, const QString& title);

    QString url() const { return _url; }
    QString title() const { return _title; }
    // The pending or finished load of the latest attempt.
    QFuture<PdfBytesResult> pdfBytesFuture() const { return _pdfBytesFuture; }
    QPdfDocument* document() const { return _document; }

    // Fetching and converting, each step on its own.
    static bool _isPdfResponse(const RawReply& response);
    static QString _extractServerErrorMessage(const RawReply& response);
    static PrintableHtml _extractPrintableHtml(const RawReply& response);
    static QString _normalizeHtml(const QString& html);
    static PdfBytesResult _convertHtmlToPdf(const QString& html);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFuture<PdfBytesResult> _loadPdfBytes();
    void _startLoading();
    void _showResult(const PdfBytesResult& result);
    void _showError(const QString& error);
    void _showPreview();
    void _print();
    void _printAccepted(QPrinter* printer);
    void _share();
    void _openOriginalUrlExternally();
    void _close();
    QWidget* _buildAppBar();
    QWidget* _buildErrorView();
    QWidget* _buildPreview();

    QString _url;
    QString _title;
    Fetcher _fetcher;
    QFuture<PdfBytesResult> _pdfBytesFuture;
    quint64 _attempt = 0;
    QByteArray _pdfBytes;
    QBuffer _pdfBuffer;
    QStackedWidget* _body = nullptr;
    QWidget* _spinner = nullptr;
    QWidget* _errorView = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _preview = nullptr;
    QPdfView* _pdfView = nullptr;
    QPdfDocument* _document = nullptr;
    std::unique_ptr<QPrinter> _printer;
};

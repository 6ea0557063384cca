#include "widgets/webview/webview_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/continuation.h"
#include "platform/json_text.h"
#include "platform/json_reader.h"
#include "platform/localization.h"
#include "platform/share_service.h"
#include "platform/url_opener.h"
#include "platform/utf8_text.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/landing.h"
#include "widgets/feedback/toast.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"
#include "widgets/webview/print_direction.h"

namespace {
// How far a page whose content is wider than the paper is shrunk to fit it at most.
constexpr qreal kMaxShrink = 3.0;

// Decodes as UTF-8; malformed sequences become replacement characters.
QString bodyText(const RawReply& response) { return utf8::text(response.body); }

// The text fields of a JSON object answer; none when the text is not a JSON object.
std::optional<QHash<QString, QString>> textFieldsOf(const QString& text) {
    try {
        std::optional<QHash<QString, QString>> fields;
        json::Document(text).read([&](const json::Value& body) {
            if (!body.isObject()) return;
            fields.emplace();
            body.forEachField([&](std::string_view key, const json::Value& value) {
                const QString name = utf8::text(key);
                if (value.isString()) fields->insert(name, value.text());
                else fields->remove(name);
            });
        });
        return fields;
    } catch (...) {
        return std::nullopt;
    }
}

// The text under key when it is a string.
std::optional<QString> stringAt(const QHash<QString, QString>& fields, const char* key) {
    const auto it = fields.find(QString::fromLatin1(key));
    if (it == fields.end()) return std::nullopt;
    return *it;
}

// A document that loads nothing from outside while converting: no network, no local files, no
// resources compiled into the program. Only images written inline as data: URLs are read.
class OfflineTextDocument : public QTextDocument {
public:
    OfflineTextDocument() {
        setResourceProvider([](const QUrl&) { return QVariant(); });
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource || name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            return {};
        // data:[<mediatype>][;base64],<data>
        const QByteArray encoded = name.toEncoded();
        const qsizetype comma = encoded.indexOf(',');
        if (comma < 0) return {};
        const QByteArray header = encoded.mid(5, comma - 5);
        const QByteArray payload = encoded.mid(comma + 1);
        const QByteArray bytes = header.endsWith(";base64") ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
                                                            : QByteArray::fromPercentEncoding(payload);
        QImage image;
        if (!image.loadFromData(bytes)) return {};
        return image;
    }
};

// Sizes and draws inline images from the document's own resources alone. The toolkit's default
// handler falls back to reading an image's name as a file path when no resource answers, and it
// does so while the document is laid out, before any clean-up could drop the name.
class ResourceOnlyImageHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        const QImage source = imageOf(document, image);
        qreal width = image.hasProperty(QTextFormat::ImageWidth) ? image.width() : -1;
        qreal height = image.hasProperty(QTextFormat::ImageHeight) ? image.height() : -1;
        if (source.isNull()) return {std::max<qreal>(width, 0), std::max<qreal>(height, 0)};
        if (width < 0 && height < 0) {
            width = source.width();
            height = source.height();
        } else if (width < 0) {
            width = source.width() * height / std::max(1, source.height());
        } else if (height < 0) {
            height = source.height() * width / std::max(1, source.width());
        }
        // Sizes are written in pixels of a 96 dpi screen; the layout works in the device's units.
        qreal scale = 1.0;
        if (QPaintDevice* device = document->documentLayout()->paintDevice()) scale = device->logicalDpiY() / 96.0;
        return {width * scale, height * scale};
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override {
        const QImage source = imageOf(document, format.toImageFormat());
        if (!source.isNull()) painter->drawImage(rect, source);
    }

private:
    static QImage imageOf(QTextDocument* document, const QTextImageFormat& format) {
        if (format.name().isEmpty()) return {};
        const QVariant data = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (data.userType() == QMetaType::QImage) return data.value<QImage>();
        if (data.userType() == QMetaType::QPixmap) return data.value<QPixmap>().toImage();
        if (data.userType() == QMetaType::QByteArray) return QImage::fromData(data.toByteArray());
        return {};
    }
};

bool isDataUrl(const QString& name) { return name.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive); }

// The layout reads an image that no resource hook supplied straight from the disk by its name.
// Every image and background image that is not a data: URL is therefore dropped from the
// converted document before it is laid out.
void dropOutsideImages(QTextDocument& document) {
    auto dropBackground = [](QTextFormat& format) {
        if (!format.hasProperty(QTextFormat::BackgroundImageUrl)) return false;
        if (isDataUrl(format.stringProperty(QTextFormat::BackgroundImageUrl))) return false;
        format.clearProperty(QTextFormat::BackgroundImageUrl);
        return true;
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (dropBackground(blockFormat)) QTextCursor(block).setBlockFormat(blockFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = dropBackground(format);
            if (format.isImageFormat() && !isDataUrl(format.toImageFormat().name())) {
                QTextImageFormat image = format.toImageFormat();
                image.setName(QString());
                format = image;
                changed = true;
            }
            if (!changed) continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    QList<QTextFrame*> frames{document.rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames << frame->childFrames();
        QTextFrameFormat format = frame->frameFormat();
        if (dropBackground(format)) frame->setFrameFormat(format);
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextCharFormat cellFormat = cell.format();
                    if (dropBackground(cellFormat)) cell.setFormat(cellFormat);
                }
        }
    }
}

// A block of a page reading in `page`: its text in its own direction (a list's item and a block
// the page turned against the page's direction keep theirs), placed as the page reads. A start or
// no alignment stands at the page's start side; "right", centred and justified stay; the
// converter reads "left" as the start.
QTextBlockFormat pageBlockFormat(const QTextBlock& block, Qt::LayoutDirection page) {
    QTextBlockFormat format = block.blockFormat();
    const bool turned = format.hasProperty(QTextFormat::LayoutDirection) && format.layoutDirection() != page &&
                        format.layoutDirection() != Qt::LayoutDirectionAuto;
    if (!turned) format.setLayoutDirection(block.textList() ? page : text_direction::of(block.text()));
    const Qt::Alignment alignment = format.alignment();
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (!(alignment & Qt::AlignAbsolute) && !(horizontal & (Qt::AlignHCenter | Qt::AlignJustify))) {
        const Qt::Alignment side = horizontal == Qt::AlignRight || page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        format.setAlignment((alignment & Qt::AlignVertical_Mask) | side | Qt::AlignAbsolute);
    }
    return format;
}

QString pdfErrorText(QPdfDocument::Error error) {
    switch (error) {
    case QPdfDocument::Error::InvalidFileFormat: return tx(QStringLiteral("webview.pdf_invalid"));
    case QPdfDocument::Error::IncorrectPassword: return tx(QStringLiteral("webview.pdf_password"));
    case QPdfDocument::Error::UnsupportedSecurityScheme: return tx(QStringLiteral("webview.pdf_security"));
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::FileNotFound:
    case QPdfDocument::Error::Unknown:
    case QPdfDocument::Error::None: break;
    }
    return tx(QStringLiteral("webview.preview_load_failed"));
}

QPushButton* iconButton(const QString& icon, const QString& text, const char* role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    Theme::setRole(button, role);
    const QColor color = qstrcmp(role, "filled") == 0 ? QColor(Qt::white) : AppColors::primary;
    if (!icon.isEmpty()) {
        button->setIcon(MaterialIcons::icon(icon, color));
        button->setIconSize(QSize(20, 20));
    }
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(Theme::kBaseFontPointSize, true));
    return button;
}
}  // namespace

WebViewDialog::WebViewDialog(const QString& url, const QString& title, QWidget* parent, Fetcher fetcher)
    : QWidget(parent), _url(url), _title(title), _fetcher(std::move(fetcher)) {
    setObjectName(QStringLiteral("webViewDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildAppBar());

    _body = new QStackedWidget(this);
    _spinner = new QWidget(_body);
    auto* spinnerLayout = new QVBoxLayout(_spinner);
    spinnerLayout->addWidget(new ProgressSpinner(44, _spinner), 0, Qt::AlignCenter);
    _body->addWidget(_spinner);
    _errorView = _buildErrorView();
    _body->addWidget(_errorView);
    _preview = _buildPreview();
    _body->addWidget(_preview);
    layout->addWidget(_body, 1);

    // The keyboard lands on the page shown (Page Up and Page Down turn it) once it is there.
    landing::setStart(this, [this]() -> QWidget* { return _body->currentWidget() == _preview ? _pdfView : nullptr; });
    _startLoading();
}

WebViewDialog::~WebViewDialog() {
    // Leaving the page discards the bytes; a late answer is dropped through the context. The
    // document reads from _pdfBuffer, so it goes first.
    ++_attempt;
    _pdfView->setDocument(nullptr);
    delete _document;
    _document = nullptr;
}

WebViewDialog* WebViewDialog::open(QWidget* context, const QString& url, const QString& title) {
    QWidget* window = context->window();
    auto* page = new WebViewDialog(url, title, window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setGeometry(window->rect());
    window->installEventFilter(page);
    page->show();
    page->raise();
    overlay_layers::push(page);
    page->setFocus(Qt::OtherFocusReason);
    return page;
}

bool WebViewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && testAttribute(Qt::WA_DeleteOnClose))
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WebViewDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && testAttribute(Qt::WA_DeleteOnClose)) {
        _close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WebViewDialog::_close() {
    emit closed();
    close();
}

QWidget* WebViewDialog::_buildAppBar() {
    return pageAppBar(this, _title, [this] { _close(); });
}

QWidget* WebViewDialog::_buildErrorView() {
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("errorView"));
    auto* outer = new QVBoxLayout(view);
    outer->addStretch(1);
    auto* icon = MaterialIcons::label(QStringLiteral("print_disabled"), 64, AppColors::textMuted, view);
    icon->setObjectName(QStringLiteral("errorIcon"));
    outer->addWidget(icon, 0, Qt::AlignHCenter);
    outer->addSpacing(12);
    _errorText = new QLabel(view);
    _errorText->setObjectName(QStringLiteral("errorText"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setFont(Theme::font(Theme::kBaseFontPointSize + 1));
    _errorText->setTextFormat(Qt::PlainText);
    _errorText->setMaximumWidth(560);
    _errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(_errorText, 0, Qt::AlignHCenter);
    outer->addSpacing(16);
    auto* retry = iconButton(QStringLiteral("refresh"), tx(QStringLiteral("button.retry")), "filled", view);
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, &WebViewDialog::_startLoading);
    outer->addWidget(retry, 0, Qt::AlignHCenter);
    outer->addSpacing(4);
    auto* openLink = iconButton(QString(), tx(QStringLiteral("webview.open_original_link")), "text", view);
    openLink->setObjectName(QStringLiteral("openOriginalButton"));
    connect(openLink, &QPushButton::clicked, this, &WebViewDialog::_openOriginalUrlExternally);
    outer->addWidget(openLink, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return view;
}

QWidget* WebViewDialog::_buildPreview() {
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("previewView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* actions = new QWidget(view);
    actions->setObjectName(QStringLiteral("previewActions"));
    actions->setAttribute(Qt::WA_StyledBackground);
    actions->setStyleSheet(QStringLiteral("#previewActions { background: %1; border-bottom: 1px solid %2; }")
                               .arg(AppColors::surfaceMuted.name(), AppColors::divider.name()));
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(12, 6, 12, 6);
    auto* print = iconButton(QStringLiteral("print"), tx(QStringLiteral("webview.print")), "text", actions);
    print->setObjectName(QStringLiteral("printButton"));
    connect(print, &QPushButton::clicked, this, &WebViewDialog::_print);
    actionsLayout->addWidget(print);
    const bool canShare = ShareService::instance().canShare();
    auto* share = iconButton(canShare ? QStringLiteral("share") : QStringLiteral("save"),
                             tx(canShare ? QStringLiteral("webview.share") : QStringLiteral("webview.save_pdf")), "text",
                             actions);
    share->setObjectName(QStringLiteral("shareButton"));
    connect(share, &QPushButton::clicked, this, &WebViewDialog::_share);
    actionsLayout->addWidget(share);
    actionsLayout->addStretch(1);
    layout->addWidget(actions);

    _document = new QPdfDocument(this);
    _pdfView = new QPdfView(view);
    _pdfView->setObjectName(QStringLiteral("pdfView"));
    _pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    _pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    _pdfView->setDocument(_document);
    _pdfView->setPageSpacing(12);
    _pdfView->setDocumentMargins(QMargins(12, 12, 12, 12));
    _pdfView->setStyleSheet(QStringLiteral("QPdfView { background: %1; border: none; }").arg(AppColors::divider.name()));
    layout->addWidget(_pdfView, 1);
    return view;
}

void WebViewDialog::_startLoading() {
    const quint64 attempt = ++_attempt;
    _body->setCurrentWidget(_spinner);
    _document->close();
    _pdfBytes.clear();
    _pdfBytesFuture = _loadPdfBytes();
    // Only the latest attempt is shown; a page that is gone drops the answer with its context.
    thenWhileAlive(this, _pdfBytesFuture, [this, attempt](const PdfBytesResult& result) {
        if (attempt != _attempt) return;
        _showResult(result);
    });
}

QFuture<PdfBytesResult> WebViewDialog::_loadPdfBytes() {
    // The link comes from the server: only https is fetched, never a local file or another scheme.
    if (!UrlOpener::canOpen(QUrl(_url, QUrl::StrictMode)))
        return QtFuture::makeReadyFuture(PdfBytesResult::failure(tx(QStringLiteral("webview.link_not_secure"))));
    const QList<QPair<QByteArray, QByteArray>> headers{{"Accept", kAccept}};
    QFuture<RawReply> reply = _fetcher ? _fetcher(_url, headers) : ServerAccess::instance().fetchRaw(_url, headers);
    return thenWhileAlive(this, reply, [](const RawReply& response) {
        if (!response.reached) return PdfBytesResult::failure(response.errorText);
        if (response.status >= 400) return PdfBytesResult::failure(_extractServerErrorMessage(response));
        if (_isPdfResponse(response)) return PdfBytesResult::success(response.body);
        const PrintableHtml printable = _extractPrintableHtml(response);
        if (!printable.ok) return PdfBytesResult::failure(printable.error);
        return _convertHtmlToPdf(printable.html);
    });
}

bool WebViewDialog::_isPdfResponse(const RawReply& response) {
    if (response.contentType.contains("application/pdf")) return true;
    return response.body.size() >= 4 && response.body.startsWith("%PDF");
}

QString WebViewDialog::_extractServerErrorMessage(const RawReply& response) {
    if (const auto parsed = textFieldsOf(bodyText(response))) {
        for (const char* key : {"message", "error"}) {
            const auto text = stringAt(*parsed, key);
            if (text && !text->trimmed().isEmpty()) return *text;
        }
    }
    return tx(QStringLiteral("webview.print_load_failed"), {{QStringLiteral("statusCode"), QString::number(response.status)}});
}

PrintableHtml WebViewDialog::_extractPrintableHtml(const RawReply& response) {
    const QString text = bodyText(response);
    if (const auto parsed = textFieldsOf(text)) {
        if (const auto html = stringAt(*parsed, "html")) return {true, _normalizeHtml(*html), {}};
        if (const auto message = stringAt(*parsed, "message")) return {false, {}, *message};
        if (const auto error = stringAt(*parsed, "error")) return {false, {}, *error};
    }
    return {true, _normalizeHtml(text), {}};
}

QString WebViewDialog::_normalizeHtml(const QString& html) {
    static const QRegularExpression comments(QStringLiteral("<!--[\\s\\S]*?-->"));
    static const QRegularExpression scripts(QStringLiteral("<script[\\s\\S]*?</script>"));
    static const QRegularExpression noPrint(QStringLiteral("<div class=\"no-print-pdf\">[\\s\\S]*?</div>"));
    static const QRegularExpression buttons(QStringLiteral("<button[^>]*id=\"(?:print|pdf|excel)-[^>]*>[\\s\\S]*?</button>"));
    static const QRegularExpression styles(QStringLiteral("<style[^>]*>([\\s\\S]*?)</style>"));
    static const QRegularExpression body(QStringLiteral("<body[^>]*>([\\s\\S]*?)</body>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString cleaned = html;
    cleaned.remove(comments);
    cleaned.remove(scripts);
    cleaned.remove(noPrint);
    cleaned.remove(buttons);
    QStringList collected;
    for (auto it = styles.globalMatch(cleaned); it.hasNext();) collected << it.next().captured(1);
    const auto bodyMatch = body.match(cleaned);
    const QString content = bodyMatch.hasMatch() ? bodyMatch.captured(1) : cleaned;
    // The page keeps the direction it says it reads in (right to left unless it says otherwise).
    const QString direction = print_direction::pageDirection(cleaned) == Qt::LeftToRight ? QStringLiteral("ltr")
                                                                                          : QStringLiteral("rtl");
    return QStringLiteral("<!DOCTYPE html><html dir=\"%1\"><head><meta charset=\"utf-8\"><style>"
                          "body { direction: %1; font-family: Ara, sans-serif; -webkit-print-color-adjust: exact;"
                          " print-color-adjust: exact; }\n"
                          "table { width: 100%; border-collapse: collapse; }\n"
                          "img { max-width: 100%; }\n")
               .arg(direction) +
           collected.join(QLatin1Char('\n')) +
           // The printed page's own margins stand in for the body's screen margin, which would
           // otherwise narrow every block and table twice.
           QStringLiteral("\nbody { margin: 0; }</style></head><body>") + content +
           QStringLiteral("</body></html>");
}

PdfBytesResult WebViewDialog::_convertHtmlToPdf(const QString& html) {
    if (!Theme::registerFonts()) return PdfBytesResult::failure(tx(QStringLiteral("webview.font_missing")));
    const Qt::LayoutDirection page = print_direction::pageDirection(html);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return PdfBytesResult::failure(buffer.errorString());
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(kPrintJobName);
        writer.setCreator(QStringLiteral("Nuvarel"));
        // A4 portrait, 2 cm on every side.
        constexpr qreal kMargin = 56.69;
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));

        ResourceOnlyImageHandler imageHandler;
        OfflineTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(Theme::font(12));
        QTextOption option = document.defaultTextOption();
        option.setTextDirection(page);
        option.setAlignment(Qt::AlignLeading);
        // Lines break between words alone: a number or a word never splits over two lines, and a
        // table's column is never narrower than its widest word (the converter's default breaks
        // anywhere, so it sizes columns down to a single character).
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.documentLayout()->setPaintDevice(&writer);
        document.documentLayout()->registerHandler(QTextFormat::ImageObject, &imageHandler);
        // The converter lays a table's columns out from the left: a right-to-left page's rows are
        // written in mirrored order.
        document.setHtml(page == Qt::RightToLeft ? print_direction::mirroredTables(html) : html);
        dropOutsideImages(document);
        // The converter reads no CSS "direction" and sizes tables to their content: apply the page's
        // direction and fixed rules to the document itself.
        // One edit for all blocks: the layout runs once at its end, not once per block (a long
        // statement has tens of thousands of blocks).
        QTextCursor edit(&document);
        edit.beginEditBlock();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            QTextCursor(block).setBlockFormat(pageBlockFormat(block, page));
        edit.endEditBlock();
        QList<QTextFrame*> frames{document.rootFrame()};
        while (!frames.isEmpty()) {
            QTextFrame* frame = frames.takeFirst();
            frames << frame->childFrames();
            QTextFrameFormat format = frame->frameFormat();
            format.setLayoutDirection(page);
            if (qobject_cast<QTextTable*>(frame)) {
                if (format.width().type() == QTextLength::VariableLength)
                    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
                // A narrower table stands at the start side unless the page places it.
                QTextTableFormat table = format.toTableFormat();
                if (!(table.alignment() & Qt::AlignHorizontal_Mask))
                    table.setAlignment(page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
                format = table;
            }
            frame->setFrameFormat(format);
        }
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        // A table or a word wider than the page shrinks the whole page to fit rather than run off
        // the paper; past kMaxShrink lines break anywhere instead, as they must to stay on it.
        const qreal pageWidth = writer.width();
        if (document.size().width() > pageWidth) {
            const qreal shrink = std::min(document.size().width() / pageWidth, kMaxShrink);
            document.setPageSize(QSizeF(pageWidth * shrink, writer.height() * shrink));
            if (document.size().width() > pageWidth * shrink + 1) {
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                document.setDefaultTextOption(option);
            }
        }
        document.print(&writer);
    }
    if (bytes.isEmpty()) return PdfBytesResult::failure(tx(QStringLiteral("webview.preview_load_failed")));
    return PdfBytesResult::success(bytes);
}

void WebViewDialog::_showResult(const PdfBytesResult& result) {
    if (!result.ok) {
        _showError(result.error);
        return;
    }
    _pdfBytes = result.bytes;
    _showPreview();
}

void WebViewDialog::_showError(const QString& error) {
    QString text = error;
    if (text.startsWith(QLatin1String("Exception: "))) text = text.mid(11);
    if (text.trimmed().isEmpty()) text = tx(QStringLiteral("webview.preview_load_failed"));
    _errorText->setText(text);
    _body->setCurrentWidget(_errorView);
}

void WebViewDialog::_showPreview() {
    _document->close();
    _pdfBuffer.close();
    _pdfBuffer.setData(_pdfBytes);
    _pdfBuffer.open(QIODevice::ReadOnly);
    _document->load(&_pdfBuffer);
    const auto settle = [this] {
        if (_document->status() == QPdfDocument::Status::Ready) {
            _body->setCurrentWidget(_preview);
        } else if (_document->status() == QPdfDocument::Status::Error) {
            // Bytes that look like a PDF but do not load: say why rather than show an empty page.
            _showError(pdfErrorText(_document->error()));
        }
    };
    settle();
    if (_document->status() == QPdfDocument::Status::Loading) {
        const quint64 attempt = _attempt;
        auto* connection = new QMetaObject::Connection;
        *connection = connect(_document, &QPdfDocument::statusChanged, this, [this, settle, attempt, connection] {
            if (_document->status() == QPdfDocument::Status::Loading) return;
            disconnect(*connection);
            delete connection;
            if (attempt == _attempt) settle();
        });
    }
}

void WebViewDialog::_print() {
    if (_document->status() != QPdfDocument::Status::Ready) return;
    _printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    _printer->setDocName(kPrintJobName);
    _printer->setPageSize(QPageSize(QPageSize::A4));
    _printer->setFullPage(true);
    auto* dialog = new QPrintDialog(_printer.get(), this);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, _document->pageCount());
    QPrinter* printer = _printer.get();
    connect(dialog, &QDialog::accepted, this, [this, printer] { _printAccepted(printer); });
    dialog->open();
}

void WebViewDialog::_printAccepted(QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) {
        Toast::show(this, tx(QStringLiteral("webview.print_failed")), ToastKind::Error);
        return;
    }
    int from = printer->fromPage() > 0 ? printer->fromPage() - 1 : 0;
    int to = printer->toPage() > 0 ? printer->toPage() - 1 : _document->pageCount() - 1;
    to = std::min(to, _document->pageCount() - 1);
    // Pages are drawn as images of up to 300 dpi, scaled to the paper.
    const qreal dpi = std::min(300, printer->resolution());
    for (int page = from; page <= to; ++page) {
        if (page > from) printer->newPage();
        const QSizeF points = _document->pagePointSize(page);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = _document->render(page, pixels);
        const QRect target = painter.viewport();
        const QSizeF scaled = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(target.x() + (target.width() - scaled.width()) / 2, target.y(), scaled.width(),
                                 scaled.height()),
                          image);
    }
    painter.end();
}

void WebViewDialog::_share() {
    if (_pdfBytes.isEmpty()) return;
    QPointer<WebViewDialog> self(this);
    ShareService::instance().shareOrSave(
        this, _pdfBytes, kSharedFileName, QStringLiteral("application/pdf"),
        [self](const QString& path, const QString& errorText) {
            if (!self) return;
            if (!path.isEmpty()) Toast::show(self, tx(QStringLiteral("webview.saved")), ToastKind::Success);
            else if (!errorText.isEmpty()) Toast::show(self, errorText, ToastKind::Error);
        });
}

void WebViewDialog::_openOriginalUrlExternally() {
    const QUrl target(_url, QUrl::StrictMode);
    if (!UrlOpener::canOpen(target)) return;
    UrlOpener::open(target);
}

#include "webview_dialog.moc"

// The entry the application resolves when it loads this library (widgets/webview/print_preview.h).
extern "C" Q_DECL_EXPORT QWidget* nuvarel_open_print_preview(QWidget* context, const QString& url,
                                                             const QString& title) {
    return WebViewDialog::open(context, url, title);
}

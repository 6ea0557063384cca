// A stored invoice as the service prints it, converted as the print page converts it and read back
// from the PDF: every amount whole on one line, item names on one line, the lines table across the
// page, in a right-to-left page and a left-to-right one.
#include <QBuffer>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <gtest/gtest.h>

#include "data/repos/sale_repo.h"
#include "data/services/sale_service.h"
#include "service_double/double_fixture.h"
#include "support/await.h"
#include "widgets/webview/webview_dialog.h"

// A converted page read back: its text, where pieces of it are painted, and how it looks.
struct PrintedPage {
    QBuffer buffer;
    QPdfDocument document;
    QString text;
    QSizeF size;

    // The words the page paints, as poppler's text tool reads them: a figure broken over two lines
    // reads as two words.
    QMultiHash<QString, QRectF> words;

    explicit PrintedPage(const QByteArray& bytes) {
        QTemporaryFile file;
        if (file.open()) {
            file.write(bytes);
            file.flush();
            QProcess tool;
            tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file.fileName(), QStringLiteral("-")});
            tool.waitForFinished(30000);
            static const QRegularExpression word(QStringLiteral(
                "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
            const QString listed = QString::fromUtf8(tool.readAllStandardOutput());
            for (auto it = word.globalMatch(listed); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                words.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
            }
        }
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        waitUntil([&] { return document.status() != QPdfDocument::Status::Loading; }, 5000);
        if (document.pageCount() < 1) return;
        text = document.getAllText(0).text();
        size = document.pagePointSize(0);
    }
    // The box of the first `piece` in the page's text, in points; empty when the text does not hold
    // it unbroken (a piece split over two lines reads with a line break inside it).
    QRectF box(const QString& piece) {
        const qsizetype at = text.indexOf(piece);
        if (at < 0) return {};
        return document.getSelectionAtIndex(0, int(at), int(piece.size())).boundingRectangle();
    }
    // The horizontal span, in points, of the pixels painted in `colour`.
    std::pair<qreal, qreal> spanOf(QColor colour) {
        constexpr int kPixelsPerPoint = 2;
        const QImage image = document.render(0, (size * kPixelsPerPoint).toSize()).convertToFormat(QImage::Format_RGB32);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = line[x];
                if (std::abs(qRed(pixel) - colour.red()) > 6 || std::abs(qGreen(pixel) - colour.green()) > 6 ||
                    std::abs(qBlue(pixel) - colour.blue()) > 6)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) return {0, 0};
        return {qreal(left) / kPixelsPerPoint, qreal(right + 1) / kPixelsPerPoint};
    }
};

// The width the printed page's text runs in: A4 less its 2 cm margins.
constexpr qreal kPrintedTextWidth = 595.28 - 2 * 56.69;

QByteArray printedPdf(const RawReply& answer) {
    const PrintableHtml printable = WebViewDialog::_extractPrintableHtml(answer);
    EXPECT_TRUE(printable.ok) << printable.error.toStdString();
    const PdfBytesResult converted = WebViewDialog::_convertHtmlToPdf(printable.html);
    EXPECT_TRUE(converted.ok) << converted.error.toStdString();
    return converted.bytes;
}

class PrintedInvoiceTest : public DoubleFixture {};

TEST_F(PrintedInvoiceTest, TheStoredInvoiceReadsWholeInBothDirections) {
    ASSERT_EQ(signInAsAdmin(), QString());
    const ResultMap link = awaitFuture(SaleRepo(std::make_shared<SaleService>()).printSale("1001", 1, 0, 1, 1));
    ASSERT_TRUE(result::ok(link)) << result::msg(link).toStdString();
    const RawReply served = awaitFuture(
        ServerAccess::instance().fetchRaw(link.value("printUrl").toString(), {{"Accept", WebViewDialog::kAccept}}));
    ASSERT_EQ(served.status, 200);
    const QString html = QString::fromUtf8(served.body);
    ASSERT_TRUE(html.contains(QStringLiteral("dir=\"rtl\"")));

    QStringList amounts;
    static const QRegularExpression amount(QStringLiteral(">(-?[0-9]+\\.[0-9]+)<"));
    for (auto it = amount.globalMatch(html); it.hasNext();) amounts << it.next().captured(1);
    ASSERT_GE(amounts.size(), 10);
    QStringList items;
    static const QRegularExpression item(QStringLiteral("<tr><td>[0-9]+</td><td>([^<]+)</td>"));
    for (auto it = item.globalMatch(html); it.hasNext();) items << it.next().captured(1);
    ASSERT_EQ(items.size(), 2);

    for (const char* direction : {"rtl", "ltr"}) {
        SCOPED_TRACE(direction);
        RawReply answer = served;
        answer.body = QString(html).replace(QStringLiteral("dir=\"rtl\""), QStringLiteral("dir=\"%1\"").arg(direction)).toUtf8();
        PrintedPage page(printedPdf(answer));
        ASSERT_EQ(page.document.pageCount(), 1);
        for (const QString& figure : amounts)
            EXPECT_TRUE(page.words.contains(figure)) << figure.toStdString() << " is not one word on the page";
        const qreal line = page.words.value(QStringLiteral("1001")).height();
        ASSERT_GT(line, 0);
        // An item's name on one line. The page's text reads a line of a left-to-right page in the
        // order it is painted, so a right-to-left name comes with its words in reverse.
        for (const QString& name : items) {
            QStringList words = name.split(QLatin1Char(' '));
            std::reverse(words.begin(), words.end());
            const QString painted = page.text.contains(name) ? name : words.join(QLatin1Char(' '));
            const QRectF box = page.box(painted);
            EXPECT_FALSE(box.isEmpty()) << name.toStdString() << " is not on one line in " << page.text.toStdString();
            EXPECT_LT(box.height(), 1.5 * line) << name.toStdString() << " wraps";
        }
        // The lines table, asked at width="100%", spans the text width: its heading row's
        // background runs across it.
        const auto [left, right] = page.spanOf(QColor(0xf3, 0xe7, 0xc4));
        EXPECT_GE(right - left, 0.95 * kPrintedTextWidth) << "the lines table runs from " << left << " to " << right;
        EXPECT_GE(left, (page.size.width() - kPrintedTextWidth) / 2 - 1);
        EXPECT_LE(right, (page.size.width() + kPrintedTextWidth) / 2 + 1);
    }
}

// A table whose figures cannot stand side by side on the paper shrinks with the page rather than
// lose columns past its edge or break its figures.
TEST(PrintedWideTable, ShrinksToThePaperWithEveryFigureWhole) {
    QStringList figures;
    QString cells;
    for (int i = 0; i < 14; ++i) {
        figures << QStringLiteral("%1.875").arg(1234560 + i);
        cells += QStringLiteral("<td>%1</td>").arg(figures.last());
    }
    for (const char* direction : {"rtl", "ltr"}) {
        SCOPED_TRACE(direction);
        RawReply answer;
        answer.reached = true;
        answer.status = 200;
        answer.contentType = "text/html";
        answer.body = QStringLiteral("<html dir=\"%1\"><body><p>كشف</p><table width=\"100%\" border=\"1\" cellpadding=\"4\"><tr>%2</tr></table></body></html>")
                          .arg(QString::fromLatin1(direction), cells)
                          .toUtf8();
        PrintedPage page(printedPdf(answer));
        for (const QString& figure : figures) {
            ASSERT_TRUE(page.words.contains(figure)) << figure.toStdString() << " is not one word on the page";
            const QRectF box = page.words.value(figure);
            EXPECT_GE(box.left(), (page.size.width() - kPrintedTextWidth) / 2 - 1) << figure.toStdString();
            EXPECT_LE(box.right(), (page.size.width() + kPrintedTextWidth) / 2 + 1) << figure.toStdString() << " runs off the paper";
        }
    }
}

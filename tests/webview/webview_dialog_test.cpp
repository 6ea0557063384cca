/*
 * Drives the print preview dialog against a scripted HTTPS server and checks what it shows,
 * fetches, saves and prints, with the conversion to PDF and the HTML helpers also called directly.
 * The fixture trusts the test CA, starts the server and catches links meant for a browser. A test
 * scripts its answer first and then calls open(), which returns when the dialog stands on its
 * error or preview view or the wait runs out. PDF bytes are read back through QPdfDocument and
 * judged by page count, text, the boxes of words and rendered pixels. The mirroring, direction and
 * cleaning tests work on strings and need neither the fixture nor the server.
 */
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "platform/localization.h"
#include "platform/server_access.h"
#include "platform/url_opener.h"
#include "support/await.h"
#include "support/test_https_server.h"
#include "widgets/webview/print_direction.h"
#include "widgets/webview/print_preview.h"
#include "widgets/webview/webview_dialog.h"

// A one-page PDF made with the platform's own writer.
static QByteArray samplePdf(const QString& text = "Invoice") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(200, 200, text);
    // Ending the painter finishes the PDF, so its closing tables are in the buffer before the
    // bytes are returned; a return before this would hand out a truncated file.
    painter.end();
    return bytes;
}

// What readPdf() found. With no pages, the size and text keep their defaults, so a failed load
// shows up as a page count mismatch rather than a crash.
struct PdfText {
    int pages = 0;
    // The first page's size in points (1/72 inch); later pages are not measured.
    QSizeF size;
    QString text;
};
// Loads the bytes and joins the text of the pages in order, with nothing put between them. The
// buffer is declared before the document because locals are destroyed in reverse: the document
// must go before the device it reads from.
static PdfText readPdf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Waits for any state but Loading, so bytes that are no PDF end the wait as soon as the load
    // fails instead of using up the five seconds.
    waitUntil([&] { return document.status() != QPdfDocument::Status::Loading; }, 5000);
    PdfText out;
    out.pages = document.pageCount();
    if (out.pages > 0) {
        out.size = document.pagePointSize(0);
        for (int i = 0; i < out.pages; ++i) out.text += document.getAllText(i).text();
    }
    return out;
}

// Googletest builds a new fixture for each test, so the server, its recorded requests and the list
// of opened links start empty every time.
class WebViewDialogTest : public testing::Test {
protected:
    // The CA is trusted before any dialog exists, since the dialog's first request already has to
    // accept the server's certificate.
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        // Some tests compare with literal English text, such as "Could not load the print page
        // (error 500)", so the language is fixed here.
        Localization::instance().setLocale("en");
        // Records the link instead of starting a browser. The handler holds this fixture's
        // pointer, so TearDown() has to replace it before the fixture is destroyed.
        UrlOpener::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { UrlOpener::setHandler({}); }

    // The default path carries a query, so a test can check that the signature reaches the server
    // exactly as it stood in the link.
    QString link(const QString& path = "/print/7?signature=abc") const { return server.origin() + path; }

    // Opens the page as a person would see it and waits until it has settled on a view.
    std::unique_ptr<WebViewDialog> open(const QString& url) {
        // The page is really shown, not just built: tests ask isVisible() of its buttons, and that
        // is false for children of a hidden window.
        auto page = std::make_unique<WebViewDialog>(url, "Sales invoice 7");
        page->resize(800, 900);
        page->show();
        settle(page.get());
        return page;
    }
    // The views are told apart by object name. The loading spinner's view has an empty name, which
    // the retry test relies on.
    static QString currentView(WebViewDialog* page) {
        return page->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    // Waits for either final view, up to 15 seconds. A timeout is not reported here; the caller's
    // own check of currentView() fails then. It returns at once if a final view is already
    // showing, so after a retry the old view must be gone before this is called.
    static void settle(WebViewDialog* page) {
        waitUntil([&] { return currentView(page) == "errorView" || currentView(page) == "previewView"; }, 15000);
    }
    // Reads the label whichever view is current, so it can also be put in the failure message of a
    // test that expected the preview.
    static QString errorText(WebViewDialog* page) { return page->findChild<QLabel*>("errorText")->text(); }

    TestHttpsServer server;
    QList<QUrl> opened;
};

// The same PDF bytes are sent with a parameterised PDF type, with no type and with a generic
// binary type. All three must reach the preview byte for byte, so the decision cannot rest on the
// content type alone.
TEST_F(WebViewDialogTest, PdfAnswersAreShownAsTheyCame) {
    const QByteArray pdf = samplePdf();
    struct Case {
        QByteArray contentType;
        QByteArray body;
    };
    for (const Case& c : {Case{"application/pdf; charset=binary", pdf}, Case{"", pdf}, Case{"application/octet-stream", pdf}}) {
        // One server answers all three rounds, so the record is emptied for the count of one
        // request below to mean this round's.
        server.requests.clear();
        server.enqueue({200, c.contentType, c.body, {}});
        auto page = open(link());
        ASSERT_EQ(currentView(page.get()), "previewView") << errorText(page.get()).toStdString();
        EXPECT_EQ(page->pdfBytesFuture().result().bytes, pdf);
        EXPECT_EQ(page->document()->pageCount(), 1);
        EXPECT_EQ(page->findChild<QLabel*>("pageTitle")->text(), "Sales invoice 7");
        // One GET with the single Accept header and no token.
        ASSERT_EQ(server.requests.size(), 1);
        const RecordedRequest& request = server.requests.first();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/print/7?signature=abc");
        EXPECT_EQ(request.header("Accept"), "application/json, text/html, application/pdf");
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        EXPECT_TRUE(request.header("App-Version-Id").isEmpty());
    }
}

// Covers three shapes of HTML answer: a JSON object with an "html" member, a whole document, and a
// bare fragment labelled plain text. Each must give the same single page.
TEST_F(WebViewDialogTest, HtmlAnswersBecomeAnArabicA4Pdf) {
    struct Case {
        QByteArray contentType;
        QByteArray body;
    };
    const QByteArray page = QString::fromUtf8("<html><head><title>x</title></head><body><p>مرحبا</p></body></html>").toUtf8();
    for (const Case& c : {Case{"application/json", QString::fromUtf8(R"({"html":"<p>مرحبا</p>"})").toUtf8()},
                          Case{"text/html; charset=utf-8", page}, Case{"text/plain", "<p>مرحبا</p>"}}) {
        server.enqueue({200, c.contentType, c.body, {}});
        auto dialog = open(link());
        ASSERT_EQ(currentView(dialog.get()), "previewView") << errorText(dialog.get()).toStdString();
        const PdfText pdf = readPdf(dialog->pdfBytesFuture().result().bytes);
        EXPECT_EQ(pdf.pages, 1);
        // A4 is 210 by 297 mm; at 72 points to 25.4 mm that is 595.28 by 841.89 points. One point
        // of slack absorbs rounding of the page size.
        EXPECT_NEAR(pdf.size.width(), 595.28, 1.0);
        EXPECT_NEAR(pdf.size.height(), 841.89, 1.0);
        // The comparison is for equality, not containment, so it also shows that the title "x" in
        // the second answer's head is not printed.
        EXPECT_EQ(pdf.text.trimmed(), QString::fromUtf8("مرحبا"));
    }
}

// Converts directly, without a dialog or a request, and judges the result twice: by the font name
// inside the PDF and by where the ink falls.
TEST_F(WebViewDialogTest, ConvertedPdfUsesTheEmbeddedAraFontShaped) {
    const PdfBytesResult result = WebViewDialog::_convertHtmlToPdf(WebViewDialog::_normalizeHtml(QString::fromUtf8("<p>مرحبا</p>")));
    ASSERT_TRUE(result.ok);
    // The Arabic face is embedded (as a subset) and the word is drawn with its joined forms.
    EXPECT_TRUE(result.bytes.contains("NotoSansArabic")) << "font not embedded";
    QBuffer buffer;
    buffer.setData(result.bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_TRUE(waitUntil([&] { return document.status() == QPdfDocument::Status::Ready; }));
    // A4 at two pixels to the point: 595.28 x 2 gives 1191 and 841.89 x 2 gives 1684.
    const QImage image = document.render(0, QSize(1191, 1684));
    // Ink only in the top-right corner: the text starts at the right margin (right to left).
    int leftInk = 0, rightInk = 0;
    // Looks at the top 300 rows, which are 150 points of paper. The alpha test matters because a
    // fully transparent pixel has gray 0 and would otherwise count as black ink. Columns 0 to 594
    // count as left, the rest as right.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128) (x < image.width() / 2 ? leftInk : rightInk)++;
    EXPECT_GT(rightInk, 50);
    EXPECT_EQ(leftInk, 0);
}

// The converted page read back from the PDF: its text and where each piece of it is painted.
struct PdfPage {
    // The buffer stands before the document so that it is destroyed after it; the document reads
    // from it for as long as it lives, and box() asks for selections long after loading.
    QBuffer buffer;
    QPdfDocument document;
    QString text;
    // Only the first page's text is kept, and box() and fullStopBeside() look on that page too, so
    // the indexes found in the text fit the page they are used on.
    explicit PdfPage(const QByteArray& bytes) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        waitUntil([&] { return document.status() != QPdfDocument::Status::Loading; }, 5000);
        text = document.getAllText(0).text();
    }
    // The painted box of the first `word` on the page (empty when the page does not hold it). The
    // page's text comes in the reader's own order, so only single words are looked for.
    QRectF box(const QString& word, int offset = 0, int length = -1) {
        // A position in the page's text is also the character index that getSelectionAtIndex()
        // takes. The first match wins, so a word looked for must not occur earlier inside another
        // one.
        const qsizetype at = text.indexOf(word);
        if (at < 0) return {};
        // A negative length means the whole word; offset and length together pick out a part of
        // it, such as the sign of a number.
        return document.getSelectionAtIndex(0, int(at) + offset, length < 0 ? int(word.size()) : length).boundingRectangle();
    }
    // The box of the full stop on the line of `word` nearest to it.
    QRectF fullStopBeside(const QString& word) {
        // The word's box gives the height of its line. Full stops, decimal points included, whose
        // centre lies above or below that box belong to other lines and are passed over; of the
        // rest the horizontally nearest wins. The result is empty when the line has none.
        const QRectF near = box(word);
        QRectF found;
        for (qsizetype at = text.indexOf(QLatin1Char('.')); at >= 0; at = text.indexOf(QLatin1Char('.'), at + 1)) {
            const QRectF dot = document.getSelectionAtIndex(0, int(at), 1).boundingRectangle();
            if (dot.center().y() < near.top() || dot.center().y() > near.bottom()) continue;
            // The first full stop on the line is taken without comparison, because an empty box
            // has no meaningful centre to measure from.
            if (found.isEmpty() || std::abs(dot.center().x() - near.center().x()) < std::abs(found.center().x() - near.center().x()))
                found = dot;
        }
        return found;
    }
};

// A sales invoice as the service prints it: a head of labels and values, the lines, the totals.
QString salesInvoice(const char* direction) {
    // The argument replaces %1 in the dir attribute alone. The percent signs of width="100%" are
    // followed by a quote, not a digit, so arg() leaves them as they are. The language and the
    // right-aligned headings stay the same in both directions, which leaves dir as the one
    // difference between the two invoices.
    return QString::fromUtf8(R"(<!DOCTYPE html><html lang="ar" dir="%1"><head><meta charset="utf-8"><style>
table.lines td { text-align: center; } table.info th, table.totals th { text-align: right; }</style></head><body>
<h1 align="center">فاتورة مبيعات</h1>
<table class="info" width="100%" cellpadding="4">
<tr><th>رقم الفاتورة</th><td>1007</td><th>التاريخ</th><td>2024-05-05</td></tr>
<tr><th>العميل</th><td>Alnada Jewellery Est.</td><th>نوع الدفع</th><td>نقدي</td></tr>
<tr><th>رقم القيد</th><td>4455</td><th>البيان</th><td>مؤسسة اللؤلؤ.</td></tr></table>
<table class="lines" width="100%" border="1" cellspacing="0" cellpadding="4">
<tr><th>#</th><th>الصنف</th><th>الوزن</th><th>الإجمالي</th></tr>
<tr><td>17</td><td>Gold ring</td><td>5.250</td><td>-1543.875</td></tr></table>
<table class="totals" cellpadding="4"><tr><th>الصافي</th><td>1950.000</td></tr></table></body></html>)")
        .arg(QString::fromLatin1(direction));
}

// The printed page reads as the answer says, down to its tables: in a right-to-left invoice "#"
// and every label stand at the right, each value left of its label, the journal number beside its
// own label; a left-to-right one is the mirror. Every text reads in its own direction.
TEST_F(WebViewDialogTest, ThePrintedPageRunsInThePagesDirectionDownToItsTables) {
    // Both directions go through the same checks on the same invoice, so a layout that ignores the
    // direction passes at most one of the rounds.
    for (const bool rtl : {true, false}) {
        const PdfBytesResult result = WebViewDialog::_convertHtmlToPdf(WebViewDialog::_normalizeHtml(salesInvoice(rtl ? "rtl" : "ltr")));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        PdfPage page(result.bytes);
        // Gives the horizontal centre of a piece. It uses EXPECT because ASSERT returns void and
        // cannot stand in a lambda that returns a number; a missing piece is reported and then
        // compared as 0.
        const auto x = [&](const char* piece) {
            const QRectF box = page.box(QString::fromUtf8(piece));
            EXPECT_FALSE(box.isEmpty()) << piece << " not found in " << page.text.toStdString();
            return box.center().x();
        };
        // Reading order along a row, from the page's start side.
        const auto before = [&](const char* first, const char* second) {
            // The piece read first has the larger x in a right-to-left page and the smaller x in a
            // left-to-right one.
            return rtl ? x(first) > x(second) : x(first) < x(second);
        };
        const char* way = rtl ? " (right to left)" : " (left to right)";
        EXPECT_TRUE(before("#", "الإجمالي")) << "the lines' first column" << way;
        // "17" occurs nowhere else in the invoice, not even inside 1007 or -1543.875, so the
        // search cannot land in another number.
        EXPECT_TRUE(before("17", "-1543.875")) << "a line's number, then its total" << way;
        EXPECT_TRUE(before("الفاتورة", "1007")) << "a label, then its value" << way;
        EXPECT_TRUE(before("1007", "التاريخ")) << "a value, then the next label" << way;
        EXPECT_TRUE(before("القيد", "4455")) << "the journal number beside its own label" << way;
        EXPECT_TRUE(before("4455", "البيان")) << way;
        EXPECT_TRUE(before("الصافي", "1950.000")) << "a total beside its label" << way;
        // The full stop of an English name at its end (the right), of an Arabic one at its end (the
        // left); a number's sign in front.
        EXPECT_GT(page.fullStopBeside(QStringLiteral("Est")).left(), x("Est")) << "Alnada Jewellery Est." << way;
        EXPECT_LT(page.fullStopBeside(QString::fromUtf8("اللؤلؤ")).right(), x("اللؤلؤ")) << "مؤسسة اللؤلؤ." << way;
        // Offset 0 with length 1 is the minus sign, offset 1 with length 4 is "1543". The sign
        // must end left of the digits in both page directions, since numbers read left to right in
        // Arabic too.
        EXPECT_LT(page.box(QStringLiteral("-1543.875"), 0, 1).right(), page.box(QStringLiteral("-1543.875"), 1, 4).left()) << way;
        // A plain cell stands at the page's start side of its column: the name at the right of
        // its half of the page in Arabic, at the left in English.
        const qreal middle = page.document.pagePointSize(0).width() / 2;
        // The name itself runs left to right either way, so its rightmost word is "Est" and its
        // leftmost "Alnada"; each branch tests the word nearest the page's start side. The middle
        // is about 297.6 points.
        if (rtl) EXPECT_GT(page.box(QStringLiteral("Est")).right(), middle) << way;
        else EXPECT_LT(page.box(QStringLiteral("Alnada")).left(), middle) << way;
    }
}

// Compares whole output strings, so tag case, attributes, missing end tags and text outside the
// table must come through unchanged while the cells trade places.
TEST(MirroredTables, EachRowsCellsInReverseOrderAsTheConverterPlacesThem) {
    const struct {
        const char* name;
        const char* html;
        // The table's width is its widest row, spans counted. In the "spans" case the first row
        // has 1 + 2 = 3 columns; the second has c and d plus the one that a's rowspan reaches
        // into, again 3, so it gets no filler. A row of one cell in a table of three gets two
        // empty cells in front.
        const char* mirrored;
    } cases[] = {
        {"rows and sections", "<table border=1><thead><tr><th>#</th><th>a</th></tr></thead><tr><td>1</td> <td>x</td></tr></table>",
         "<table border=1><thead><tr><th>a</th><th>#</th></tr></thead><tr><td>x</td><td>1</td> </tr></table>"},
        {"cells and rows closed by the next one", "<TABLE><TR><TD>1<TD>2<TR><TD>3<td>4</TABLE>after",
         "<TABLE><TR><TD>2<TD>1<TR><td>4<TD>3</TABLE>after"},
        {"a short row's missing cells at its start", "<table><tr><td>1</td><td>2</td><td>3</td></tr><tr><td>4</td></tr></table>",
         "<table><tr><td>3</td><td>2</td><td>1</td></tr><tr><td></td><td></td><td>4</td></tr></table>"},
        {"spans", "<table><tr><td rowspan=\"2\">a</td><td colspan='2'>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
         "<table><tr><td colspan='2'>b</td><td rowspan=\"2\">a</td></tr><tr><td>d</td><td>c</td></tr></table>"},
        {"a span below a shorter row", "<table><tr><td>a</td></tr><tr><td colspan=3>b</td></tr></table>",
         "<table><tr><td></td><td></td><td>a</td></tr><tr><td colspan=3>b</td></tr></table>"},
        {"a nested table", "<table><tr><td>a<table><tr><td>x</td><td>y</td></tr></table></td><td>b</td></tr></table>",
         "<table><tr><td>b</td><td>a<table><tr><td>y</td><td>x</td></tr></table></td></tr></table>"},
        {"a table left open ends with the page", "<body><table><tr><td>a<td>b</body></html>",
         "<body><table><tr><td>b<td>a</body></html>"},
        {"a '>' inside an attribute", "<table><tr><td title=\"a>b\">1</td><td>2</td></tr></table>",
         "<table><tr><td>2</td><td title=\"a>b\">1</td></tr></table>"},
        {"no table", "<p>a</td></tr></table></p>", "<p>a</td></tr></table></p>"},
    };
    // Compared as std::string so that a failure prints readable HTML; the case's name tells which
    // row of the table failed.
    for (const auto& c : cases)
        EXPECT_EQ(print_direction::mirroredTables(QString::fromUtf8(c.html)).toStdString(), std::string(c.mirrored)) << c.name;

    // A table too wide to mirror keeps its order.
    const QString wide = QStringLiteral("<table><tr><td colspan=\"%1\">a</td><td>b</td></tr></table>")
                             .arg(print_direction::kMaxMirroredColumns);
    // The first cell alone spans the allowed maximum and the second adds one more, so the table is
    // just one column over the limit.
    EXPECT_EQ(print_direction::mirroredTables(wide), wide);
}

// A dir on the html element outranks one on the body, and one on an inner element such as a
// paragraph does not count. Tag and attribute names match in any case, and the value may be quoted
// either way or not at all.
TEST(PageDirection, TheAnswersHtmlOrBodyDecidesAndRightToLeftStands) {
    const struct {
        const char* html;
        Qt::LayoutDirection direction;
    } cases[] = {{"<html dir=\"ltr\"><body>x</body></html>", Qt::LeftToRight},
                 {"<HTML lang=en DIR=LTR>", Qt::LeftToRight},
                 {"<html><body class=\"a\" dir='ltr'>", Qt::LeftToRight},
                 {"<html dir=\"rtl\"><body dir=\"ltr\">", Qt::RightToLeft},
                 {"<html><body><p dir=\"ltr\">x</p></body></html>", Qt::RightToLeft},
                 {"<p>no page</p>", Qt::RightToLeft}};
    for (const auto& c : cases) EXPECT_EQ(print_direction::pageDirection(QString::fromUtf8(c.html)), c.direction) << c.html;
    // The cleaned page says it.
    EXPECT_EQ(print_direction::pageDirection(WebViewDialog::_normalizeHtml("<html dir=\"ltr\"><body>x</body></html>")),
              Qt::LeftToRight);
    // A fragment with no html element gets the right-to-left default written into the page built
    // around it.
    EXPECT_EQ(print_direction::pageDirection(WebViewDialog::_normalizeHtml("<p>x</p>")), Qt::RightToLeft);
}

// A "message" that is blank gives way to "error", while one with content is shown with its spaces
// kept. Without a usable text the status code is named, except on a 200, where the general text
// appears. A 200 whose JSON carries a message and no page is an error as well, and a leading
// "Exception: " is cut off.
TEST_F(WebViewDialogTest, ServerErrorsAreExplained) {
    struct Case {
        int status;
        QByteArray contentType;
        QByteArray body;
        QString shown;
    };
    // Built inside the test, after SetUp() has chosen the language, because tx() is evaluated
    // here.
    const std::vector<Case> cases = {
        {404, "application/json", R"({"message":"  ","error":"Not found"})", "Not found"},
        {403, "application/json", R"({"message":" Link expired ","error":"x"})", " Link expired "},
        {500, "text/plain", "Internal Server Error", tx("webview.print_load_failed", {{"statusCode", "500"}})},
        {422, "application/json", R"(["a"])", tx("webview.print_load_failed", {{"statusCode", "422"}})},
        {200, "application/json", R"({"message":"No invoice"})", "No invoice"},
        {200, "application/json", R"({"error":"Exception: Bad template"})", "Bad template"},
        {200, "application/json", R"({"message":""})", tx("webview.preview_load_failed")},
        // A key that begins with U+FEFF is another key.
        {404, "application/json", "{\"\xEF\xBB\xBFmessage\":\"x\",\"error\":\"Not found\"}", "Not found"},
    };
    // Pins one expected text to a literal. Without it a missing translation or an unfilled status
    // code would appear on both sides of the comparison and go unnoticed.
    EXPECT_EQ(cases[2].shown, "Could not load the print page (error 500)");
    for (const Case& c : cases) {
        server.enqueue({c.status, c.contentType, c.body, {}});
        auto page = open(link());
        ASSERT_EQ(currentView(page.get()), "errorView") << c.body.toStdString();
        EXPECT_EQ(errorText(page.get()), c.shown);
        EXPECT_TRUE(page->findChild<QPushButton*>("retryButton")->isVisible());
        EXPECT_TRUE(page->findChild<QPushButton*>("openOriginalButton")->isVisible());
    }
}

TEST_F(WebViewDialogTest, BytesThatLookLikePdfButDoNotLoadSayWhy) {
    server.enqueue({200, "application/pdf", "%PDF-1.7 this is not a document", {}});
    auto page = open(link());
    ASSERT_EQ(currentView(page.get()), "errorView");
    // Bytes that start like a PDF and fail to load get a text of their own, not the general one,
    // and are not tried as HTML.
    EXPECT_EQ(errorText(page.get()), tx("webview.pdf_invalid"));
    // Fewer than 4 bytes are never taken for a PDF: "%PD" is converted as HTML instead.
    server.enqueue({200, "", "%PD", {}});
    auto short_ = open(link());
    EXPECT_EQ(currentView(short_.get()), "previewView");
}

// Both answers are queued before the page opens and are used in order of arrival: the first
// request gets the 500, the retry gets the PDF.
TEST_F(WebViewDialogTest, RetryFetchesAgainAndShowsTheLatestAnswer) {
    server.enqueue(ScriptedAnswer::json(500, R"({"message":"Busy"})"));
    server.enqueue({200, "application/pdf", samplePdf(), {}});
    auto page = open(link());
    ASSERT_EQ(errorText(page.get()), "Busy");
    QTest::mouseClick(page->findChild<QPushButton*>("retryButton"), Qt::LeftButton);
    // Checked straight after the click, before events are processed again. It also guards settle()
    // below, which would return at once if the error view were still showing.
    EXPECT_EQ(currentView(page.get()), "");  // the spinner again
    settle(page.get());
    EXPECT_EQ(currentView(page.get()), "previewView");
    EXPECT_EQ(server.requests.size(), 2);
}

// Tries plain http, a file, a script, a relative path and an empty link. Each must be refused
// before a request is made, and the button for the original must not pass it on either.
TEST_F(WebViewDialogTest, OnlyHttpsLinksAreFetchedOrOpened) {
    for (const QString& url : {QString("http://127.0.0.1:1/print"), QString("file:///etc/passwd"),
                               QString("javascript:alert(1)"), QString("/relative/print"), QString("")}) {
        auto page = open(url);
        ASSERT_EQ(currentView(page.get()), "errorView");
        EXPECT_EQ(errorText(page.get()), tx("webview.link_not_secure"));
        QTest::mouseClick(page->findChild<QPushButton*>("openOriginalButton"), Qt::LeftButton);
        EXPECT_EQ(currentView(page.get()), "errorView");
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());

    // The counterpart with an https link: it shows that the button does reach the handler, so the
    // empty list above means refusal and not a dead button. The 410 is there to bring up the error
    // view that holds the button.
    server.enqueue(ScriptedAnswer::json(410, R"({"message":"Gone"})"));
    auto page = open(link());
    QTest::mouseClick(page->findChild<QPushButton*>("openOriginalButton"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(link()));
}

TEST_F(WebViewDialogTest, RequestFailuresShowTheClientsText) {
    // Nothing is expected to listen on port 1, so the connection itself fails. The wording belongs
    // to the HTTP client, so the test asks only for some text other than the general one.
    auto page = open("https://127.0.0.1:1/print");
    ASSERT_EQ(currentView(page.get()), "errorView");
    EXPECT_FALSE(errorText(page.get()).isEmpty());
    EXPECT_NE(errorText(page.get()), tx("webview.preview_load_failed"));
}

// A page that does not arrive whole is no document: the error view with the client's text and the retry.
TEST_F(WebViewDialogTest, APrintPageCutShortOrSentToHttpIsAnError) {
    // The redirect target names the same host and port but with http, so what is wrong with it is
    // the scheme.
    const QByteArray plainHttp = QStringLiteral("http://127.0.0.1:%1/print/7").arg(server.serverPort()).toUtf8();
    const ScriptedAnswer broken[] = {
        ScriptedAnswer::cutShort(200, "text/html", "<html><body><p>Invoice</p></body></html>"),
        ScriptedAnswer::cutShort(200, "application/pdf", samplePdf()),
        {302, "text/html", "<html><body>Moved</body></html>", {{"Location", plainHttp}}},
    };
    for (const ScriptedAnswer& answer : broken) {
        // A handler rather than a queued answer: it serves the same broken answer however often
        // the client asks, where a queue would run dry after one request and turn to 404.
        server.setHandler([&](const RecordedRequest&) { return answer; });
        auto page = open(link());
        ASSERT_EQ(currentView(page.get()), "errorView") << answer.body.left(20).toStdString();
        EXPECT_FALSE(errorText(page.get()).isEmpty());
        EXPECT_NE(errorText(page.get()), tx("webview.preview_load_failed"));
        EXPECT_TRUE(page->findChild<QPushButton*>("retryButton")->isVisible());

        // Replaces the handler before the click, so the retry is the first request to get a whole
        // document.
        server.setHandler([](const RecordedRequest&) { return ScriptedAnswer{200, "application/pdf", samplePdf(), {}}; });
        QTest::mouseClick(page->findChild<QPushButton*>("retryButton"), Qt::LeftButton);
        settle(page.get());
        EXPECT_EQ(currentView(page.get()), "previewView");
    }
}

// The page refers to a remote stylesheet and image, a local image by several routes, a resource
// file and one inline image. Green marks the local image and red the inline one, so the rendered
// page shows which of them was read.
TEST_F(WebViewDialogTest, ConversionLoadsNothingFromOutside) {
    QTemporaryDir dir;
    QFile local(dir.filePath("secret.png"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    green.save(&local, "PNG");
    // The file is written and closed before the watch is set up, or the test's own access would be
    // reported as the converter's.
    local.close();
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(&pngBuffer, "PNG");
    // The three arguments go in with one arg() call, which fills the places in a single pass, so a
    // percent sign in a path or in the image data is not taken for another place.
    const QString html = QString("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\"></head><body>"
                                 "<img src=\"%1/remote.png\"><img src=\"file://%2\"><img src=\"%2\">"
                                 "<img src=\"qrc:/assets/fonts/Ara-Regular.ttf\">"
                                 "<table background=\"%2\"><tr><td background=\"%2\" width=\"80\" height=\"80\">c</td></tr></table>"
                                 "<p style=\"background-image: url(%2)\">p</p>"
                                 "<img src=\"data:image/png;base64,%3\"></body></html>")
                             .arg(server.origin(), local.fileName(), QString::fromLatin1(png.toBase64()));
    server.enqueue({200, "text/html", html.toUtf8(), {}});
#ifdef Q_OS_LINUX
    // Any opening of the local file, even one whose image is dropped later, is reported here.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(local.fileName()).constData(), IN_OPEN | IN_ACCESS), 0);
#endif
    auto page = open(link());
    ASSERT_EQ(currentView(page.get()), "previewView");
    // Leaves time for a stray request to arrive before the requests are counted.
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), 1);  // the print link alone
#ifdef Q_OS_LINUX
    char events[4096];
    // The descriptor is non-blocking, so with no event waiting read() returns -1 at once instead
    // of hanging; a positive count means the file was opened or read.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the local image was opened";
    close(watch);
#endif
    // The inline image is drawn: red ink on the page.
    QBuffer buffer;
    buffer.setData(page->pdfBytesFuture().result().bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_TRUE(waitUntil([&] { return document.status() == QPdfDocument::Status::Ready; }));
    const QImage image = document.render(0, QSize(595, 842));
    int red_ = 0, green_ = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // White has a high green value as well, so asking for low green keeps the paper from
            // being counted as red ink.
            if (qRed(p) > 200 && qGreen(p) < 60) ++red_;
            if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) ++green_;
        }
    EXPECT_GT(red_, 100);
    EXPECT_EQ(green_, 0);  // the local image was not read
}

TEST_F(WebViewDialogTest, ShareSavesThePdfWhereTheUserPicks) {
    const QByteArray pdf = samplePdf();
    server.enqueue({200, "application/pdf", pdf, {}});
    auto page = open(link());
    ASSERT_EQ(currentView(page.get()), "previewView");
    auto* share = page->findChild<QPushButton*>("shareButton");
    EXPECT_EQ(share->text(), tx("webview.save_pdf"));  // no share sheet on this desktop
    QTest::mouseClick(share, Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    // The file dialog appears some time after the click, so it is looked for repeatedly; the
    // assignment inside the condition keeps the pointer once it is found.
    ASSERT_TRUE(waitUntil([&] { return (dialog = page->findChild<QFileDialog*>("saveFileDialog")) != nullptr; }, 5000));
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("document.pdf"));
    QTemporaryDir dir;
    const QString target = dir.filePath("document.pdf");
    dialog->selectFile(target);
    // QFileDialog::accept() is a protected slot, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }, 5000));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pdf);
}

TEST_F(WebViewDialogTest, PrintOpensTheSystemDialogForDocument) {
    server.enqueue({200, "application/pdf", samplePdf(), {}});
    auto page = open(link());
    ASSERT_EQ(currentView(page.get()), "previewView");
    QTest::mouseClick(page->findChild<QPushButton*>("printButton"), Qt::LeftButton);
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = page->findChild<QPrintDialog*>("printDialog")) != nullptr; }, 5000));
    EXPECT_EQ(dialog->printer()->docName(), "Document");
    // Printing to a file through the dialog writes the document's pages.
    QTemporaryDir dir;
    // Sending the output to a PDF file lets the test run without a printer and read back what was
    // printed.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(dir.filePath("out.pdf"));
    // Emits the signal itself, as if the user had confirmed. The file is read right after this
    // without a wait, so the printing has to be finished when the connected slots return.
    emit dialog->accepted();
    EXPECT_EQ(readPdf([&] {
                  QFile f(dir.filePath("out.pdf"));
                  f.open(QIODevice::ReadOnly);
                  return f.readAll();
              }()).pages,
              1);
    // Emitting accepted() did not close the dialog, so it is dismissed here.
    dialog->reject();
}

TEST_F(WebViewDialogTest, BackClosesThePageOpenedOverTheWindow) {
    server.enqueue({200, "application/pdf", samplePdf(), {}});
    QWidget window;
    window.resize(700, 800);
    window.show();
    // Opened as the screens open it: through the print library, loaded from beside the application's.
    ASSERT_TRUE(QFileInfo::exists(print_preview::libraryPath()));
    // Held by a QPointer because closing deletes the page: the pointer turns null by itself, which
    // is what the last check waits for. A failed open or a page of another type gives null here
    // and stops the test.
    QPointer<WebViewDialog> page = qobject_cast<WebViewDialog*>(print_preview::open(&window, link(), "Receipt"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), link());
    EXPECT_EQ(page->geometry(), window.rect());
    settle(page);
    QTest::mouseClick(page->findChild<QToolButton*>("backButton"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }, 2000));
}

// Scripts, comments, the print and export buttons and the block hidden from print go; other
// content stays. Script tags match in lower case alone, so the upper-case one is kept, unlike BODY
// below.
TEST(NormalizeHtml, CleansAsTheExpressionsSay) {
    const QString html = R"(<html><head><style>.a{color:red}</style><!-- note --><script>x()</script></head>
<body class="b"><style media="print">.b{margin:0}</style><div class="no-print-pdf"><button>p</button></div>
<button class="c" id="print-btn">Print</button><button id="pdf-export">P</button><button id="excel-export">E</button>
<button id="other">Keep</button><SCRIPT>upper()</SCRIPT><p>نص</p></body></html>)";
    const QString out = WebViewDialog::_normalizeHtml(html);
    for (const char* gone : {"note", "x()", "no-print-pdf", "print-btn", "pdf-export", "excel-export", "class=\"b\""})
        EXPECT_FALSE(out.contains(gone)) << gone;
    // The last entry shows that the style blocks of the head and of the body are gathered in order
    // and joined by a line break.
    for (const char* kept : {"<SCRIPT>upper()</SCRIPT>", "id=\"other\"", "<p>نص</p>", ".a{color:red}\n.b{margin:0}"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(kept))) << kept;
    EXPECT_TRUE(out.startsWith("<!DOCTYPE html><html dir=\"rtl\"><head><meta charset=\"utf-8\"><style>body { direction: rtl; "
                               "font-family: Ara, sans-serif;"));
    // Without a body element the whole cleaned text is the body; BODY matches without regard to case.
    EXPECT_TRUE(WebViewDialog::_normalizeHtml("<b>x</b><!--c-->").endsWith("<body><b>x</b></body></html>"));
    // The body's own tag is replaced by a plain one, so its attributes are dropped.
    EXPECT_TRUE(WebViewDialog::_normalizeHtml("<BODY dir=x>in</BODY>").endsWith("<body>in</body></html>"));
}

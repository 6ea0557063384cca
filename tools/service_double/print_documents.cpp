/*
 * Builds the printable form of one stored invoice around a single HTML body, which content
 * assembles for both html and pdf. Totals and line amounts come from invoice_rows, the same
 * calculations the reports use, while names are looked up in the store by id. Stored text is
 * escaped as it is read, so content can paste it straight into the markup. The link decides the
 * invoice kind and whether the company header appears. Nothing is kept between calls, and store,
 * link and invoice are only read.
 */
#include "print_documents.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include "invoice_rows.h"

namespace print_documents {

namespace {
// The result is ready for markup; escaping it a second time would show the entities on the page.
// For comparisons use json::textAt, as the payment type does.
QString text(const Json& obj, const char* key) { return json::textAt(obj, key).toHtmlEscaped(); }

// Ids are compared by their text form because as JSON values 3 and "3" differ. The first match
// wins; without one the result is empty and the cell stays blank.
QString nameOf(const Json& list, const Json& id, const char* nameKey) {
    for (const Json& entry : list)
        if (json::textForm(entry.value("id", Json())) == json::textForm(id)) return text(entry, nameKey);
    return {};
}

QString money(double value) { return QString::fromStdString(invoice_rows::fixed3(value)); }

// The part of the page that both documents show: header, invoice details, lines and totals.
QString content(const Store& store, const PrintLink& link, const Invoice& invoice) {
    const Json& h = invoice.header;
    const QString& kind = link.kind;
    const bool calibration = invoice_rows::isCalibration(kind);
    QString out;
    if (!link.withoutHeader) {
        // The company is the first tenant in the store, or blank when there is none. Leaving the
        // header out drops company and branch but keeps the title.
        const Json tenants = store.list("tenants");
        const QString company = tenants.empty() ? QString() : text(tenants.front(), "name");
        out += QStringLiteral("<h2 align=\"center\">%1</h2><p align=\"center\">%2</p><h1 align=\"center\">%3</h1>")
                   .arg(company, nameOf(store.list("branches"), Json(invoice.branch), "name_a"), title(kind));
    } else {
        out += QStringLiteral("<h1 align=\"center\">%1</h1>").arg(title(kind));
    }
    const Json account = invoice_rows::account(store, kind, h.value("parent_account_guide_id", Json()));
    // A found account's name wins over the client_name written on the invoice, which serves only
    // when no account matches.
    const QString accountName = account.is_null() ? text(h, "client_name") : text(account, "name_a");
    // Only "2" prints as credit; any other value, a missing one included, prints as cash.
    const QString paymentType = json::textAt(h, "payment_type") == QLatin1String("2") ? QStringLiteral("آجل")
                                                                                       : QStringLiteral("نقدي");
    // One arg() call with all the values fills the placeholders in a single pass, so a "%1" inside
    // a name or statement stays as text. Chained calls would replace it with the next value.
    out += QStringLiteral(
               "<table class=\"info\" width=\"100%\" cellpadding=\"4\">"
               "<tr><th>رقم الفاتورة</th><td>%1</td><th>التاريخ</th><td>%2</td></tr>"
               "<tr><th>%3</th><td>%4</td><th>نوع الدفع</th><td>%5</td></tr>"
               "<tr><th>رقم القيد</th><td>%6</td><th>البيان</th><td>%7</td></tr></table>")
               .arg(json::textForm(invoice.bondNum).toHtmlEscaped(), text(h, "bond_date"),
                    invoice_rows::dealsWithSuppliers(kind) ? QStringLiteral("المورد") : QStringLiteral("العميل"),
                    accountName, paymentType, text(h, "kayed_num"), text(h, "sales_state"));

    out += QStringLiteral("<table class=\"lines\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>");
    // Both lists have nine heads, and the cells built below must keep the same number and order,
    // or the figures land under the wrong column.
    const QStringList heads = calibration
        ? QStringList{"#", "العيار الأصلي", "الوزن", "العيار الجديد", "الوزن الجديد", "الأجور للجرام", "قبل الضريبة", "الضريبة", "الإجمالي"}
        : QStringList{"#", "الصنف", "العيار", "العدد", "الوزن (جرام)", "سعر الجرام", "الأجور", "الضريبة", "الإجمالي"};
    for (const QString& head : heads) out += "<th>" + head + "</th>";
    out += "</tr>";
    int index = 0;
    for (const Json& line : invoice.lines) {
        ++index;
        const invoice_rows::LineFigures f = invoice_rows::lineFigures(kind, line);
        QStringList cells{QString::number(index)};
        if (calibration) {
            const Json karats = store.list("gold_currencies");
            // The original weight is printed as stored, while the new weight is the one
            // lineFigures works out.
            cells << nameOf(karats, line.value("def_currency_id", Json()), "name_a") << text(line, "def_weight")
                  << nameOf(karats, line.value("new_currency_id", Json()), "name_a") << money(f.weight)
                  << text(line, "salary");
        } else {
            const Json item = invoice_rows::itemCard(store, line.value("product_code", Json()));
            cells << text(item, "name_a_original") << text(item, "karat") << text(line, "quantity_num")
                  << text(line, "quantity") << text(line, "selling_price") << text(line, "salary");
        }
        // The other kinds have no column for the amount before VAT; their cells go straight from
        // the making charge to VAT.
        if (calibration) cells << money(f.beforeVat);
        cells << money(f.vat) << money(f.beforeVat + f.vat);
        out += "<tr>";
        for (const QString& cell : cells) out += "<td>" + cell + "</td>";
        out += "</tr>";
    }
    out += "</table>";

    // The discount is taken off here and not in the line cells. With 1000 before VAT, 100 discount
    // and 135 VAT, the net is 900.000 and the grand total 1035.000.
    const invoice_rows::Totals t = invoice_rows::totals(kind, invoice);
    out += QStringLiteral(
               "<table class=\"totals\" cellpadding=\"4\">"
               "<tr><th>الإجمالي قبل الضريبة</th><td>%1</td></tr>"
               "<tr><th>الخصم</th><td>%2</td></tr>"
               "<tr><th>الصافي</th><td>%3</td></tr>"
               "<tr><th>ضريبة القيمة المضافة</th><td>%4</td></tr>"
               "<tr><th>الإجمالي شامل الضريبة</th><td><b>%5</b></td></tr></table>")
               .arg(money(t.withoutVat), money(t.discount), money(t.net()), money(t.vat), money(t.grand()));
    return out;
}

// Shared by the browser page and the PDF, so a rule has to suit QTextDocument's limited CSS as
// well. It is read as Latin-1, so keep the text plain ASCII.
const char* const kStyle =
    "body { font-family: 'Noto Sans Arabic', sans-serif; margin: 24px; color: #222; }\n"
    "h1 { font-size: 20px; } h2 { font-size: 16px; margin: 0; }\n"
    "table.lines th { background: #f3e7c4; } table.lines td { text-align: center; }\n"
    "table.info th, table.totals th { text-align: right; background: #faf6ea; }\n";
}  // namespace

// The last title is also the fallback, so a new kind needs its own test above it or it prints as a
// selling calibration.
QString title(const QString& kind) {
    if (kind == QLatin1String("sales")) return QStringLiteral("فاتورة مبيعات");
    if (kind == QLatin1String("purchases")) return QStringLiteral("فاتورة مشتريات");
    if (kind == QLatin1String("sales-back")) return QStringLiteral("فاتورة مرتجع مبيعات");
    if (kind == QLatin1String("purchases-back")) return QStringLiteral("فاتورة مرتجع مشتريات");
    if (kind == QLatin1String("buying-calibration")) return QStringLiteral("فاتورة معايرة شراء");
    return QStringLiteral("فاتورة معايرة بيع");
}

// A separate list from dealsWithSuppliers, so a new supplier kind has to be added here too if its
// link should answer a PDF.
bool servesPdf(const QString& kind) {
    return kind == QLatin1String("purchases") || kind == QLatin1String("purchases-back") ||
           kind == QLatin1String("buying-calibration");
}

QByteArray html(const Store& store, const PrintLink& link, const Invoice& invoice) {
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                                  "<title>%1</title><style>\n%2</style></head>\n<body>\n"
                                  "<!-- the page's own toolbar: not part of the printed invoice -->\n"
                                  "<div class=\"no-print-pdf\"><button id=\"print-btn\" onclick=\"window.print()\">طباعة</button>"
                                  "<button id=\"pdf-btn\">PDF</button><button id=\"excel-btn\">Excel</button></div>\n")
                       .arg(title(link.kind), QString::fromLatin1(kStyle));
    // The toolbar and script stay outside content, which keeps them out of the PDF.
    page += content(store, link, invoice);
    page += QStringLiteral("\n<script>document.title = document.title;</script>\n</body></html>\n");
    return page.toUtf8();
}

QByteArray pdf(const Store& store, const PrintLink& link, const Invoice& invoice) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title(link.kind));
    writer.setCreator(QStringLiteral("Nuvarel service stand-in"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    // Set before the page size is computed below, since that converts the printable area to pixels
    // at this resolution.
    writer.setResolution(96);

    QTextDocument document;
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    document.setDefaultFont(QFont(QStringLiteral("Noto Sans Arabic"), 10));
    // The default style sheet affects only HTML set after it, so it has to precede setHtml.
    document.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    document.setHtml(QStringLiteral("<html dir=\"rtl\"><body dir=\"rtl\">") + content(store, link, invoice) +
                     QStringLiteral("</body></html>"));
    // A4 less the 15 mm margins leaves 180 by 267 mm, about 680 by 1009 pixels at 96 dpi. Without
    // a page size, print would add margins of its own.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    // The painting starts and ends inside print, so the PDF in bytes is complete when it returns.
    document.print(&writer);
    return bytes;
}

}  // namespace print_documents

// Receipt and payment vouchers: init data, pages, show, store, update, delete, print and share
// links, the hidden row fields of each kind, and the documents behind the print links (an HTML
// page for receipts, a PDF for payments). Vouchers are kept as invoices of the kinds "sanad-kabd"
// and "sanad-sarf": a header repeated on every row, one line per row.
#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "invoice_rows.h"
#include "router.h"
#include "store.h"

namespace {
using invoice_rows::number;

const QString kNotFound = QStringLiteral("السند غير موجود");
// These names serve as keys of the invoice store, as values of a link's kind and as parts of the
// request paths, so a change here moves all three.
const QStringList kKinds{QStringLiteral("sanad-kabd"), QStringLiteral("sanad-sarf")};

bool isReceipt(const QString& kind) { return kind == QLatin1String("sanad-kabd"); }
// The voucher's statement sits under a key that depends on its kind. fromPayload() writes it and
// answerRows() and content() read it, so all go through this function.
std::string stateKey(const QString& kind) { return isReceipt(kind) ? "sanad_kabd_state" : "sanad_sarf_state"; }
std::string closedKey(const QString& kind) {
    return isReceipt(kind) ? "sanadkabd_mobile_closedcolumns" : "sanadsarf_mobile_closedcolumns";
}

// The header keys a voucher repeats on every row; the others belong to the row.
const char* const kHeaderKeys[] = {"bond_date", "customer_phone", "parent_account_guide_id", "opposite_sanad_num",
                                   "kayed_num"};
// answerRows() copies these from each line and fromPayload() fills the same six, so a new line
// field has to be added in both places.
const char* const kLineKeys[] = {"money", "currency_id", "payment_method_id", "bank_id", "account_guide_id", "state"};

bool knownBranch(const Store& store, double id) {
    for (const Json& b : store.list("branches"))
        if (number(b.value("id", Json()), -2) == id) return true;
    return false;
}

QString seriesOf(const Request& request) {
    const QString mode = request.queryValue("mode");
    return mode.isEmpty() ? QStringLiteral("main") : mode;
}

// Points into the store's vector, so the result holds until a voucher of this kind is added or
// removed. Sorting by number matters because the paging treats the position as the page.
std::vector<const Invoice*> listed(Store& store, const QString& kind, qint64 branch, const QString& series) {
    std::vector<const Invoice*> out;
    for (const Invoice& v : store.invoices(kind))
        if (v.branch == branch && v.series == series) out.push_back(&v);
    std::sort(out.begin(), out.end(), [](const Invoice* a, const Invoice* b) { return number(a->bondNum) < number(b->bondNum); });
    return out;
}

// A filter left out matches everything, and the first match in stored order wins. Numbers run per
// series, so "main" and "nine" may both hold a 5; pass the series to tell them apart.
Invoice* find(Store& store, const QString& kind, const QString& bondNum, std::optional<qint64> branch = {},
              std::optional<QString> series = {}) {
    for (Invoice& v : store.invoices(kind)) {
        if (json::textForm(v.bondNum) != bondNum) continue;
        if (branch && v.branch != *branch) continue;
        if (series && v.series != *series) continue;
        return &v;
    }
    return nullptr;
}

// The accounts a voucher row may name: the cash and bank accounts, then customers and suppliers.
Json accounts(Store& store) {
    Json out = store.list("sanad_accounts");
    if (!out.is_array()) out = Json::array();
    // false comes first, which puts customers ahead of suppliers. accountName() takes the first
    // match, so this order also decides which name an id shared by two lists gets.
    for (bool supplier : {false, true})
        for (const Json& a : store.accounts(supplier)) out.push_back(a);
    return out;
}

// A voucher of three lines gives three rows with the same header values. A key the voucher lacks
// is sent as null, so all rows carry the same set of keys.
Json answerRows(const QString& kind, const Invoice& v) {
    Json rows = Json::array();
    for (const Json& line : v.lines) {
        Json row = Json::object();
        row["bond_num"] = v.bondNum;
        row["branch_code_id"] = v.branch;
        row["related_branch_id"] = v.branch;
        for (const char* key : kHeaderKeys) row[key] = v.header.value(key, Json());
        row[stateKey(kind)] = v.header.value(stateKey(kind), Json());
        for (const char* key : kLineKeys) row[key] = line.value(key, Json());
        rows.push_back(std::move(row));
    }
    return rows;
}

// A number the client sent as text: none for "", "null" and anything that is not one.
Json idOrNull(const Json& value) {
    // The fallback is a value no real id is expected to have, which leaves 0 and negative numbers
    // usable as ids. The cast drops a fraction: 12.7 becomes 12.
    const double n = number(value, -1e18);
    return n == -1e18 ? Json() : Json(qint64(n));
}

// A store or update body as a stored voucher, or the server's refusal.
std::variant<Invoice, QString> fromPayload(const Store& store, const QString& kind, const Json& payload) {
    const Json rows = payload.value("val", Json());
    if (!rows.is_array() || rows.empty()) return QStringLiteral("السند بلا أسطر");
    const double branch = number(payload.value("def_branch", Json()), -1);
    if (!knownBranch(store, branch)) return QStringLiteral("الفرع غير معروف");
    Invoice v;
    v.branch = qint64(branch);
    // The header is read from the first row alone; other header values on later rows are ignored.
    const Json& first = rows.at(0);
    for (const char* key : {"bond_date", "customer_phone", "opposite_sanad_num"}) v.header[key] = first.value(key, Json(""));
    v.header["parent_account_guide_id"] = idOrNull(first.value("parent_account_guide_id", Json()));
    v.header[stateKey(kind)] = first.value(stateKey(kind), Json(""));
    int index = 0;
    for (const Json& row : rows) {
        // Raised before the checks, so the refusals count rows from 1 as a user would.
        ++index;
        if (!row.is_object()) return QStringLiteral("سطر غير صالح");
        const Json money = row.value("money", Json(""));
        // Missing or unreadable money counts as 0 and is refused together with zero and negative
        // amounts.
        if (number(money, 0) <= 0)
            return QStringLiteral("المبلغ مطلوب في السطر %1").arg(index);
        // Tested after conversion, so an account id that is present but not a number is refused
        // like a missing one.
        if (idOrNull(row.value("account_guide_id", Json())).is_null())
            return QStringLiteral("الحساب مطلوب في السطر %1").arg(index);
        Json line = Json::object();
        // Money is kept in the form it was sent, while the ids below are turned into whole numbers
        // or null.
        line["money"] = money;
        for (const char* key : {"currency_id", "payment_method_id", "bank_id", "account_guide_id"})
            line[key] = idOrNull(row.value(key, Json()));
        line["state"] = row.value("state", Json(""));
        v.lines.push_back(std::move(line));
    }
    return v;
}

// Escapes the value because it is placed inside markup, where a "<" in a statement would otherwise
// start a tag.
QString text(const Json& v) { return json::textForm(v).toHtmlEscaped(); }

QString accountName(Store& store, const Json& id) {
    if (id.is_null()) return {};
    // The fallbacks differ, -1 against -2, so an account without an id never matches an unreadable
    // one. The account list is built afresh on each call, once per document line.
    for (const Json& a : accounts(store))
        if (number(a.value("id", Json()), -1) == number(id, -2))
            return QString::fromStdString(a.value("name_a", std::string())).toHtmlEscaped();
    return {};
}

// The document's body: title, number, date, branch, statement and one table line per row.
QString content(Store& store, const QString& kind, const Invoice& v) {
    QString html = QStringLiteral("<h2>%1</h2><p>رقم السند: %2<br>التاريخ: %3<br>الفرع: %4<br>البيان: %5</p>")
                       .arg(isReceipt(kind) ? QStringLiteral("سند قبض") : QStringLiteral("سند صرف"), text(v.bondNum),
                            text(v.header.value("bond_date", Json())), QString::number(v.branch),
                            text(v.header.value(stateKey(kind), Json())));
    html += QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\"><tr><th>#</th><th>المبلغ</th>"
                           "<th>الحساب</th><th>البيان</th></tr>");
    double total = 0;
    int i = 0;
    for (const Json& line : v.lines) {
        // Adds the line amounts as numbers, unreadable ones as 0: lines of 10.5 and 4.25 total
        // 14.75.
        total += number(line.value("money", Json()), 0);
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(++i)
                    .arg(text(line.value("money", Json())), accountName(store, line.value("account_guide_id", Json())),
                         text(line.value("state", Json())));
    }
    html += QStringLiteral("</table><p>الإجمالي: %1</p>").arg(QString::fromStdString(invoice_rows::fixed3(total)));
    return html;
}

QByteArray htmlPage(Store& store, const QString& kind, const Invoice& v) {
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\"><title>") +
            (isReceipt(kind) ? QStringLiteral("سند قبض") : QStringLiteral("سند صرف")) +
            QStringLiteral("</title></head><body>") + content(store, kind, v) + QStringLiteral("</body></html>\n"))
        .toUtf8();
}

QByteArray pdf(Store& store, const QString& kind, const Invoice& v) {
    QByteArray bytes;
    // The writer sends its output through this buffer into bytes, so the buffer must stay open
    // until printing is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(isReceipt(kind) ? QStringLiteral("سند قبض") : QStringLiteral("سند صرف"));
    writer.setCreator(QStringLiteral("Nuvarel service stand-in"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    // Must be set before the page size is worked out below, which converts the paper size to
    // pixels at this resolution.
    writer.setResolution(96);
    QTextDocument document;
    QTextOption option = document.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document.setDefaultTextOption(option);
    document.setDefaultFont(QFont(QStringLiteral("Noto Sans Arabic"), 10));
    document.setHtml(QStringLiteral("<html dir=\"rtl\"><body dir=\"rtl\">") + content(store, kind, v) +
                     QStringLiteral("</body></html>"));
    // Lays the text out to the area inside the margins: A4 is 210 mm wide, less 15 mm on each side
    // leaves 180 mm, about 680 pixels at 96 per inch.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    return bytes;
}

// Makes a new link on every request. The link records which voucher to show, not its content, so a
// later edit appears in the document and a deleted voucher gives 404.
Reply linkAnswer(Store& store, const QString& kind, const Request& request, bool share) {
    const QString bondNum = request.queryValue("bond_num");
    const double branch = number(Json(json::utf8(request.queryValue("branch_id"))), -1);
    Invoice* v = find(store, kind, bondNum, qint64(branch));
    // When the branch is missing or holds no such voucher, the number alone decides, and the first
    // match in any branch is used.
    if (!v) v = find(store, kind, bondNum);
    if (!v) return Reply::message(404, kNotFound);
    // Takes the branch of the voucher found, not the one asked for, so that printed() can find it
    // again after the fallback above.
    PrintLink link{kind, bondNum, v->branch, false};
    const QString url = request.origin + QStringLiteral("/api/sanad-print/") + store.addPrintLink(link);
    Json out = Json::object();
    out["url"] = json::utf8(url);
    if (share) {
        // Three random bytes give a code of six hex digits.
        out["code"] = json::utf8(Store::randomToken(3).toUpper());
        out["expires_at"] = json::utf8(QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate));
    } else {
        out["view_url"] = json::utf8(url + QStringLiteral("/view"));
    }
    return Reply::json(out);
}

Reply printed(Store& store, const Request& request, bool forceHtml) {
    const PrintLink* link = store.printLink(request.params[0]);
    // The store keeps print links of all kinds in one table, so a known token may still belong to
    // something other than a voucher and is turned down here.
    if (!link || !kKinds.contains(link->kind)) return Reply::message(404, QStringLiteral("رابط الطباعة غير صالح أو منتهي"));
    const QString kind = link->kind;
    const Invoice* v = find(store, kind, link->bondNum, link->branch);
    if (!v) return Reply::message(404, kNotFound);
    // A payment opens as a PDF unless the view path asks for HTML; a receipt is HTML on both
    // paths.
    if (!forceHtml && !isReceipt(kind)) return Reply{200, "application/pdf", pdf(store, kind, *v)};
    return Reply{200, "text/html; charset=utf-8", htmlPage(store, kind, *v)};
}

// The fixture's vouchers: {"kind", "bond_num", "branch", "series", "header", "lines"}.
void seed(Store& store) {
    for (const QString& kind : kKinds) {
        store.invoices(kind).clear();
        store.closedColumns(kind) = Json::array();
    }
    for (const Json& entry : store.list("sanads")) {
        const QString kind = QString::fromStdString(entry.value("kind", std::string()));
        // Entries of an unknown kind are passed over without an error.
        if (!kKinds.contains(kind)) continue;
        Invoice v;
        v.bondNum = entry.value("bond_num", Json());
        v.branch = qint64(number(entry.value("branch", Json()), 1));
        v.series = QString::fromStdString(entry.value("series", std::string("main")));
        v.header = entry.value("header", Json::object());
        for (const Json& line : entry.value("lines", Json::array())) v.lines.push_back(line);
        store.invoices(kind).push_back(std::move(v));
    }
}

// Registers the same routes for one kind. The handlers run long after this call returns, so they
// copy kind but hold store by reference; the store must outlive the router.
void addKind(Router& router, Store& store, const QString& kind) {
    const QString base = QStringLiteral("/api/v1/default/") + kind;

    router.add("GET", base + "-init-data", Guard::Bearer, [&store, kind](const Request& request) {
        // An absent or unreadable branch becomes -1 and is then refused as unknown.
        const double branch = number(Json(json::utf8(request.queryValue("def_branch"))), -1);
        if (!knownBranch(store, branch)) return Reply::message(422, QStringLiteral("الفرع غير معروف"));
        Json out = Json::object();
        out["branches"] = store.list("branches");
        out["account_guide"] = accounts(store);
        out["currencies"] = store.list("currencies");
        out["pay_method"] = store.list("pay_method");
        Json setting = Json::object();
        // The server keeps the hidden fields as JSON text in its settings table.
        setting[closedKey(kind)] = json::utf8(json::dump(store.closedColumns(kind)));
        out["setting"] = setting;
        return Reply::json(out);
    });

    router.add("GET", QStringLiteral("/api/v1/default/print-%1-report-signed-url").arg(kind), Guard::Bearer,
               [&store, kind](const Request& request) { return linkAnswer(store, kind, request, false); });
    router.add("GET", QStringLiteral("/api/v1/default/get-%1-share-url").arg(kind), Guard::Bearer,
               [&store, kind](const Request& request) { return linkAnswer(store, kind, request, true); });

    router.add("POST", base + "/settings/change-closed-columns", Guard::Bearer, [&store, kind](const Request& request) {
        const Json columns = request.jsonBody().value("closed_columns", Json());
        // An empty list passes the check and so clears the hidden fields. The new list replaces
        // the old one as a whole.
        if (!columns.is_array() || std::any_of(columns.begin(), columns.end(), [](const Json& c) { return !c.is_string(); }))
            return Reply::message(422, QStringLiteral("قائمة الحقول غير صالحة"));
        store.closedColumns(kind) = columns;
        Json out = Json::object();
        out["message"] = "تم حفظ الإعدادات بنجاح";
        return Reply::json(out);
    });

    router.add("GET", base, Guard::Bearer, [&store, kind](const Request& request) {
        const double branch = number(Json(json::utf8(request.queryValue("def_branch"))), -1);
        if (!knownBranch(store, branch)) return Reply::message(422, QStringLiteral("الفرع غير معروف"));
        bool ok = true;
        const QString pageText = request.queryValue("page");
        // Each page is one voucher. No page given means the first, and text that is not a number
        // clears ok and is refused.
        const qint64 page = pageText.isEmpty() ? 1 : pageText.toLongLong(&ok);
        if (!ok || page < 1) return Reply::message(422, QStringLiteral("رقم الصفحة غير صالح"));
        std::vector<const Invoice*> list = listed(store, kind, qint64(branch), seriesOf(request));
        // Reversing turns the pages round: with vouchers 1 to 4, page 1 shows 4 and page 4 shows
        // 1.
        if (request.queryValue("ordering") == QLatin1String("desc")) std::reverse(list.begin(), list.end());
        const qint64 count = qint64(list.size());
        Json out = Json::object();
        out["current_page"] = page;
        // A page past the end is answered with no rows, not with an error. Pages count from 1, the
        // vector from 0.
        out["data"] = page <= count ? answerRows(kind, *list[page - 1]) : Json::array();
        // At least 1 even without vouchers, so that the first page always exists.
        out["last_page"] = std::max<qint64>(1, count);
        out["total"] = count;
        return Reply::json(out);
    });

    router.add("POST", base, Guard::Bearer, [&store, kind](const Request& request) {
        auto read = fromPayload(store, kind, request.jsonBody());
        // Refused before any number is drawn, so a bad body does not use up an entry number.
        if (auto* refusal = std::get_if<QString>(&read)) return Reply::message(422, *refusal);
        Invoice v = std::get<Invoice>(std::move(read));
        v.series = QStringLiteral("main");
        // The series has to be set first, since the bond number counts on from the highest one in
        // it.
        v.bondNum = store.nextBondNum(kind, v.series);
        v.header["kayed_num"] = store.nextEntryNum();
        Json out = Json::object();
        out["message"] = "تم حفظ السند بنجاح";
        // Read before the voucher is moved into the store, which leaves v without its values.
        out["bond_num"] = v.bondNum;
        store.invoices(kind).push_back(std::move(v));
        return Reply::json(out);
    });

    router.add("GET", base + "/{}", Guard::Bearer, [&store, kind](const Request& request) {
        std::optional<qint64> branch;
        // A branch that is given but unreadable becomes -1 and still filters; only leaving it out
        // searches every branch.
        if (request.hasQuery("def_branch")) branch = qint64(number(Json(json::utf8(request.queryValue("def_branch"))), -1));
        std::optional<QString> series;
        // Likewise, an empty "mode" means the series "main", while no "mode" at all searches every
        // series.
        if (request.hasQuery("mode")) series = seriesOf(request);
        const Invoice* v = find(store, kind, request.params[0], branch, series);
        if (!v) return Reply::message(404, kNotFound);
        return Reply::json(answerRows(kind, *v));
    });

    router.add("PATCH", base + "/{}", Guard::Bearer, [&store, kind](const Request& request) {
        // The pointer stays good through the steps below, because fromPayload() reads the store
        // without changing it.
        Invoice* existing = find(store, kind, request.params[0]);
        if (!existing) return Reply::message(404, kNotFound);
        auto read = fromPayload(store, kind, request.jsonBody());
        if (auto* refusal = std::get_if<QString>(&read)) return Reply::message(422, *refusal);
        Invoice updated = std::get<Invoice>(std::move(read));
        // Number, series, branch and entry number stay those of the stored voucher, while its
        // other header values and all its lines are replaced. The body's branch must still be a
        // known one, although it is not applied.
        updated.bondNum = existing->bondNum;
        updated.series = existing->series;
        updated.branch = existing->branch;
        updated.header["kayed_num"] = existing->header.value("kayed_num", Json());
        *existing = std::move(updated);
        Json out = Json::object();
        out["message"] = "تم تعديل السند بنجاح";
        // Taken from existing, as updated was moved from just above.
        out["bond_num"] = existing->bondNum;
        return Reply::json(out);
    });

    router.add("DELETE", base + "/{}/delete", Guard::Bearer, [&store, kind](const Request& request) {
        auto& list = store.invoices(kind);
        // Picks the first voucher with this number, whatever its branch or series.
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Invoice& v) { return json::textForm(v.bondNum) == request.params[0]; });
        if (it == list.end()) return Reply::message(404, kNotFound);
        list.erase(it);
        Json out = Json::object();
        out["message"] = "تم حذف السند بنجاح";
        return Reply::json(out);
    });
}

}  // namespace

void addVoucherEndpoints(Router& router, Store& store) {
    // Fills the vouchers before the routes are added, so the first request already finds them.
    seed(store);
    for (const QString& kind : kKinds) addKind(router, store, kind);
    // The signed print links: fetched without a token, like the server's own.
    router.add("GET", "/api/sanad-print/{}", Guard::Public, [&store](const Request& request) { return printed(store, request, false); });
    // The same token works on both paths; this one shows a payment as a page in place of the PDF.
    router.add("GET", "/api/sanad-print/{}/view", Guard::Public,
               [&store](const Request& request) { return printed(store, request, true); });
}

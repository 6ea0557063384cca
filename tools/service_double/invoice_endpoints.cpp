// The six invoice kinds: init data, pages, show, store, update, delete, print and share links, the
// hidden product columns, the source-invoice lookups of the two return kinds, and the documents
// behind the print links.
#include <QDateTime>
#include <algorithm>

#include "invoice_rows.h"
#include "print_documents.h"
#include "router.h"
#include "store.h"

namespace {
using invoice_rows::number;

const QString kNotFound = QStringLiteral("الفاتورة غير موجودة");

// A stored id that can't be read becomes -2, while callers pass -1 for an unreadable branch. The
// two fallbacks must stay different, or a request without a branch would match a branch without an
// id.
bool knownBranch(const Store& store, double id) {
    for (const Json& b : store.list("branches"))
        if (number(b.value("id", Json()), -2) == id) return true;
    return false;
}

// The invoices of a kind in one branch and series, by number ascending.
std::vector<const Invoice*> listed(Store& store, const QString& kind, qint64 branch, const QString& series) {
    // The pointers lead into the stored list and hold only until an invoice is added or erased, so
    // the result is meant for use within one request.
    std::vector<const Invoice*> out;
    for (const Invoice& invoice : store.invoices(kind))
        if (invoice.branch == branch && invoice.series == series) out.push_back(&invoice);
    // Compared as numbers and not as text, so 10 comes after 9.
    std::sort(out.begin(), out.end(), [](const Invoice* a, const Invoice* b) {
        return number(a->bondNum) < number(b->bondNum);
    });
    return out;
}

// Branch and series narrow the search only when given; without them the first stored invoice with
// the number wins. Numbers are drawn per series, so the same number can occur in more than one,
// and a caller that knows the series should pass it. The pointer leads into the store and is lost
// when the list changes.
Invoice* find(Store& store, const QString& kind, const QString& bondNum, std::optional<qint64> branch = {},
              std::optional<QString> series = {}) {
    for (Invoice& invoice : store.invoices(kind)) {
        if (json::textForm(invoice.bondNum) != bondNum) continue;
        if (branch && invoice.branch != *branch) continue;
        if (series && invoice.series != *series) continue;
        return &invoice;
    }
    return nullptr;
}

// A missing or empty mode means the "main" series, so the callers that must tell "not sent" from
// "main" check hasQuery() first.
QString seriesOf(const Request& request) {
    const QString mode = request.queryValue("slider_mode");
    return mode.isEmpty() ? QStringLiteral("main") : mode;
}

// The caller has already checked the branch. It selects the settings only; the accounts depend on
// the kind, suppliers for the purchasing kinds and customers for the rest, and the other lists go
// out whole.
Json initData(Store& store, const QString& kind, qint64 branch) {
    Json out = Json::object();
    Json settings = Json::array();
    for (const Json& setting : store.list("sales_settings"))
        if (number(setting.value("branch_id", Json()), -1) == branch) settings.push_back(setting);
    out["sales_setting"] = settings;
    out["branches"] = store.list("branches");
    out["account_guide"] = store.accounts(invoice_rows::dealsWithSuppliers(kind));
    out["product_name"] = store.list("items");
    out["staff"] = store.list("staff");
    out["currencies"] = store.list("currencies");
    out["pay_method"] = store.list("pay_method");
    // The server keeps the hidden columns as JSON text in its settings table.
    Json setting = Json::object();
    // The list is text inside the JSON, so the client has to parse it a second time: a list with
    // one column "vat" goes out as the string ["vat"]. The key is the same for each kind although
    // the lists are kept per kind.
    setting["sales_mobile_closedcolumns"] = json::utf8(json::dump(store.closedColumns(kind)));
    out["setting"] = setting;
    if (invoice_rows::isCalibration(kind)) out["gold_currencies"] = store.list("gold_currencies");
    return out;
}

// Serves both the print and the share routes, which differ only in the extra keys of the answer.
Reply printLinkAnswer(Store& store, const QString& kind, const Request& request, bool share) {
    const QString bondNum = request.queryValue("bond_num");
    const double branch = number(Json(json::utf8(request.queryValue("branch_id"))), -1);
    // The asked branch is tried first. When it is missing or has no such invoice, the second
    // search takes the number from whichever branch has it.
    Invoice* invoice = find(store, kind, bondNum, qint64(branch));
    if (!invoice) invoice = find(store, kind, bondNum);
    if (!invoice) return Reply::message(404, kNotFound);
    // The link stores the branch of the invoice that was found, not the one in the query, so
    // printDocument() finds an invoice of the same branch later.
    PrintLink link{kind, bondNum, invoice->branch, request.queryValue("print_without_header") == QLatin1String("1")};
    const QString url = request.origin + QStringLiteral("/api/print/") + store.addPrintLink(link);
    Json out = Json::object();
    out["url"] = json::utf8(url);
    if (share) {
        out["code"] = json::utf8(Store::randomToken(3).toUpper());
        out["expires_at"] =
            json::utf8(QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate));
    } else {
        // The same token with "/view" added leads to the route that forces HTML.
        out["view_url"] = json::utf8(url + QStringLiteral("/view"));
    }
    return Reply::json(out);
}

// The link names an invoice without holding a copy, so the document shows the invoice as it is
// when fetched. An unknown token and an invoice deleted since both answer 404, with different
// texts.
Reply printDocument(Store& store, const Request& request, bool forceHtml) {
    const PrintLink* link = store.printLink(request.params[0]);
    if (!link) return Reply::message(404, QStringLiteral("رابط الطباعة غير صالح أو منتهي"));
    const Invoice* invoice = find(store, link->kind, link->bondNum, link->branch);
    if (!invoice) return Reply::message(404, kNotFound);
    // PDF needs both a kind that is served that way and the plain link; the "/view" link gets HTML
    // for each kind.
    if (!forceHtml && print_documents::servesPdf(link->kind))
        return Reply{200, "application/pdf", print_documents::pdf(store, *link, *invoice)};
    return Reply{200, "text/html; charset=utf-8", print_documents::html(store, *link, *invoice)};
}

// Answers a return form with the rows of the invoice being returned. The rows and the account are
// worked out with the source kind, since that decides the figures and which account list to
// search, but they go out under the key of the return kind.
Reply sourceInvoice(Store& store, const QString& sourceKind, const char* rowsKey, const Request& request) {
    const double branch = number(Json(json::utf8(request.params[0])), -1);
    const Invoice* invoice = find(store, sourceKind, request.params[1], qint64(branch));
    if (!invoice) return Reply::message(404, kNotFound);
    const Json account = invoice_rows::account(store, sourceKind, invoice->header.value("parent_account_guide_id", Json()));
    Json out = Json::object();
    out[rowsKey] = invoice_rows::answerRows(store, sourceKind, *invoice);
    // An invoice without a known account gives null, and value() may only be called on an object,
    // so it has to be tested first.
    out["parent_account_guide_name"] = account.is_null() ? Json() : account.value("name_a", Json());
    out["parent_account_guide_total_code"] = account.is_null() ? Json() : account.value("total_code", Json());
    return Reply::json(out);
}

// The handlers run long after this call has returned, so each one keeps its own copy of the kind,
// while the store is shared by reference and must outlive the router.
void addKind(Router& router, Store& store, const QString& kind) {
    const QString base = QStringLiteral("/api/v1/default/") + kind;

    router.add("GET", base + "-init-data", Guard::Bearer, [&store, kind](const Request& request) {
        // The query text is wrapped as a JSON string so that number() can parse it by the same
        // rules as body values. An unreadable or missing branch becomes -1, which knownBranch()
        // does not match with an entry lacking an id.
        const double branch = number(Json(json::utf8(request.queryValue("def_branch"))), -1);
        if (!knownBranch(store, branch)) return Reply::message(422, QStringLiteral("الفرع غير معروف"));
        return Reply::json(initData(store, kind, qint64(branch)));
    });

    router.add("GET", QStringLiteral("/api/v1/default/print-%1-report-signed-url").arg(kind), Guard::Bearer,
               [&store, kind](const Request& request) { return printLinkAnswer(store, kind, request, false); });
    router.add("GET", QStringLiteral("/api/v1/default/get-%1-share-url").arg(kind), Guard::Bearer,
               [&store, kind](const Request& request) { return printLinkAnswer(store, kind, request, true); });

    router.add("POST", base + "/settings/change-closed-columns", Guard::Bearer, [&store, kind](const Request& request) {
        const Json body = request.jsonBody();
        const Json columns = body.value("closed_columns", Json());
        // Each entry must be a string. An empty list passes, as there is nothing in it to object
        // to, and so shows all columns again.
        if (!columns.is_array() || std::any_of(columns.begin(), columns.end(), [](const Json& c) { return !c.is_string(); }))
            return Reply::message(422, QStringLiteral("قائمة الأعمدة غير صالحة"));
        // Replaces the whole list for this kind; columns are not merged with the earlier ones.
        store.closedColumns(kind) = columns;
        Json out = Json::object();
        out["message"] = "تم حفظ الإعدادات بنجاح";
        out["closed_columns"] = columns;
        return Reply::json(out);
    });

    router.add("GET", base, Guard::Bearer, [&store, kind](const Request& request) {
        const double branch = number(Json(json::utf8(request.queryValue("def_branch"))), -1);
        if (!knownBranch(store, branch)) return Reply::message(422, QStringLiteral("الفرع غير معروف"));
        const QString pageText = request.queryValue("page");
        // Starts as true because a missing page skips the parsing and means page 1. Text that
        // isn't a whole number sets it to false and is refused, as are 0 and negative pages.
        bool ok = true;
        const qint64 page = pageText.isEmpty() ? 1 : pageText.toLongLong(&ok);
        if (!ok || page < 1) return Reply::message(422, QStringLiteral("رقم الصفحة غير صالح"));
        // The series is remembered for the token because storing an invoice takes its series from
        // here and not from the body. A request without "slider_mode" leaves the remembered one as
        // it was.
        if (request.hasQuery("slider_mode")) store.rememberSeries(request.token, seriesOf(request));
        std::vector<const Invoice*> invoices = listed(store, kind, qint64(branch), seriesOf(request));
        // The list arrives in ascending order, so reversing it puts the highest number on page 1.
        if (request.queryValue("ordering") == QLatin1String("desc")) std::reverse(invoices.begin(), invoices.end());
        const qint64 count = qint64(invoices.size());
        Json out = Json::object();
        out["current_page"] = page;
        // One page is one invoice. With three invoices, page 3 reads index 2 and page 4 answers an
        // empty list with status 200.
        out["data"] = page <= count ? invoice_rows::answerRows(store, kind, *invoices[page - 1]) : Json::array();
        // At least 1 even when there are no invoices, while the total below stays 0.
        out["last_page"] = std::max<qint64>(1, count);
        out["per_page"] = 1;
        out["total"] = count;
        return Reply::json(out);
    });

    router.add("POST", base, Guard::Bearer, [&store, kind](const Request& request) {
        // The result is either an invoice or the text of a refusal. All numbering comes after this
        // test, so a refused body uses up no bond or entry number.
        auto read = invoice_rows::fromPayload(store, kind, request.jsonBody());
        if (auto* refusal = std::get_if<QString>(&read)) return Reply::message(422, *refusal);
        Invoice invoice = std::get<Invoice>(std::move(read));
        // The series has to be set before the next line, which draws the number for that series.
        invoice.series = store.lastSeries(request.token);
        invoice.bondNum = store.nextBondNum(kind, invoice.series);
        invoice.header["kayed_num"] = store.nextEntryNum();
        invoice.header["created_at"] = json::utf8(QDateTime::currentDateTime().toString(Qt::ISODate));
        Json out = Json::object();
        out["message"] = "تم حفظ الفاتورة بنجاح";
        // The answer is filled before the invoice is moved into the store; after the move these
        // values could no longer be read from it.
        out["bond_num"] = invoice.bondNum;
        out["kayed_num"] = invoice.header["kayed_num"];
        store.invoices(kind).push_back(std::move(invoice));
        return Reply::json(out);
    });

    router.add("GET", base + "/{}", Guard::Bearer, [&store, kind](const Request& request) {
        std::optional<qint64> branch;
        // The filter is set only when the query was sent, so a plain request finds the number in
        // any branch and series.
        if (request.hasQuery("def_branch")) branch = qint64(number(Json(json::utf8(request.queryValue("def_branch"))), -1));
        std::optional<QString> series;
        if (request.hasQuery("slider_mode")) series = seriesOf(request);
        const Invoice* invoice = find(store, kind, request.params[0], branch, series);
        if (!invoice) return Reply::message(404, kNotFound);
        return Reply::json(invoice_rows::answerRows(store, kind, *invoice));
    });

    router.add("PATCH", base + "/{}", Guard::Bearer, [&store, kind](const Request& request) {
        Invoice* existing = find(store, kind, request.params[0]);
        if (!existing) return Reply::message(404, kNotFound);
        // The new version is built apart from the stored one, so a refusal leaves the stored
        // invoice unchanged.
        auto read = invoice_rows::fromPayload(store, kind, request.jsonBody());
        if (auto* refusal = std::get_if<QString>(&read)) return Reply::message(422, *refusal);
        Invoice updated = std::get<Invoice>(std::move(read));
        // fromPayload() doesn't fill the number, the series, the entry number or the creation
        // time, so they are carried over before the stored invoice is overwritten. The lines, the
        // branch and the other header values come from the body.
        updated.bondNum = existing->bondNum;
        updated.series = existing->series;
        updated.header["kayed_num"] = existing->header.value("kayed_num", Json());
        updated.header["created_at"] = existing->header.value("created_at", Json());
        *existing = std::move(updated);
        Json out = Json::object();
        out["message"] = "تم تعديل الفاتورة بنجاح";
        // Read from the stored invoice, since the updated one has been moved from.
        out["bond_num"] = existing->bondNum;
        return Reply::json(out);
    });

    router.add("DELETE", base + "/{}/delete", Guard::Bearer, [&store, kind](const Request& request) {
        auto& invoices = store.invoices(kind);
        // Searches by iterator instead of through find(), because erase() needs one.
        const auto it = std::find_if(invoices.begin(), invoices.end(), [&](const Invoice& invoice) {
            return json::textForm(invoice.bondNum) == request.params[0];
        });
        if (it == invoices.end()) return Reply::message(404, kNotFound);
        invoices.erase(it);
        return Reply::message(200, QStringLiteral("تم حذف الفاتورة بنجاح"));
    });
}
}  // namespace

void addInvoiceEndpoints(Router& router, Store& store) {
    // The lookups come before the kinds' own routes, whose "{}" would otherwise not match them anyway
    // (they have more segments), but keeping them first makes the order plain.
    router.add("GET", "/api/v1/default/sales-back/fetch-sales-invoice-data/{}/{}", Guard::Bearer,
               [&store](const Request& request) { return sourceInvoice(store, "sales", "sales_back", request); });
    router.add("GET", "/api/v1/default/purchases-back/fetch-purchases-invoice-data/{}/{}", Guard::Bearer,
               [&store](const Request& request) { return sourceInvoice(store, "purchases", "purchases_back", request); });
    // Registers the same set of routes for each kind, differing only in the kind's name within the
    // path.
    for (const QString& kind : Store::invoiceKinds()) addKind(router, store, kind);

    // The signed print and share links: fetched without a token, like the server's own.
    router.add("GET", "/api/print/{}", Guard::Public,
               [&store](const Request& request) { return printDocument(store, request, false); });
    // Takes the same token as the route above, and the true asks for HTML whatever the kind.
    router.add("GET", "/api/print/{}/view", Guard::Public,
               [&store](const Request& request) { return printDocument(store, request, true); });
}

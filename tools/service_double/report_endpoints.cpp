// The stored reports: the catalogue of each report kind (fixture.d/reports.json, "report_catalogue"),
// report queries answered from the stand-in's own invoices and accounts for the dates, branch and
// account range asked, signed print links to an HTML page of the report, and the save of a report's
// columns. A report's "_source" says where its rows come from ("accounts", an invoice kind,
// "sales-details" / "purchases-details" for one row per line, "large" for 2,000 rows);
// "_refuse_query" and "_refuse_save" make the stand-in refuse that report with the text given.
// Besides the stored invoices (all in January 2025), the reports read a copy of each dated within the
// four weeks before the stand-in started, so that a report opened on its default range (the last
// month) has rows on any day.
#include <QDate>
#include <QHash>
#include <QStringList>
#include <cmath>

#include "invoice_rows.h"
#include "router.h"
#include "store.h"

namespace {

QString text(const Json& v) { return json::textForm(v); }

// The catalogue entry as the server answers it: column lists as JSON texts, no private keys.
Json publicReport(const Json& report) {
    Json out = Json::object();
    for (auto it = report.begin(); it != report.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '_') continue;
        if (it.key().find("_columns") != std::string::npos && it.value().is_array()) out[it.key()] = it.value().dump();
        else out[it.key()] = it.value();
    }
    return out;
}

Json* findReport(Store& store, const QString& id) {
    for (Json& report : store.editableList("report_catalogue"))
        if (text(report["id"]) == id) return &report;
    return nullptr;
}

QDate dateOf(const QString& s) { return QDate::fromString(QString(s).replace('/', '-'), Qt::ISODate); }

QString fixed3(double v) { return QString::number(v, 'f', 3); }

const Json* account(const Store& store, const Json& id) {
    for (bool supplier : {false, true})
        for (const Json& a : store.accounts(supplier))
            if (text(a["id"]) == text(id)) return &a;
    return nullptr;
}

QString itemName(const Store& store, const Json& id) {
    for (const Json& item : store.list("items"))
        if (text(item["id"]) == text(id)) return text(item["name_a"]);
    return {};
}

QString staffName(const Store& store, const Json& id) {
    for (const Json& s : store.list("staff"))
        if (text(s["id"]) == text(id)) return text(s["name_ar"]);
    return {};
}

// The day the stand-in started.
QDate& recentDay() {
    static QDate day;
    return day;
}

// The recent copies, made once when the endpoints are added: numbered 500 after their original,
// dated 1 to 26 days before that day.
QHash<QString, std::vector<Invoice>>& recentInvoices() {
    static QHash<QString, std::vector<Invoice>> recent;
    return recent;
}

void makeRecentInvoices(Store& store, const QDate& today) {
    static const int daysBefore[] = {1, 4, 8, 12, 17, 21, 26};
    auto& recent = recentInvoices();
    recent.clear();
    for (const QString& kind :
         {QStringLiteral("sales"), QStringLiteral("purchases"), QStringLiteral("sales-back"), QStringLiteral("purchases-back")}) {
        int n = 0;
        for (const Invoice& original : store.invoices(kind)) {
            Invoice copy = original;
            copy.bondNum = original.bondNum.is_number_integer() ? Json(original.bondNum.get<qint64>() + 500) : original.bondNum;
            copy.header["bond_date"] = json::utf8(today.addDays(-daysBefore[n++ % 7]).toString(QStringLiteral("yyyy/MM/dd")));
            recent[kind].push_back(std::move(copy));
        }
    }
}

// Calls fn for every invoice of the kind the reports read: the stored ones, then the recent copies.
template <class Fn>
void forEachReportInvoice(Store& store, const QString& kind, Fn fn) {
    for (const Invoice& inv : store.invoices(kind)) fn(inv);
    for (const Invoice& inv : recentInvoices().value(kind)) fn(inv);
}

struct Query {
    QDate from, to;
    qint64 branch = -1;
    QString accountFrom, accountTo;
    bool inDates(const QString& date) const {
        const QDate d = dateOf(date);
        return (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
    }
    bool inBranch(qint64 b) const { return branch <= 0 || b == branch; }
};

// Rows and totals of a report for the query.
std::pair<Json, Json> reportRows(Store& store, const Json& report, const Query& q) {
    const QString source = text(report["_source"]);
    Json rows = Json::array();
    Json totals = Json::object();
    if (source == QLatin1String("large")) {
        double sum = 0;
        for (int i = 1; i <= 2000; ++i) {
            const double total = 1000 + (i * 37) % 9000;
            sum += total;
            rows.push_back({{"row_num", i}, {"bond_num", 20000 + i},
                            {"bond_date", recentDay().addDays(-(i % 365)).toString("yyyy/MM/dd").toStdString()},
                            {"client_name", "عميل رقم " + std::to_string(i)}, {"total_weight", fixed3(i % 50 + 1.25).toStdString()},
                            {"total_without_tax", fixed3(total).toStdString()}});
        }
        totals = {{"total_without_tax", fixed3(sum).toStdString()}};
        return {rows, totals};
    }
    if (source == QLatin1String("accounts")) {
        QHash<QString, std::pair<double, double>> moves;  // account id -> debit, credit
        for (const QString& kind : {QStringLiteral("sales"), QStringLiteral("purchases")}) {
            forEachReportInvoice(store, kind, [&](const Invoice& inv) {
                if (!q.inBranch(inv.branch) || !q.inDates(text(inv.header["bond_date"]))) return;
                // An invoice moves its account by its total without VAT, as the invoice shows it.
                const double total = invoice_rows::totals(kind, inv).net();
                auto& m = moves[text(inv.header["parent_account_guide_id"])];
                (kind == QLatin1String("sales") ? m.first : m.second) += total;
            });
        }
        double debit = 0, credit = 0;
        int n = 0;
        for (bool supplier : {false, true}) {
            for (const Json& a : store.accounts(supplier)) {
                const QString code = text(a["total_code"]);
                if ((!q.accountFrom.isEmpty() && code < q.accountFrom) || (!q.accountTo.isEmpty() && code > q.accountTo))
                    continue;
                const auto m = moves.value(text(a["id"]));
                debit += m.first;
                credit += m.second;
                rows.push_back({{"row_num", ++n}, {"account_total_code", code.toStdString()}, {"account_name", a["name_a"]},
                                {"ryal_debit", fixed3(m.first).toStdString()}, {"ryal_credit", fixed3(m.second).toStdString()},
                                {"ryal_balance", fixed3(m.first - m.second).toStdString()}, {"currency", "SAR"},
                                {"mobile_phone1", a.contains("details") ? a["details"].value("phone", "") : ""}});
            }
        }
        totals = {{"ryal_debit", fixed3(debit).toStdString()}, {"ryal_credit", fixed3(credit).toStdString()},
                  {"ryal_balance", fixed3(debit - credit).toStdString()}, {"account_name", ""}};
        return {rows, totals};
    }
    const bool details = source.endsWith(QLatin1String("-details"));
    const QString kind = details ? source.chopped(8) : source;
    // The figures are the invoice endpoints' own (invoice_rows): a line's total before VAT counts its
    // making charge, and an invoice's total without VAT is after its discount, which lowers its VAT.
    double weight = 0, net = 0, vat = 0, linesTotal = 0;
    int n = 0;
    forEachReportInvoice(store, kind, [&](const Invoice& inv) {
        if (!q.inBranch(inv.branch) || !q.inDates(text(inv.header["bond_date"]))) return;
        const invoice_rows::Totals invTotals = invoice_rows::totals(kind, inv);
        double invWeight = 0;
        for (const Json& line : inv.lines) {
            const invoice_rows::LineFigures figures = invoice_rows::lineFigures(kind, line);
            invWeight += figures.weight;
            linesTotal += figures.beforeVat;
            if (details)
                rows.push_back({{"row_num", ++n}, {"bond_num", inv.bondNum}, {"bond_date", inv.header["bond_date"]},
                                {"product_code", line["product_code"]},
                                {"product_name", itemName(store, line["product_code"]).toStdString()},
                                {"quantity", line["quantity"]}, {"selling_price", line["selling_price"]},
                                {"total", fixed3(figures.beforeVat).toStdString()}});
        }
        weight += invWeight;
        net += invTotals.net();
        vat += invTotals.vat;
        if (!details) {
            const Json* client = account(store, inv.header["parent_account_guide_id"]);
            rows.push_back({{"row_num", ++n}, {"bond_num", inv.bondNum}, {"bond_date", inv.header["bond_date"]},
                            {"client_name", inv.header.value("client_name", client ? text((*client)["name_a"]).toStdString() : "")},
                            {"total_weight", fixed3(invWeight).toStdString()},
                            {"total_without_tax", fixed3(invTotals.net()).toStdString()},
                            {"vat_value", fixed3(invTotals.vat).toStdString()},
                            {"total_with_tax", fixed3(invTotals.grand()).toStdString()},
                            {"seller", staffName(store, inv.header["staff_user_id"]).toStdString()}});
        }
    });
    // The details list lines, which carry no discount: their total is the sum of the lines shown.
    if (details) totals = {{"quantity", fixed3(weight).toStdString()}, {"total", fixed3(linesTotal).toStdString()}};
    else
        totals = {{"total_weight", fixed3(weight).toStdString()}, {"total_without_tax", fixed3(net).toStdString()},
                  {"vat_value", fixed3(vat).toStdString()}, {"total_with_tax", fixed3(net + vat).toStdString()},
                  {"client_name", ""}};
    return {rows, totals};
}

Query queryOf(const Request& request) {
    Query q;
    q.from = dateOf(request.queryValue("date_from"));
    q.to = dateOf(request.queryValue("date_to"));
    bool ok = false;
    const qint64 branch = request.queryValue("branch").toLongLong(&ok);
    if (ok) q.branch = branch;
    q.accountFrom = request.queryValue("account_from");
    q.accountTo = request.queryValue("account_to");
    return q;
}

// What a signed report print link shows.
struct ReportPrint {
    QString reportId;
    Query query;
};
QHash<QString, ReportPrint>& reportPrints() {
    static QHash<QString, ReportPrint> prints;
    return prints;
}

QByteArray printPage(Store& store, const Json& report, const Query& q) {
    const auto [rows, totals] = reportRows(store, report, q);
    const Json& keys = report["chosen_columns_values"];
    const Json& labels = report["chosen_columns"];
    QString html = QStringLiteral("<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\"><title>%1</title>"
                                  "<style>table{border-collapse:collapse;width:100%}td,th{border:1px solid #999;padding:4px}"
                                  "</style></head><body><h2>%1</h2><p>%2 - %3</p><table><tr><th>#</th>")
                       .arg(text(report["name"]).toHtmlEscaped(), q.from.toString("yyyy/MM/dd"), q.to.toString("yyyy/MM/dd"));
    for (const Json& label : labels) html += QStringLiteral("<th>%1</th>").arg(text(label).toHtmlEscaped());
    html += QStringLiteral("</tr>");
    int shown = 0;
    for (const Json& row : rows) {
        if (++shown > 200) break;
        html += QStringLiteral("<tr><td>%1</td>").arg(text(row["row_num"]));
        for (const Json& key : keys) html += QStringLiteral("<td>%1</td>").arg(json::textAt(row, text(key).toUtf8().constData()).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("<tr><th>∑</th>");
    for (const Json& key : keys) html += QStringLiteral("<th>%1</th>").arg(json::textAt(totals, text(key).toUtf8().constData()).toHtmlEscaped());
    html += QStringLiteral("</tr></table></body></html>");
    return html.toUtf8();
}

}  // namespace

void addReportEndpoints(Router& router, Store& store) {
    recentDay() = QDate::currentDate();
    makeRecentInvoices(store, recentDay());
    router.add("GET", "/api/v1/default/show_reports", Guard::Bearer, [&store](const Request& request) {
        const QString type = request.queryValue("type");
        Json reports = Json::array();
        for (const Json& report : store.list("report_catalogue"))
            if (text(report["type"]) == type) reports.push_back(publicReport(report));
        return Reply::json({{"reports", reports}});
    });
    router.add("GET", "/api/v1/default/display-report", Guard::Bearer, [&store](const Request& request) {
        const Json* report = findReport(store, request.queryValue("report_id"));
        if (!report) return Reply::message(404, QStringLiteral("التقرير غير موجود"));
        if (report->contains("_refuse_query")) return Reply::message(422, text((*report)["_refuse_query"]));
        const auto [rows, totals] = reportRows(store, *report, queryOf(request));
        return Reply::json({{"kashf", rows}, {"totals", totals}});
    });
    router.add("GET", "/api/v1/default/print-currencies-values-report-signed-url/{}", Guard::Bearer,
               [&store](const Request& request) {
                   const QString id = request.queryValue("report_id");
                   // The account statement's print (type 16, report 306) shows the statement.
                   if (request.params[0] == QLatin1String("16") && id == QLatin1String("306"))
                       return statementPrintLinkAnswer(request);
                   if (!findReport(store, id)) return Reply::message(404, QStringLiteral("التقرير غير موجود"));
                   const QString token = Store::randomToken(16);
                   reportPrints().insert(token, {id, queryOf(request)});
                   return Reply::json({{"url", (request.origin + QStringLiteral("/api/report-print/") + token).toStdString()}});
               });
    router.add("GET", "/api/report-print/{}", Guard::Public, [&store](const Request& request) {
        const auto it = reportPrints().constFind(request.params[0]);
        const Json* report = it == reportPrints().constEnd() ? nullptr : findReport(store, it->reportId);
        if (!report) return Reply::message(404, QStringLiteral("الرابط منتهي"));
        return Reply{200, "text/html; charset=utf-8", printPage(store, *report, it->query)};
    });
    router.add("POST", "/api/v1/default/save_report_details", Guard::Bearer, [&store](const Request& request) {
        Json body;
        try {
            body = request.jsonBody();
        } catch (...) {
            return Reply::message(422, QStringLiteral("طلب غير صالح"));
        }
        Json* report = findReport(store, text(body.value("report_id", Json())));
        if (!report) return Reply::message(404, QStringLiteral("التقرير غير موجود"));
        if (report->contains("_refuse_save")) return Reply::message(422, text((*report)["_refuse_save"]));
        for (const char* key : {"chosen_columns", "chosen_columns_values", "available_columns", "available_columns_values"})
            if (body.contains(key) && body[key].is_array()) (*report)[key] = body[key];
        return Reply::json({{"message", "تم حفظ أعمدة التقرير"}, {"report", publicReport(*report)}});
    });
}

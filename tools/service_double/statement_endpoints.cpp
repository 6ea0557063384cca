// The account statement and the balance inquiry: the choices, the ledger lines of an account range
// with a running balance, the signed print and share links of a statement (an Arabic HTML page),
// and an account's net balance per currency converted into a default currency.
//
// The journal comes from fixture.d/kashf.json: a chart of accounts, currencies with their rate in
// riyals and their type (-1 cash, 0 gold, 3 silver), entries of one debit and one credit account,
// and one generated run of daily lines that makes a statement of more than 3,000 lines.
// Amounts are kept in thousandths, so sums and running balances are exact.
#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "router.h"
#include "store.h"

namespace {

// Entries and statement filters refer to an account by its code; only the balance inquiry looks it
// up by id.
struct Account {
    QString id;
    QString code;
    QString nameA;
    QString nameE;
};

// The type decides how many decimals a statement shows, and the rate leads through riyals to any
// other currency. A rate of 3.75 is held as 3750.
struct Currency {
    qint64 id = 0;
    QString nameA;
    QString nameE;
    int type = -1;
    qint64 rateMilli = 1000;  // riyals per unit, in thousandths
};

// One amount stands on both sides: it is a debit for debitAccount and a credit for creditAccount,
// both given as account codes. A statement that covers both accounts therefore shows the entry
// twice.
struct Entry {
    qint64 num = 0;
    QString date;  // yyyy/MM/dd
    QString type;
    qint64 branch = 0;
    qint64 currency = 0;
    QString debitAccount;
    QString creditAccount;
    qint64 milli = 0;
    QString state;
    QString ref;
    bool opening = false;
};

// Filled once by journal and only read afterwards. Line and the lookup functions hand out pointers
// into these vectors, so growing or sorting them later would leave those pointers wrong.
struct Journal {
    std::vector<Account> accounts;
    std::vector<Currency> currencies;
    std::vector<Entry> entries;  // by date, then number
};

qint64 parseMilli(const QString& text) {
    // The sign is taken off first because the whole part of "-0.5" is zero and could not carry it.
    // "-12.5" becomes 12 and "500", then 12500, then -12500.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const QString whole = digits.section(QLatin1Char('.'), 0, 0);
    // Digits after the third are cut, not rounded, so "1.2345" gives 1234. Missing ones are filled
    // with zeros, and an empty text gives 0.
    QString fraction = digits.section(QLatin1Char('.'), 1, 1).left(3);
    while (fraction.size() < 3) fraction += QLatin1Char('0');
    const qint64 value = whole.toLongLong() * 1000 + fraction.toLongLong();
    return negative ? -value : value;
}

QString milliText(qint64 milli, int places) {
    const bool negative = milli < 0;
    qint64 magnitude = negative ? -milli : milli;
    // With two places, 12345 becomes 12350 and prints as "12.35". Working on the magnitude makes
    // -12345 print as "-12.35", the mirror image.
    if (places == 2) magnitude = (magnitude + 5) / 10 * 10;  // half away from zero to hundredths
    QString text = QString::number(magnitude / 1000);
    // The fraction is padded to three digits before it is cut; without that, 1005 would print as
    // "1.5" instead of "1.005".
    if (places > 0) text += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0')).left(places);
    // The sign depends on the rounded magnitude, so -4 with two places prints "0.00" and not
    // "-0.00".
    return (negative && magnitude != 0 ? QStringLiteral("-") : QString()) + text;
}

QString text(const Json& object, const char* key) {
    // A missing key and a JSON null both become an empty text, so callers need no check of their
    // own.
    if (!object.contains(key) || object.at(key).is_null()) return {};
    const Json& v = object.at(key);
    // Strings are taken as they are, since dump would put quotes around them. Other values are
    // dumped, so an id or amount may be written as 7 or "7" in the fixture.
    return v.is_string() ? json::qstr(v.get<std::string>()) : json::qstr(v.dump());
}

const Journal& journal(const Store& store) {
    // Built on the first call and shared by later ones, whichever store they pass; a change to the
    // stored data after that is not seen. When the fixture is no object, the journal stays empty.
    static Journal loaded;
    static bool done = false;
    if (done) return loaded;
    done = true;
    const Json& root = store.value("kashf");
    if (!root.is_object()) return loaded;
    for (const Json& a : root.value("accounts", Json::array()))
        loaded.accounts.push_back({text(a, "id"), text(a, "total_code"), text(a, "name_a"), text(a, "name_e")});
    // The id is required, and at() throws without it. A currency with no rate gets 0 here, not the
    // default of the struct, and convert allows for that.
    for (const Json& c : root.value("currencies", Json::array()))
        loaded.currencies.push_back({c.at("id").get<qint64>(), text(c, "name_a"), text(c, "name_e"),
                                     c.value("currency_type", -1), parseMilli(text(c, "rate"))});
    for (const Json& e : root.value("journal", Json::array()))
        loaded.entries.push_back({e.at("kayed_num").get<qint64>(), text(e, "kayed_date"), text(e, "kayed_type"),
                                  e.at("branch").get<qint64>(), e.at("currency_id").get<qint64>(), text(e, "debit_account"),
                                  text(e, "credit_account"), parseMilli(text(e, "amount")), text(e, "state"),
                                  text(e, "ref_num"), e.value("opening", false)});
    // The long run: six lines a day from its first date, amounts that vary but repeat.
    const Json generated = root.value("generated", Json::object());
    // Without a "generated" object the count is 0 and no lines are made; an unreadable first date
    // stops the loop as well.
    const int count = generated.value("lines", 0);
    const QDate first = QDate::fromString(text(generated, "first_date"), QStringLiteral("yyyy/MM/dd"));
    for (int i = 0; i < count && first.isValid(); ++i) {
        Entry entry;
        entry.num = 900000 + i;
        entry.date = first.addDays(i / 6).toString(QStringLiteral("yyyy/MM/dd"));
        entry.type = text(generated, "kayed_type");
        entry.branch = generated.value("branch", 1);
        entry.currency = generated.value("currency_id", 1);
        entry.debitAccount = text(generated, "debit_account");
        entry.creditAccount = text(generated, "credit_account");
        entry.milli = (50 + (qint64(i) * 37) % 950) * 1000 + (i % 4) * 250;
        entry.state = text(generated, "state") + QStringLiteral(" %1").arg(i + 1);
        entry.ref = QString::number(70000 + i);
        loaded.entries.push_back(entry);
    }
    // Generated lines are appended after the fixture's own, so both must be merged by date for the
    // running balance to be in order. Dates written yyyy/MM/dd sort correctly as text.
    std::stable_sort(loaded.entries.begin(), loaded.entries.end(), [](const Entry& a, const Entry& b) {
        return a.date != b.date ? a.date < b.date : a.num < b.num;
    });
    return loaded;
}

const Account* accountByCode(const Journal& j, const QString& code) {
    for (const Account& a : j.accounts)
        if (a.code == code) return &a;
    return nullptr;
}
const Currency* currencyById(const Journal& j, qint64 id) {
    // An unknown id gives null, and each caller has its answer to that: placesOf falls back to two
    // decimals, and balanceAnswer refuses the request.
    for (const Currency& c : j.currencies)
        if (c.id == id) return &c;
    return nullptr;
}

// A code lies in the range when it sorts between the two codes, the accounts under the last one
// included; an empty end leaves that side open.
bool inRange(const QString& code, const QString& from, const QString& to) {
    if (!from.isEmpty() && code < from && !code.startsWith(from)) return false;
    // Codes are compared as text, not as numbers. With "12" as the last code, "1205" sorts after
    // it but starts with it and is kept, while "13" is left out.
    if (!to.isEmpty() && code > to && !code.startsWith(to)) return false;
    return true;
}

// An empty account or date leaves that side open, and branch -1 means every branch. The filter
// owns its texts, so it can be kept behind a link after the request is gone.
struct Filter {
    QString accountFrom;
    QString accountTo;
    QString dateFrom;
    QString dateTo;
    qint64 branch = -1;
    qint64 currency = 0;  // 0: every currency
    bool withoutOpening = false;
};

// A date as the client sends it, or an error message.
std::optional<QString> checkDate(const QString& value) {
    // No value means no error here. An empty date passes because it stands for an open side.
    if (value.isEmpty()) return std::nullopt;
    // The fixed format matters beyond this check: readFilter and statementLines compare dates as
    // text, which works only when year, month and day come in this order and width.
    const QDate date = QDate::fromString(value, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid()) return QStringLiteral("صيغة التاريخ غير صحيحة: %1").arg(value);
    return std::nullopt;
}

// The filter of a statement request, or the refusal.
std::variant<Filter, Reply> readFilter(const Request& request) {
    Filter f;
    f.accountFrom = request.queryValue("account_from");
    f.accountTo = request.queryValue("account_to");
    f.dateFrom = request.queryValue("date_from");
    f.dateTo = request.queryValue("date_to");
    for (const QString& date : {f.dateFrom, f.dateTo})
        if (auto error = checkDate(date)) return Reply::message(422, *error);
    if (!f.dateFrom.isEmpty() && !f.dateTo.isEmpty() && f.dateFrom > f.dateTo)
        return Reply::message(422, QStringLiteral("تاريخ البداية بعد تاريخ النهاية"));
    // Stays true for an absent parameter, as toLongLong sets it only when there is text to read. A
    // bad branch returns at once, so the currency check starts from true again.
    bool ok = true;
    const QString branch = request.queryValue("branch");
    f.branch = branch.isEmpty() ? -1 : branch.toLongLong(&ok);
    if (!ok) return Reply::message(422, QStringLiteral("الفرع غير صحيح"));
    const QString currency = request.queryValue("currency_id");
    f.currency = currency.isEmpty() ? 0 : currency.toLongLong(&ok);
    if (!ok) return Reply::message(422, QStringLiteral("العملة غير صحيحة"));
    // Only the exact value "1" leaves the opening entries out; anything else, or nothing, keeps
    // them.
    f.withoutOpening = request.queryValue("kashf_hesab_without_ifttahy") == QLatin1String("1");
    return f;
}

// The entry points into the journal, which lives as long as the program. The side tells which of
// its two accounts the line is for, and the balance is the one after this line, in thousandths.
struct Line {
    const Entry* entry;
    bool debitSide;
    qint64 balance;
};

// Walks the sorted journal once and adds up only the lines it keeps, so each balance depends on
// the lines before it. Filtering or reordering the result afterwards would make the balances
// wrong.
std::vector<Line> statementLines(const Journal& j, const Filter& f) {
    std::vector<Line> lines;
    qint64 balance = 0;
    for (const Entry& e : j.entries) {
        if (f.branch != -1 && e.branch != f.branch) continue;
        if (f.currency != 0 && e.currency != f.currency) continue;
        if (f.withoutOpening && e.opening) continue;
        if (!f.dateFrom.isEmpty() && e.date < f.dateFrom) continue;
        if (!f.dateTo.isEmpty() && e.date > f.dateTo) continue;
        // Both sides are tested on their own, debit first. If both accounts are in the range, an
        // entry of 100 riyals gives two lines: from 0 the balance goes to 100000 and back to 0.
        for (bool debitSide : {true, false}) {
            if (!inRange(debitSide ? e.debitAccount : e.creditAccount, f.accountFrom, f.accountTo)) continue;
            balance += debitSide ? e.milli : -e.milli;
            lines.push_back({&e, debitSide, balance});
        }
    }
    return lines;
}

int placesOf(const Journal& j, qint64 currency) {
    const Currency* c = currencyById(j, currency);
    // Gold and silver are shown to the thousandth. Cash, and a currency the journal does not know,
    // get two decimals.
    return c && c->type != -1 ? 3 : 2;
}

Json lineJson(const Journal& j, const Line& line) {
    const Entry& e = *line.entry;
    const int places = placesOf(j, e.currency);
    // The counterpart is the account on the opposite side of the line. Its name is sent as null
    // when the chart has no such code.
    const Account* other = accountByCode(j, line.debitSide ? e.creditAccount : e.debitAccount);
    Json out = Json::object();
    out["kayed_num"] = e.num;
    out["kayed_date"] = json::utf8(e.date);
    out["kayed_type"] = json::utf8(e.type);
    // Amounts leave as text, so the decimals chosen by placesOf survive: a cash debit of 87250
    // reads "87.25" and its credit "0.00".
    out["debit"] = json::utf8(milliText(line.debitSide ? e.milli : 0, places));
    out["credit"] = json::utf8(milliText(line.debitSide ? 0 : e.milli, places));
    out["debit_minus_credit"] = json::utf8(milliText(line.balance, places));
    out["state"] = json::utf8(e.state);
    out["corresponding_account_name"] = other ? Json(json::utf8(other->nameA)) : Json(nullptr);
    out["ref_num"] = e.ref.isEmpty() ? Json(nullptr) : Json(json::utf8(e.ref));
    return out;
}

// The printed statement: an Arabic, right-to-left page with its filter and its lines.
QByteArray statementPage(const Journal& j, const Filter& f) {
    // Texts from the request and the fixture pass through this before they enter the page, so a
    // "<" in a name or description shows as a character and does not become markup.
    auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    const Account* from = accountByCode(j, f.accountFrom);
    const Account* to = accountByCode(j, f.accountTo);
    const Currency* currency = currencyById(j, f.currency);
    QString html = QStringLiteral(
        "<!DOCTYPE html><html dir=\"rtl\" lang=\"ar\"><head><meta charset=\"utf-8\"><title>كشف حساب</title>"
        "<style>body{font-family:sans-serif;font-size:11px}h1{text-align:center;font-size:18px}"
        "table{width:100%;border-collapse:collapse}th,td{border:1px solid #999;padding:3px}th{background:#eee}"
        ".n{text-align:left;direction:ltr}</style></head><body>");
    // The values go into a single arg call, which fills the places in one pass. With chained
    // calls, a "%2" inside an account name would be taken for a place to fill.
    html += QStringLiteral("<h1>كشف حساب</h1><p>من حساب: %1 &nbsp; إلى حساب: %2</p><p>من تاريخ: %3 &nbsp; إلى تاريخ: %4</p>"
                           "<p>الفرع: %5 &nbsp; العملة: %6 &nbsp; %7</p>")
                .arg(from ? esc(from->nameA + QStringLiteral(" (") + from->code + QStringLiteral(")")) : QStringLiteral("الكل"),
                     to ? esc(to->nameA + QStringLiteral(" (") + to->code + QStringLiteral(")")) : QStringLiteral("الكل"),
                     esc(f.dateFrom), esc(f.dateTo), f.branch == -1 ? QStringLiteral("كل الفروع") : QString::number(f.branch),
                     currency ? esc(currency->nameA) : QStringLiteral("كل العملات"),
                     f.withoutOpening ? QStringLiteral("بدون الأرصدة الافتتاحية") : QStringLiteral("مع الأرصدة الافتتاحية"));
    const QString heading = QStringLiteral(
        "<table><tr><th>التاريخ</th><th>رقم القيد</th><th>نوع القيد</th><th>البيان</th><th>الحساب المقابل</th>"
        "<th>رقم السند</th><th>مدين</th><th>دائن</th><th>الرصيد</th></tr>");
    html += heading;
    int row = 0;
    for (const Line& line : statementLines(j, f)) {
        // A long statement is laid out in tables of 50 lines, each with its heading.
        if (row > 0 && row % 50 == 0) html += QStringLiteral("</table>") + heading;
        // Must come before the next statement, where a Json also called row hides the counter for
        // the rest of the loop body.
        ++row;
        // The cells come from lineJson, so the printed page shows the same figures and rounding as
        // the report. text turns a null counterpart or reference into an empty cell.
        const Json row = lineJson(j, line);
        auto cell = [&](const char* key) { return esc(text(row, key)); };
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td class=\"n\">%7</td>"
                               "<td class=\"n\">%8</td><td class=\"n\">%9</td></tr>")
                    .arg(cell("kayed_date"), cell("kayed_num"), cell("kayed_type"), cell("state"),
                         cell("corresponding_account_name"), cell("ref_num"), cell("debit"), cell("credit"),
                         cell("debit_minus_credit"));
    }
    html += QStringLiteral("</table></body></html>");
    return html.toUtf8();
}

// The statements behind the signed links, by token.
QHash<QString, Filter>& links() {
    // Shared by linkAnswer, which adds to it, and the print route, which reads it. It is held in
    // memory only, so a link does not outlive the program's run.
    static QHash<QString, Filter> byToken;
    return byToken;
}

Reply linkAnswer(const Request& request, bool share) {
    // The filter is checked here, before a token exists, so the print route can use a stored one
    // without reading it again.
    auto filter = readFilter(request);
    if (auto* refusal = std::get_if<Reply>(&filter)) return *refusal;
    const QString token = Store::randomToken(16);
    // The filter is stored, not the page: statementPage builds the page anew each time the link is
    // opened.
    links().insert(token, std::get<Filter>(filter));
    Json out = Json::object();
    // The path has to agree with the "/api/statement-print/{}" route, whose one captured segment
    // is this token.
    out["url"] = json::utf8(request.origin + QStringLiteral("/api/statement-print/") + token);
    if (share) {
        out["code"] = json::utf8(token.left(6).toUpper());
        out["expires_at"] = json::utf8(QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd")) +
                                       QStringLiteral(" 23:59:59"));
    }
    return Reply::json(out);
}

// Sums in riyals (thousandths) converted into another currency, rounded to thousandths.
qint64 convert(qint64 milliRiyals, const Currency& target) {
    // A currency without a rate is held with 0, so this avoids dividing by it and answers 0.
    if (target.rateMilli == 0) return 0;
    const long double units = (long double)milliRiyals / (long double)target.rateMilli;
    // 7500 thousandths of a riyal at a rate of 3750 are 2 units, returned as 2000. llround rounds
    // halves away from zero, so debit and credit behave alike.
    return qint64(std::llround(units * 1000.0L));
}

// Adds up debit and credit for each currency, nets them, turns the nets into riyals and converts
// the two riyal sums into the target currency. Only the journal's entries count; there is no date
// limit.
Reply balanceAnswer(const Journal& j, const Request& request) {
    const QString accountId = request.queryValue("account_id");
    const Account* account = nullptr;
    for (const Account& a : j.accounts)
        if (a.id == accountId) account = &a;
    if (!account) return Reply::message(422, QStringLiteral("الحساب غير موجود"));
    bool ok = true;
    // The branch must be sent, with -1 for all branches: an empty text does not convert and is
    // refused, unlike in readFilter.
    const qint64 branch = request.queryValue("branch_id").toLongLong(&ok);
    if (!ok) return Reply::message(422, QStringLiteral("الفرع غير صحيح"));
    const Currency* target = currencyById(j, request.queryValue("currency_id").toLongLong());
    if (!target) return Reply::message(422, QStringLiteral("العملة الافتراضية غير موجودة"));
    const QString type = request.queryValue("currency_type");

    Json rows = Json::array();
    qint64 totalDebitRiyals = 0;
    qint64 totalCreditRiyals = 0;
    for (const Currency& c : j.currencies) {
        // The type is compared as text, so "0" picks gold and an empty value picks all types.
        if (!type.isEmpty() && QString::number(c.type) != type) continue;
        qint64 debit = 0;
        qint64 credit = 0;
        for (const Entry& e : j.entries) {
            if (e.currency != c.id || (branch != -1 && e.branch != branch)) continue;
            // The prefix test takes in the accounts below the chosen one: "12" also collects
            // "1203". An entry between two such accounts adds to both sums and cancels out in the
            // net.
            if (e.debitAccount.startsWith(account->code)) debit += e.milli;
            if (e.creditAccount.startsWith(account->code)) credit += e.milli;
        }
        if (debit == 0 && credit == 0) continue;
        // At most one of the two nets is above zero. A debit of 500 and a credit of 200 give 300
        // and 0.
        const qint64 netDebit = std::max<qint64>(debit - credit, 0);
        const qint64 netCredit = std::max<qint64>(credit - debit, 0);
        Json row = Json::object();
        row["currency_id"] = c.id;
        row["currency_name_a"] = json::utf8(c.nameA);
        row["currency_name_e"] = json::utf8(c.nameE);
        // The decimal text is parsed back so that the answer holds a JSON number, where lineJson
        // sends text. This also avoids dividing by 1000 in floating point here.
        row["debit"] = json::parse(milliText(debit, 3).toUtf8());
        row["creditor"] = json::parse(milliText(credit, 3).toUtf8());
        row["net_debit"] = json::parse(milliText(netDebit, 3).toUtf8());
        row["net_creditor"] = json::parse(milliText(netCredit, 3).toUtf8());
        rows.push_back(row);
        // Amount and rate are both in thousandths, so their product is divided by 1000 once: 2000
        // units at 3750 give 7500. The division drops what lies below a thousandth of a riyal.
        totalDebitRiyals += netDebit * c.rateMilli / 1000;
        totalCreditRiyals += netCredit * c.rateMilli / 1000;
    }
    // Converted after adding up, so rounding into the target currency happens once per total and
    // not once per row.
    const qint64 totalDebit = convert(totalDebitRiyals, *target);
    const qint64 totalCredit = convert(totalCreditRiyals, *target);
    Json out = Json::object();
    out["rows"] = rows;
    out["converted_to_currency"] = Json{{"id", target->id}, {"name_a", json::utf8(target->nameA)}, {"name_e", json::utf8(target->nameE)}};
    out["total_debit"] = json::parse(milliText(totalDebit, 3).toUtf8());
    out["total_creditor"] = json::parse(milliText(totalCredit, 3).toUtf8());
    // Netted again because one currency may end in debit and another in credit; the totals keep
    // both sides, and these two fields show what remains.
    out["net_total_debit"] = json::parse(milliText(std::max<qint64>(totalDebit - totalCredit, 0), 3).toUtf8());
    out["net_total_creditor"] = json::parse(milliText(std::max<qint64>(totalCredit - totalDebit, 0), 3).toUtf8());
    return Reply::json(out);
}

}  // namespace

// Makes the link available outside this file's unnamed namespace, in the form without share code
// and expiry.
Reply statementPrintLinkAnswer(const Request& request) { return linkAnswer(request, false); }

void addStatementEndpoints(Router& router, Store& store) {
    router.add("GET", "/api/v1/default/kashf-hesab-init-data", Guard::Bearer, [&store](const Request&) {
        const Json& kashf = store.value("kashf");
        const Json none = Json::array();
        Json out = Json::object();
        out["branches"] = store.list("branches");
        Json currencies = Json::array();
        for (const Json& c : kashf.is_object() ? kashf.value("currencies", none) : none) {
            // The stored currency is const, so a copy is trimmed. The rate and type stay in the
            // store for journal to read, and the client does not get them.
            Json copy = c;
            copy.erase("rate");
            copy.erase("currency_type");
            currencies.push_back(copy);
        }
        out["currencies"] = currencies;
        out["account_guides"] = kashf.is_object() ? kashf.value("accounts", none) : none;
        return Reply::json(out);
    });
    router.add("GET", "/api/v1/default/kashf-hesab-report", Guard::Bearer, [&store](const Request& request) {
        // A refused filter returns before the journal is touched.
        auto filter = readFilter(request);
        if (auto* refusal = std::get_if<Reply>(&filter)) return *refusal;
        const Journal& j = journal(store);
        Json lines = Json::array();
        for (const Line& line : statementLines(j, std::get<Filter>(filter))) lines.push_back(lineJson(j, line));
        return Reply::json(Json{{"kashf", lines}});
    });
    // No store is captured, since making a link only checks and records the filter; the journal is
    // first needed when the page is opened.
    router.add("GET", "/api/v1/default/get-kashf-hesab-share-url", Guard::Bearer,
               [](const Request& request) { return linkAnswer(request, true); });
    // Public, so the page opens without an Authorization header; the random token in the path
    // picks the statement, and an unknown one gets 404.
    router.add("GET", "/api/statement-print/{}", Guard::Public, [&store](const Request& request) {
        const auto it = links().constFind(request.params[0]);
        if (it == links().constEnd()) return Reply::message(404, QStringLiteral("الرابط غير صالح"));
        return Reply{200, "text/html; charset=utf-8", statementPage(journal(store), *it)};
    });
    router.add("GET", "/api/v1/default/account-balance-inquiry", Guard::Bearer,
               [&store](const Request& request) { return balanceAnswer(journal(store), request); });
}

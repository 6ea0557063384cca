// Gold locks: reference data, pages of days, the locks of one day, store, update and delete of one
// lock, and the signed print and share links of one lock or of a day, with the page behind them.
// The locks live in the fixture's "gold_locks" list; a lock with "refuse_delete" refuses deletion
// with that text.
#include <QDateTime>
#include <algorithm>
#include <set>

#include "router.h"
#include "store.h"

namespace {

const QString kNotFound = QStringLiteral("التسكير غير موجود");

// The server writes its dates with "-"; a body may send them with "/".
QString dayOf(const QString& date) { return QString(date).replace(QLatin1Char('/'), QLatin1Char('-')).trimmed(); }

QString text(const Json& obj, const char* key) { return json::textAt(obj, key); }

// Accepts surrounding spaces but only a full base-10 integer: " 7 " gives 7, while "7.5", an empty
// text or a number too large for 64 bits gives the fallback. Callers choose the fallback so that
// it means "none" for them, such as 0 for a page or a karat.
qint64 whole(const QString& text, qint64 fallback = -1) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// The purity factor of a karat.
Json purity(qint64 karat) {
    // The factor is the karat over 24, to three places: 21 / 24 = 0.875 and 22 / 24 = 0.9167, kept
    // as 0.917. Any other karat, including the 0 that stands for an unreadable one, answers null
    // rather than a wrong factor.
    switch (karat) {
    case 18: return 0.75;
    case 21: return 0.875;
    case 22: return 0.917;
    case 24: return 1.0;
    default: return nullptr;
    }
}

// Ids are compared in their text form, so an id from a request can be matched against the stored
// one. The result points into the list that was passed in and is usable only while that list lives
// unchanged; null means no entry has the id.
const Json* findIn(const Json& list, const QString& id) {
    for (const Json& entry : list)
        if (json::textForm(entry.value("id", Json())) == id) return &entry;
    return nullptr;
}

const Json* itemOf(const Store& store, const QString& id) { return findIn(store.list("items"), id); }

// A lock may name a customer or a supplier, so both account lists are searched.
bool accountExists(const Store& store, const QString& id) {
    return findIn(store.accounts(false), id) || findIn(store.accounts(true), id);
}

// A lock as the server answers it: its stored keys and its item card with the gold currency.
Json answerLock(const Store& store, const Json& lock) {
    Json out = Json::object();
    // A key the stored lock lacks is answered as null, so each answer has the same shape. Only
    // these keys are copied, which keeps the fixture's "refuse_delete" out of the answers.
    for (const char* key : {"id", "bond_num", "kayed_num", "statement", "bond_date", "account_guide_id", "item_card_id",
                            "quantity", "stock_price", "premium", "total_price", "type", "branch_id"})
        out[key] = lock.value(key, Json());
    const Json* item = itemOf(store, text(lock, "item_card_id"));
    if (item) {
        Json card = Json::object();
        card["id"] = item->value("id", Json());
        card["total_code"] = item->value("total_code", Json());
        card["name_a_original"] = item->value("name_a_original", Json());
        // A karat that is missing or not a whole number becomes 0, for which purity() gives null.
        const qint64 karat = whole(text(*item, "karat"), 0);
        Json currency = Json::object();
        currency["related_currency"] = karat;
        currency["percentage"] = purity(karat);
        card["currency"] = currency;
        out["item_card"] = card;
    } else {
        // A lock whose item is not in the fixture is still answered, with a null card in place of
        // a missing key.
        out["item_card"] = nullptr;
    }
    return out;
}

bool ofBranch(const Json& lock, qint64 branch) { return whole(text(lock, "branch_id")) == branch; }

// The days of a branch that have locks, oldest first.
QStringList daysOf(const Store& store, qint64 branch) {
    // The set drops repeated days and sorts them as text. That equals date order only because
    // dayOf() has given the days one separator and as long as they are written year first with
    // padded months and days: "2024-09-30" sorts before "2024-10-01".
    std::set<QString> days;
    for (const Json& lock : store.list("gold_locks"))
        if (ofBranch(lock, branch)) days.insert(dayOf(text(lock, "bond_date")));
    return QStringList(days.begin(), days.end());
}

// The day must already be in the "-" form, since only the stored date is normalised here. The
// paging route passes days from daysOf() and the by-date route runs the query value through
// dayOf() first. The locks keep their stored order.
Json locksOfDay(const Store& store, qint64 branch, const QString& day) {
    Json out = Json::array();
    for (const Json& lock : store.list("gold_locks"))
        if (ofBranch(lock, branch) && dayOf(text(lock, "bond_date")) == day) out.push_back(answerLock(store, lock));
    return out;
}

// The pointer leads into the stored list itself, so writing through it changes the store. Adding
// or erasing a lock can invalidate it, so it must not be kept across either.
Json* lockByBond(Store& store, const QString& bondNum) {
    for (Json& lock : store.editableList("gold_locks"))
        if (text(lock, "bond_num") == bondNum) return &lock;
    return nullptr;
}

// The refusal of a body, or none when it can be stored.
std::optional<QString> refusal(const Store& store, const Json& body) {
    // The checks run in a fixed order and the first that fails supplies the text, so a body with
    // several mistakes reports one of them. Nothing is changed here, so a refused body leaves the
    // stored locks as they were.
    if (!accountExists(store, text(body, "account_guide_id"))) return QStringLiteral("الحساب غير موجود");
    if (!itemOf(store, text(body, "item_card_id"))) return QStringLiteral("الصنف غير موجود");
    bool ok = false;
    const double quantity = text(body, "quantity").toDouble(&ok);
    if (!ok || quantity <= 0) return QStringLiteral("الكمية يجب أن تكون أكبر من صفر");
    const QString type = text(body, "type");
    // The comparison is exact, so "sell" in lower case is refused. The print page relies on this
    // when it tells the two types apart by testing for "Sell" alone.
    if (type != QLatin1String("Sell") && type != QLatin1String("Buy")) return QStringLiteral("نوع التسكير غير صحيح");
    return std::nullopt;
}

// Shared by store and update. It replaces these keys whether or not the body holds them, so an
// update must send the full lock and not only the changed parts. The id, the bond number, the
// entry number and the branch are left alone, which is why an update can't move a lock to another
// branch.
void writeBody(Json& lock, const Json& body) {
    for (const char* key : {"statement", "quantity", "stock_price", "premium", "total_price", "type"})
        lock[key] = json::utf8(text(body, key));
    lock["account_guide_id"] = whole(text(body, "account_guide_id"));
    lock["item_card_id"] = whole(text(body, "item_card_id"));
    // An empty date leaves the one already in the lock, so an update without a date keeps its day.
    if (!text(body, "bond_date").isEmpty()) lock["bond_date"] = json::utf8(dayOf(text(body, "bond_date")));
}

// One more than the highest stored number: with locks 3 and 7 the next is "8", and the gap between
// them is not filled. A number that can't be read counts as 0, and an empty list gives "1".
QString nextBondNum(const Store& store) {
    qint64 highest = 0;
    for (const Json& lock : store.list("gold_locks")) highest = std::max(highest, whole(text(lock, "bond_num"), 0));
    return QString::number(highest + 1);
}

// Ids are counted apart from bond numbers, so the two need not agree for the same lock.
qint64 nextId(const Store& store) {
    qint64 highest = 0;
    for (const Json& lock : store.list("gold_locks")) highest = std::max(highest, whole(text(lock, "id"), 0));
    return highest + 1;
}

// What a print link shows: one lock ("single") or a day of a branch.
struct GoldLockPrint {
    // Filled for a link to one lock and empty for a link to a day; printPage() chooses its filter
    // and its title by this alone.
    QString bondNum;
    // Kept in the "-" form, as printPage() compares it with the output of dayOf().
    QString day;
    qint64 branch = 0;
};
// The map is created at the first call and lives until the process ends. linkAnswer() fills it and
// printPage() reads it.
QHash<QString, GoldLockPrint>& printLinks() {
    static QHash<QString, GoldLockPrint> links;
    return links;
}

Reply linkAnswer(Store& store, const Request& request, bool share) {
    GoldLockPrint print;
    // The share route carries the choice in its "type" query, while the two print routes differ
    // only in their path, so there the last segment decides. Renaming those routes would change
    // what they print.
    const bool single = share ? request.queryValue("type") == QLatin1String("single") : request.segments.last().contains("single");
    print.branch = whole(request.queryValue("branch_id"), 0);
    if (single) {
        print.bondNum = request.queryValue("bond_num");
        // The lock is looked up before a token is made, so an unknown number gives 404 and no
        // link. Its own branch replaces the one from the query.
        const Json* lock = lockByBond(store, print.bondNum);
        if (!lock) return Reply::message(404, kNotFound);
        print.branch = whole(text(*lock, "branch_id"));
    } else {
        print.day = dayOf(request.queryValue("date"));
        if (print.day.isEmpty()) return Reply::message(422, QStringLiteral("التاريخ مطلوب"));
    }
    const QString token = Store::randomToken(16);
    printLinks().insert(token, print);
    const QString url = request.origin + QStringLiteral("/api/print-gold-locks/") + token;
    Json out = Json::object();
    out["url"] = json::utf8(url);
    if (share) {
        out["code"] = json::utf8(Store::randomToken(3).toUpper());
        // Seven days ahead in UTC, so the text ends in "Z" and does not depend on the time zone of
        // the machine.
        out["expires_at"] = json::utf8(QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate));
    } else {
        out["view_url"] = json::utf8(url);
    }
    return Reply::json(out);
}

// The name is escaped here, ready for the page. An unknown id gives an empty text, which lets
// printPage() join the results from the customer and the supplier list without asking which one
// holds the account.
QString nameOf(const Json& list, const QString& id) {
    const Json* entry = findIn(list, id);
    return entry ? text(*entry, "name_a").toHtmlEscaped() : QString();
}

Reply printPage(Store& store, const Request& request) {
    // constFind() looks the token up without adding an entry for one that is unknown.
    const auto it = printLinks().constFind(request.params[0]);
    if (it == printLinks().constEnd()) return Reply::message(404, QStringLiteral("رابط الطباعة غير صالح أو منتهي"));
    const GoldLockPrint& print = *it;
    QList<Json> locks;
    // The link holds only what to look for, and the locks are read when the page is fetched.
    // Changes made after the link was created therefore show, and a lock deleted since leaves a
    // table with headings and no rows.
    for (const Json& lock : store.list("gold_locks")) {
        if (!print.bondNum.isEmpty() ? text(lock, "bond_num") == print.bondNum
                                     : ofBranch(lock, print.branch) && dayOf(text(lock, "bond_date")) == print.day)
            locks << lock;
    }
    QString rows;
    for (const Json& lock : locks) {
        const QString account = nameOf(store.accounts(false), text(lock, "account_guide_id"))
                                    + nameOf(store.accounts(true), text(lock, "account_guide_id"));
        const Json* item = itemOf(store, text(lock, "item_card_id"));
        // One arg() call with all eight texts fills the markers in a single pass. Chained calls
        // would also replace a "%1" that happens to stand in an account or item name.
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td></tr>")
                    .arg(text(lock, "bond_num").toHtmlEscaped(),
                         text(lock, "type") == QLatin1String("Sell") ? QStringLiteral("بيع") : QStringLiteral("شراء"),
                         account, item ? text(*item, "name_a").toHtmlEscaped() : QString(),
                         text(lock, "quantity").toHtmlEscaped(), text(lock, "stock_price").toHtmlEscaped(),
                         text(lock, "premium").toHtmlEscaped(), text(lock, "total_price").toHtmlEscaped());
    }
    const QString title = print.bondNum.isEmpty() ? QStringLiteral("تسكيرات يوم %1").arg(print.day.toHtmlEscaped())
                                                  : QStringLiteral("تسكير رقم %1").arg(print.bondNum.toHtmlEscaped());
    // "%1" stands twice, so the title goes into both the head and the heading. Title and rows are
    // passed in one call so that marker-like text in either stays as it is.
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html dir=\"rtl\" lang=\"ar\"><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
        "<h1 align=\"center\">%1</h1><table border=\"1\" cellpadding=\"4\" width=\"100%\">"
        "<tr><th>الرقم</th><th>النوع</th><th>الحساب</th><th>الصنف</th><th>الكمية</th><th>السعر</th><th>العلاوة</th>"
        "<th>الإجمالي</th></tr>%2</table></body></html>")
                             .arg(title, rows);
    return Reply{200, "text/html; charset=utf-8", page.toUtf8()};
}

}  // namespace

// The handlers hold the store by reference, so it must outlive the router.
void addGoldLockEndpoints(Router& router, Store& store) {
    const QString base = QStringLiteral("/api/v1/default/gold-locks");

    router.add("GET", base + "-init-data", Guard::Bearer, [&store](const Request&) {
        Json accounts = Json::array();
        // Customers come first and suppliers after them, in one list.
        for (bool supplier : {false, true})
            for (const Json& account : store.accounts(supplier)) accounts.push_back(account);
        Json out = Json::object();
        out["itemCards"] = store.list("items");
        out["accounts"] = accounts;
        out["branches"] = store.list("branches");
        return Reply::json(out);
    });

    // Page N "asc" is the Nth oldest day of the branch with locks, "desc" the Nth newest.
    router.add("GET", base, Guard::Bearer, [&store](const Request& request) {
        const qint64 branch = whole(request.queryValue("def_branch"));
        const qint64 page = whole(request.queryValue("page"), 0);
        QStringList days = daysOf(store, branch);
        // Any other ordering, or none, leaves the oldest day first.
        if (request.queryValue("ordering") == QLatin1String("desc")) std::reverse(days.begin(), days.end());
        Json out = Json::object();
        // Pages count from 1 and the list from 0. With locks on three days, page 3 reads index 2,
        // while page 4 and a missing page, read as 0, answer an empty list and not an error.
        out["data"] = page >= 1 && page <= days.size() ? locksOfDay(store, branch, days.at(page - 1)) : Json::array();
        out["current_page"] = page;
        out["last_page"] = days.size();
        return Reply::json(out);
    });

    router.add("GET", base + "-by-date", Guard::Bearer, [&store](const Request& request) {
        return Reply::json(
            locksOfDay(store, whole(request.queryValue("branch_id")), dayOf(request.queryValue("bond_date"))));
    });

    router.add("POST", base, Guard::Bearer, [&store](const Request& request) {
        Json body;
        try {
            body = request.jsonBody();
        } catch (...) {
            return Reply::message(422, QStringLiteral("طلب غير صالح"));
        }
        // The check comes before any number is taken, so a refused body uses up no entry number.
        if (const auto refused = refusal(store, body)) return Reply::message(422, *refused);
        Json lock = Json::object();
        // Both numbers are worked out from the list as it stands, before the new lock is added to
        // it.
        lock["id"] = nextId(store);
        lock["bond_num"] = json::utf8(nextBondNum(store));
        lock["kayed_num"] = store.nextEntryNum();
        // Set before writeBody(), which skips an empty date, so the key exists in each lock stored
        // here. The branch is set here too, because writeBody() doesn't touch it.
        lock["bond_date"] = json::utf8(dayOf(text(body, "bond_date")));
        lock["branch_id"] = whole(text(body, "branch_id"));
        writeBody(lock, body);
        store.editableList("gold_locks").push_back(lock);
        Json out = Json::object();
        out["bond_num"] = lock["bond_num"];
        out["kayed_num"] = lock["kayed_num"];
        out["message"] = "تم حفظ التسكير";
        return Reply::json(out);
    });

    router.add("PUT", base + "/{}", Guard::Bearer, [&store](const Request& request) {
        // The lock is looked up before the body is read, so an unknown number answers 404 even
        // when the body is invalid.
        Json* lock = lockByBond(store, request.params[0]);
        if (!lock) return Reply::message(404, kNotFound);
        Json body;
        try {
            body = request.jsonBody();
        } catch (...) {
            return Reply::message(422, QStringLiteral("طلب غير صالح"));
        }
        if (const auto refused = refusal(store, body)) return Reply::message(422, *refused);
        // Runs only after the body has passed, and writes straight into the stored lock, so an
        // update is never left half done by a refusal.
        writeBody(*lock, body);
        Json out = Json::object();
        out["message"] = "تم تعديل التسكير";
        return Reply::json(out);
    });

    router.add("DELETE", base + "/{}", Guard::Bearer, [&store](const Request& request) {
        Json& locks = store.editableList("gold_locks");
        // Walks the list itself instead of using lockByBond(), because erase() needs an iterator.
        // The handler returns right after erasing, as the iterator can't be advanced any more.
        for (auto it = locks.begin(); it != locks.end(); ++it) {
            if (text(*it, "bond_num") != request.params[0]) continue;
            // A 422 with the fixture's own text; the lock stays in the list.
            if (json::has(*it, "refuse_delete")) return Reply::message(422, text(*it, "refuse_delete"));
            locks.erase(it);
            Json out = Json::object();
            out["message"] = "تم حذف التسكير";
            return Reply::json(out);
        }
        return Reply::message(404, kNotFound);
    });

    // This route and the daily one share a handler call; linkAnswer() tells them apart by the word
    // "single" in the path.
    router.add("GET", "/api/v1/default/print-gold-locks-print-single-signed-url", Guard::Bearer,
               [&store](const Request& request) { return linkAnswer(store, request, false); });
    router.add("GET", "/api/v1/default/print-gold-locks-print-daily-signed-url", Guard::Bearer,
               [&store](const Request& request) { return linkAnswer(store, request, false); });
    router.add("GET", "/api/v1/default/get-gold-lock-share-url", Guard::Bearer,
               [&store](const Request& request) { return linkAnswer(store, request, true); });
    // The signed page, fetched without a token like the server's own.
    router.add("GET", "/api/print-gold-locks/{}", Guard::Public,
               [&store](const Request& request) { return printPage(store, request); });
}

// The customer and supplier accounts: browsing one at a time, search, quick-add, update and delete.
#include <QRegularExpression>

#include "invoice_rows.h"
#include "router.h"
#include "store.h"

namespace {
using invoice_rows::number;

// Shared by update and delete, the two requests that look an account up by the id in their path.
const QString kAccountMissing = QStringLiteral("الحساب غير موجود");

// Quick-add and update give this same shape back, with the account as it now stands in the store,
// so the caller need not fetch it again.
Json accountAnswer(const QString& message, const Json& account) {
    Json out = Json::object();
    out["message"] = json::utf8(message);
    out["account_guide"] = account;
    return out;
}

// The account list holding id, and its position there; customers first.
std::pair<Json*, std::size_t> locate(Store& store, const QString& id) {
    // Ids are compared as text because the wanted id comes from the request path. The returned
    // pointer and position hold only until an account is added to or erased from that list.
    for (bool supplier : {false, true}) {
        Json& list = store.accounts(supplier);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (json::textForm(list[i].value("id", Json())) == id) return {&list, i};
    }
    // A null list is the sign for "not found"; the 0 beside it means nothing, so callers test the
    // pointer before using the index.
    return {nullptr, 0};
}

// Walks the invoices of each kind and stops at the first whose header names the account. Delete
// relies on this to keep invoices from pointing at an account that is gone.
bool usedByInvoices(Store& store, const QString& id) {
    for (const QString& kind : Store::invoiceKinds())
        for (const Invoice& invoice : store.invoices(kind))
            if (json::textForm(invoice.header.value("parent_account_guide_id", Json())) == id) return true;
    return false;
}

// The optional fields of a store or update body, checked and copied onto the account.
std::optional<QString> applyDetails(const Json& body, Json& account) {
    // Fields are written while they are checked, so a refusal can leave the account half changed.
    // Callers therefore pass a copy and put it in the store only when no refusal comes back.
    const QString nameA = json::textAt(body, "name_a").trimmed();
    if (nameA.isEmpty()) return QStringLiteral("اسم الحساب بالعربي مطلوب");
    account["name_a"] = json::utf8(nameA);
    account["name_a_original"] = json::utf8(nameA);
    // Copied as it came, null included; a body without the key keeps the name the account had.
    if (json::has(body, "name_e")) account["name_e"] = body.at("name_e");
    if (json::has(body, "json_arr")) {
        // The object replaces the details whole and is not merged: a key the body leaves out of
        // json_arr is gone afterwards.
        if (!body.at("json_arr").is_object()) return QStringLiteral("بيانات الحساب الإضافية غير صالحة");
        account["details"] = body.at("json_arr");
    }
    // Runs after json_arr, so the number lands in the new details and not in those just replaced.
    // A tax number that is sent but empty is refused, since the pattern wants 15 digits; to leave
    // it unchanged, the body must omit the key.
    if (json::has(body, "tax_number")) {
        static const QRegularExpression vatNumber(QStringLiteral("^\\d{15}$"));
        const QString tax = json::textAt(body, "tax_number");
        if (!vatNumber.match(tax).hasMatch()) return QStringLiteral("الرقم الضريبي يجب أن يتكون من 15 رقماً");
        account["tax_number"] = json::utf8(tax);
        // The tax number is also kept in the details, where the account browser reads it.
        if (!account.value("details", Json()).is_object()) account["details"] = Json::object();
        // A key can be set only on an object, so details that were a plain text or absent have
        // just been swapped for an empty one.
        account["details"]["tax_number"] = json::utf8(tax);
    }
    // No value means the account was accepted; a value is the text of the 422 answer.
    return std::nullopt;
}

// The handlers keep a reference to the store, so it must outlive the router; supplier is copied
// into them.
void addBrowse(Router& router, Store& store, bool supplier) {
    const QString path = supplier ? QStringLiteral("/api/v1/default/suppliers") : QStringLiteral("/api/v1/default/customers");
    router.add("GET", path, Guard::Bearer, [&store, supplier](const Request& request) {
        const Json& list = store.accounts(supplier);
        // Signed, so that an index of -1 can stand for "no account" in all the branches below.
        const qint64 count = qint64(list.size());
        const QString ordering = request.queryValue("ordering");
        // Gives the first account whose field has exactly this text, or -1.
        auto indexOf = [&](const char* key, const QString& value) -> qint64 {
            for (qint64 i = 0; i < count; ++i)
                if (json::textAt(list[i], key) == value) return i;
            return -1;
        };
        qint64 index = -1;
        // A filter wins over the ordering and has no fallback: without a match the answer holds a
        // null account and position 0.
        if (!request.queryValue("filter_key").isEmpty()) {
            index = indexOf(json::utf8(request.queryValue("filter_key")).c_str(), request.queryValue("filter_val"));
        } else if (ordering == QLatin1String("first")) {
            // Anchored at an account (the one just added or edited): that account, when it exists.
            const qint64 anchored = request.hasQuery("customer_id") ? indexOf("id", request.queryValue("customer_id")) : -1;
            index = anchored >= 0 ? anchored : (count > 0 ? 0 : -1);
        } else if (ordering == QLatin1String("last")) {
            // An empty list gives -1 here, the same as no account.
            index = count - 1;
        } else if (ordering == QLatin1String("next") || ordering == QLatin1String("previous")) {
            const qint64 current = indexOf("id", request.queryValue("customer_id"));
            const qint64 step = ordering == QLatin1String("next") ? 1 : -1;
            // Stepping stops at the ends: with 3 accounts, next from index 2 gives clamp(3, 0, 2)
            // = 2, and previous from 0 stays at 0. A found account means count is at least 1, so
            // the upper bound is never below the lower. An unknown id, such as one just deleted,
            // starts again at the first account.
            index = current < 0 ? (count > 0 ? 0 : -1) : std::clamp<qint64>(current + step, 0, count - 1);
        } else {
            return Reply::message(422, QStringLiteral("قيمة الترتيب غير صالحة"));
        }
        Json out = Json::object();
        out["account_guide"] = index >= 0 ? list[index] : Json();
        out["customer_id"] = index >= 0 ? list[index].value("id", Json()) : Json();
        out["total_count"] = count;
        // Counted from 1 for display; index -1 becomes 0.
        out["current_position"] = index + 1;
        return Reply::json(out);
    });
}

void addQuickAdd(Router& router, Store& store, bool supplier) {
    // Serves both as the end of the path and as the key of the parent account in account_parents.
    const QString word = supplier ? QStringLiteral("supplier") : QStringLiteral("customer");
    const QString path = QStringLiteral("/api/v1/default/quick-add-") + word;

    router.add("GET", path + "/init", Guard::Bearer, [&store, word](const Request& request) {
        const Json parent = store.value("account_parents").value(json::utf8(word), Json());
        if (!parent.is_object()) return Reply::message(500, QStringLiteral("Server Error"));
        const QString parentCode = json::textAt(parent, "total_code");
        // Finds the highest number after the parent's code. With parent 1201 and accounts 1201004
        // and 1201319, last is 319 and the suggested code 1201320. A remainder that is not a
        // number converts to 0 and does not affect the maximum.
        qint64 last = 0;
        for (const Json& account : store.accounts(word == QLatin1String("supplier"))) {
            const QString code = json::textAt(account, "total_code");
            if (code.startsWith(parentCode)) last = std::max(last, code.mid(parentCode.size()).toLongLong());
        }
        Json out = Json::object();
        out["status"] = "success";
        // Three digits is the least width: 7 gives 007, while 1000 keeps its four. The code is
        // only suggested, not reserved, so two forms opened together get the same one and the
        // later save is refused as a duplicate.
        out["code"] = json::utf8(parentCode + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0')));
        out["parent_id"] = parent.value("id", Json());
        // Whole numbers, as the server writes them (4, never 4.0).
        out["level_num"] = qint64(number(parent.value("level_num", Json()), 0)) + 1;
        out["parent_name"] = parent.value("name_a", Json());
        out["def_branch"] = qint64(number(Json(json::utf8(request.queryValue("def_branch"))), 0));
        return Reply::json(out);
    });

    router.add("POST", path, Guard::Bearer, [&store, supplier](const Request& request) {
        const Json body = request.jsonBody();
        const QString code = json::textAt(body, "code").trimmed();
        if (code.isEmpty()) return Reply::message(422, QStringLiteral("رمز الحساب مطلوب"));
        // A code must be unique over customers and suppliers together, although the new account
        // joins only one of the lists.
        for (bool side : {false, true})
            for (const Json& account : store.accounts(side))
                if (json::textAt(account, "total_code") == code)
                    return Reply::message(422, QStringLiteral("رمز الحساب مستخدم من قبل"));
        Json account = Json::object();
        account["id"] = store.nextAccountId();
        account["total_code"] = json::utf8(code);
        // The nulls make these keys present even when the body leaves the optional ones out.
        account["name_a"] = nullptr;
        account["name_e"] = nullptr;
        account["name_a_original"] = nullptr;
        account["parent_id"] = body.value("parent_id", Json());
        account["level_num"] = body.value("level_num", Json());
        account["tax_number"] = nullptr;
        account["details"] = Json::object();
        account["tawgeh"] = Json::array();
        // Comes before push_back, so a refused body leaves the list as it was.
        if (auto refusal = applyDetails(body, account)) return Reply::message(422, *refusal);
        store.accounts(supplier).push_back(account);
        return Reply::json(accountAnswer(QStringLiteral("تمت إضافة الحساب بنجاح"), account));
    });
}
}  // namespace

void addAccountEndpoints(Router& router, Store& store) {
    // An empty query finds nothing instead of listing all accounts. Customers are searched unless
    // is_supplier is exactly 1.
    router.add("GET", "/api/v1/default/customers/search", Guard::Bearer, [&store](const Request& request) {
        const QString q = request.queryValue("q").trimmed();
        const bool supplier = request.queryValue("is_supplier") == QLatin1String("1");
        Json results = Json::array();
        if (!q.isEmpty())
            for (const Json& account : store.accounts(supplier))
                for (const char* key : {"name_a", "name_e", "total_code", "tax_number"})
                    if (json::textAt(account, key).contains(q, Qt::CaseInsensitive)) {
                        results.push_back(account);
                        // One matching field is enough; going on would list an account again for
                        // each further match.
                        break;
                    }
        Json out = Json::object();
        out["results"] = results;
        return Reply::json(out);
    });
    addBrowse(router, store, false);
    addBrowse(router, store, true);
    addQuickAdd(router, store, false);
    addQuickAdd(router, store, true);

    // Suppliers are updated through this path too, as locate looks in both lists.
    router.add("PATCH", "/api/v1/default/customers/{}", Guard::Bearer, [&store](const Request& request) {
        const auto [list, index] = locate(store, request.params[0]);
        if (!list) return Reply::message(404, kAccountMissing);
        // Works on a copy, so a refusal halfway through applyDetails does not touch the stored
        // account.
        Json account = (*list)[index];
        if (auto refusal = applyDetails(request.jsonBody(), account)) return Reply::message(422, *refusal);
        (*list)[index] = account;
        return Reply::json(accountAnswer(QStringLiteral("تم تعديل الحساب بنجاح"), account));
    });

    router.add("DELETE", "/api/v1/default/customers/{}", Guard::Bearer, [&store](const Request& request) {
        const auto [list, index] = locate(store, request.params[0]);
        if (!list) return Reply::message(404, kAccountMissing);
        // Asked only once the account is known to exist, so an unknown id gets 404 and not 422.
        if (usedByInvoices(store, request.params[0]))
            return Reply::message(422, QStringLiteral("لا يمكن حذف حساب مرتبط بفواتير"));
        // Later accounts move up one place, which changes their current_position in browsing.
        list->erase(list->begin() + std::ptrdiff_t(index));
        return Reply::message(200, QStringLiteral("تم حذف الحساب بنجاح"));
    });
}

// VAT declarations: one at a time per branch ("branch_id" 0: every declaration), the amounts of a
// period computed from the stored sales and purchases, store, update and delete.
#include <QDate>
#include <cmath>

#include "invoice_rows.h"
#include "router.h"
#include "store.h"

namespace {
const char* const kList = "vat_declarations";
const QString kMissing = QStringLiteral("الإقرار غير موجود");
const QString kPeriod = QStringLiteral("تاريخ بداية الفترة بعد تاريخ نهايتها");
const QString kBadDate = QStringLiteral("صيغة التاريخ غير صحيحة");

const char* const kHeaderKeys[] = {"sanad_date", "date_from", "date_to", "branch_id", "state"};

// Text in another form, such as "2024-01-05", gives an invalid date, which callers test for.
QDate dateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy/MM/dd")); }

// The refusal for a period that cannot be used, or none.
std::optional<QString> periodRefusal(const QString& from, const QString& to, bool required) {
    // Leaving out both dates passes when they are optional. Giving just one does not: the empty
    // one fails to parse and is refused as a bad date.
    if (from.isEmpty() && to.isEmpty() && !required) return std::nullopt;
    const QDate a = dateOf(from);
    const QDate b = dateOf(to);
    if (!a.isValid() || !b.isValid()) return kBadDate;
    // A period of a single day, with both dates equal, is accepted.
    if (a > b) return kPeriod;
    return std::nullopt;
}

// toLongLong() gives 0 for text that is not a whole number, so such an entry sorts before positive
// ids and never raises the next id.
qint64 idOf(const Json& declaration) { return json::textForm(declaration.value("id", Json())).toLongLong(); }

// The declarations of a branch (0: all), by id.
std::vector<const Json*> ofBranch(const Json& list, qint64 branch) {
    // The pointers lead into the list itself, so it must not grow or shrink while they are in use.
    // Sorting moves the pointers and leaves the stored order alone.
    std::vector<const Json*> out;
    for (const Json& d : list)
        if (branch == 0 || json::textAt(d, "branch_id").toLongLong() == branch) out.push_back(&d);
    std::sort(out.begin(), out.end(), [](const Json* a, const Json* b) { return idOf(*a) < idOf(*b); });
    return out;
}

// Compares as text because the id arrives as a piece of the request path.
Json* find(Json& list, const QString& id) {
    for (Json& d : list)
        if (json::textForm(d.value("id", Json())) == id) return &d;
    return nullptr;
}

// Copies the header and line fields of a body onto a declaration, as texts.
void copyFields(const Json& body, Json& declaration) {
    // Header keys are written even when the body lacks them, so an update does not keep their old
    // values. Other fields change only when the body names them.
    for (const char* key : kHeaderKeys) declaration[key] = json::utf8(json::textAt(body, key));
    for (auto it = body.begin(); it != body.end(); ++it) {
        // The numbers are given by the store request; skipping them here keeps a body from
        // renumbering a declaration.
        if (it.key() == "id" || it.key() == "sanad_num") continue;
        bool header = false;
        for (const char* key : kHeaderKeys) header = header || it.key() == key;
        if (!header) declaration[it.key()] = json::utf8(json::textForm(it.value()));
    }
}

// Works in hundredths: 12.346 becomes 1234.6, rounds to 1235 and returns as 12.35.
Json twoDecimals(double value) { return std::round(value * 100) / 100; }

Json storedAnswer(const QString& message, const Json& declaration) {
    Json out = Json::object();
    out["message"] = json::utf8(message);
    out["added_tax"] = declaration;
    return out;
}
}  // namespace

void addVatEndpoints(Router& router, Store& store) {
    const QString path = QStringLiteral("/api/v1/default/value-added-tax");

    router.add("GET", path + "/get-tax-value", Guard::Bearer, [&store](const Request& request) {
        const QString from = request.queryValue("date_from");
        const QString to = request.queryValue("date_to");
        // Both dates are required here, since the sums below compare against each of them.
        if (auto refusal = periodRefusal(from, to, true)) return Reply::message(422, *refusal);
        // A missing or unreadable branch turns into 0, which means all branches.
        const qint64 branch = request.queryValue("branch_id").toLongLong();
        struct Sums {
            double basic = 0;
            double zero = 0;
        };
        auto sumsOf = [&](const QString& kind) {
            Sums sums;
            for (const Invoice& invoice : store.invoices(kind)) {
                if (branch != 0 && invoice.branch != branch) continue;
                const QDate date = dateOf(json::textAt(invoice.header, "bond_date"));
                // Both ends of the period count as inside it. An invoice whose date cannot be read
                // is left out of the sums.
                if (!date.isValid() || date < dateOf(from) || date > dateOf(to)) continue;
                for (const Json& line : invoice.lines) {
                    const invoice_rows::LineFigures f = invoice_rows::lineFigures(kind, line);
                    (f.vat > 0 ? sums.basic : sums.zero) += f.beforeVat;
                }
            }
            return sums;
        };
        const Sums sales = sumsOf(QStringLiteral("sales"));
        const Sums purchases = sumsOf(QStringLiteral("purchases"));
        Json out = Json::object();
        out["sales_basic_rate"] = twoDecimals(sales.basic);
        out["sales_zero_rate"] = twoDecimals(sales.zero);
        // Added before rounding, so it can differ from the two rounded parts: 0.004 and 0.004 each
        // show as 0, their total as 0.01.
        out["total_sales"] = twoDecimals(sales.basic + sales.zero);
        out["purchases_basic_rate"] = twoDecimals(purchases.basic);
        out["purchases_zero_rate"] = twoDecimals(purchases.zero);
        out["total_purchases"] = twoDecimals(purchases.basic + purchases.zero);
        return Reply::json(out);
    });

    router.add("GET", path, Guard::Bearer, [&store](const Request& request) {
        const auto list = ofBranch(store.editableList(kList), request.queryValue("branch_id").toLongLong());
        const qint64 count = qint64(list.size());
        const QString direction = request.queryValue("ordering_direction");
        const bool anchored = request.hasQuery("last_id");
        const qint64 lastId = request.queryValue("last_id").toLongLong();
        // -1 stands for no declaration and leads to a null "added_tax" and position 0, as for a
        // branch with none.
        qint64 index = -1;
        if (direction == QLatin1String("first")) {
            index = count > 0 ? 0 : -1;
        } else if (direction == QLatin1String("last")) {
            index = count - 1;
        } else if (direction == QLatin1String("next") || direction == QLatin1String("previous")) {
            const bool next = direction == QLatin1String("next");
            // Without a "last_id" to start from, "next" opens at the first declaration and
            // "previous" at the last.
            if (!anchored) {
                index = count > 0 ? (next ? 0 : count - 1) : -1;
            } else if (next) {
                index = count - 1;  // at the end, the last stays
                // Searches by id, not position, so stepping still works after the anchor was
                // deleted: with ids 2, 5 and 9, a "last_id" of 5 or 6 leads on to 9.
                for (qint64 i = 0; i < count; ++i)
                    if (idOf(*list[i]) > lastId) {
                        index = i;
                        break;
                    }
            } else {
                index = count > 0 ? 0 : -1;  // at the start, the first stays
                // Walks backwards to meet the nearest smaller id first: with ids 2, 5 and 9, a
                // "last_id" of 9 gives 5.
                for (qint64 i = count - 1; i >= 0; --i)
                    if (idOf(*list[i]) < lastId) {
                        index = i;
                        break;
                    }
            }
        } else {
            return Reply::message(422, QStringLiteral("قيمة الترتيب غير صالحة"));
        }
        Json out = Json::object();
        out["added_tax"] = index >= 0 ? *list[index] : Json();
        out["total_count"] = count;
        // Positions count from 1 within the filtered list, not within all declarations.
        out["current_position"] = index + 1;
        return Reply::json(out);
    });

    router.add("POST", path, Guard::Bearer, [&store](const Request& request) {
        const Json body = request.jsonBody();
        // A declaration may be stored with no period at all, hence the optional check.
        if (auto refusal = periodRefusal(json::textAt(body, "date_from"), json::textAt(body, "date_to"), false))
            return Reply::message(422, *refusal);
        Json& list = store.editableList(kList);
        // One above the highest id of all branches: ids 1 and 4 give 5. An empty list starts at 1.
        qint64 next = 0;
        for (const Json& d : list) next = std::max(next, idOf(d));
        Json declaration = Json::object();
        declaration["id"] = next + 1;
        declaration["sanad_num"] = next + 1;
        copyFields(body, declaration);
        list.push_back(declaration);
        return Reply::json(storedAnswer(QStringLiteral("تم حفظ الإقرار بنجاح"), declaration));
    });

    router.add("PATCH", path + "/{}", Guard::Bearer, [&store](const Request& request) {
        Json* declaration = find(store.editableList(kList), request.params[0]);
        if (!declaration) return Reply::message(404, kMissing);
        const Json body = request.jsonBody();
        // Refused before any field is copied, so a bad period leaves the stored declaration as it
        // was.
        if (auto refusal = periodRefusal(json::textAt(body, "date_from"), json::textAt(body, "date_to"), false))
            return Reply::message(422, *refusal);
        copyFields(body, *declaration);
        return Reply::json(storedAnswer(QStringLiteral("تم تعديل الإقرار بنجاح"), *declaration));
    });

    router.add("DELETE", path + "/{}", Guard::Bearer, [&store](const Request& request) {
        Json& list = store.editableList(kList);
        for (auto it = list.begin(); it != list.end(); ++it)
            if (json::textForm(it->value("id", Json())) == request.params[0]) {
                // Erasing invalidates the iterator, so the handler must return here and not go on
                // with the loop.
                list.erase(it);
                return Reply::message(200, QStringLiteral("تم حذف الإقرار بنجاح"));
            }
        return Reply::message(404, kMissing);
    });
}

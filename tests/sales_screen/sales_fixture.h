/*
 * Runs the application's own cubits and services against a scripted HTTPS server. SetUp() starts
 * that server, fills the service locator, points the tenant at the server's host, signs in a user
 * and installs answerFor() as the handler. Each request then passes through answerFor(), which
 * reads and changes the InvoiceServerScript member: a store can add a number, a delete removes
 * one. Tests steer the next answers by changing that script and check what was sent through
 * targets() and requestCount(), which read the server's record.
 */
#pragma once
// A tenant whose server is the loopback HTTPS test server playing a small invoice service: the
// invoices of one kind by number, pages of one invoice, show, store, update, delete, print and
// share links and the source lookups. Every request is recorded as it arrived.
#include <gtest/gtest.h>

#include <QHash>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "data/services/invoice_service.h"
#include "platform/json_text.h"
#include "platform/localization.h"
#include "platform/server_access.h"
#include "support/app_session.h"
#include "support/await.h"
#include "support/test_https_server.h"

// Lets gtest print a QString in a failed comparison and lets tests stream one into a message. It
// is in the global namespace, where QString is, so that argument-dependent lookup finds it.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

// The invoice service of one kind, as far as the screen uses it.
struct InvoiceServerScript {
    // The position gives the page: page n in "asc" is the n-th entry, and "desc" counts from the
    // end. With these three, page 1 "desc" is 1003.
    QStringList invoices{"1001", "1002", "1003"};  // by number, oldest first
    // Ids are written into the init data as bare JSON numbers, so each entry must be numeric.
    QStringList staff{"7", "9"};
    bool withSalesSettings = true;
    // Used up by each accepted store, even when keepStored is false or the answer leaves the
    // number out.
    qint64 nextNumber = 1024;
    bool storeWithoutNumber = false;
    bool keepStored = true;               // false: a stored invoice cannot be shown afterwards
    std::optional<QString> refuseWrite;   // store and update answer 422 with this message
    std::optional<QString> refuseDelete;  // delete answers 422 with this message
    std::optional<QString> refuseInit;
    bool failPages = false;               // page requests answer 500
    QStringList sources{"105"};           // source invoices the lookups find
    bool keepDiscount = true;             // false: store and update drop the rows' discount
    // Only the show by number reads these; page answers carry "0" for both amounts.
    QHash<QString, std::pair<QByteArray, QByteArray>> discounts;  // kept per number: percentage, amount
    // Put in place of the fixed date of row() for pages and shows. Source lookups have a date of
    // their own.
    QByteArray storedDate = "2024/05/07";  // the date the stored invoices carry, as the server writes it
};

class SalesServerTest : public ::testing::Test {
protected:
    // The order matters: the server must run before its host is read, and di::setup() must come
    // before the cubits are taken from the locator. If an assertion fails here, gtest skips the
    // test body but still calls TearDown().
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        resetDevice();
        di::setup();
        auto& tenant = di::sl().get<TenantCubit>();
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();
        signInAs(QStringLiteral("12"), 0);
        di::sl().get<BranchCubit>().setCurrentBranchId(5);
        Localization::instance().setLocale("en");
        // The handler reads script anew for each request, so a change made in the middle of a test
        // takes effect from the next answer on.
        server.setHandler([this](const RecordedRequest& r) { return answerFor(r); });
    }
    void TearDown() override { di::sl().reset(); }

    // Waits for both steps, so the user is in place on return. A test may call it again to change
    // the user or role before it opens the screen.
    void signInAs(const QString& id, std::optional<qint64> mainRole) {
        User user;
        user.id = id;
        user.userCode = QStringLiteral("u") + id;
        user.accessToken = QStringLiteral("token");
        user.defaultBranch = QStringLiteral("5");
        user.mainRole = mainRole;
        auto& users = di::sl().get<UserCubit>();
        awaitFuture(users.setLoggedInUser(user));
        awaitFuture(users.initializeOrUpdateLoggedInUser());
    }

    // The requests after the first `from`, as "METHOD path?query" less the "/api/v1" prefix.
    QStringList targets(int from = 0) const {
        QStringList out;
        for (int i = from; i < server.requests.size(); ++i) {
            QString target = QString::fromUtf8(server.requests[i].target);
            target.remove(QStringLiteral("/api/v1"));
            out << QString::fromLatin1(server.requests[i].method) + QLatin1Char(' ') + target;
        }
        return out;
    }
    int requestCount() const { return int(server.requests.size()); }
    bool waitForRequests(int count) { return server.waitForRequests(count); }
    // Waits a moment and tells whether no request beyond `count` arrived.
    bool staysAt(int count, int ms = 300) {
        // The full wait is spent on every call, and the event loop runs meanwhile so that a late
        // request can still arrive. The comparison is for equality, so fewer requests than
        // expected fail too.
        QTest::qWait(ms);
        return requestCount() == count;
    }

    // Amounts are texts, as the service sends them, and they agree with each other: 10 × (200 + 5)
    // = 2050, plus 15 percent makes 2357.5. The product codes used, 2 and 5, are the ids listed in
    // initAnswer(). The date must remain the literal that stored() and the source lookup replace.
    static QByteArray row(const QString& number, const char* productCode = "2",
                          const std::pair<QByteArray, QByteArray>& discount = {"0", "0"}) {
        return QStringLiteral(R"({"bond_num":"%1","bond_date":"2024/05/07","branch_code_id":"5","payment_type":"1","payment_method_sales":"3",)"
                              R"("staff_user_id":"7","parent_account_guide_id":"","client_name":"Walk-in",)"
                              R"("product_code":"%2","quantity":"10","quantity_num":"1","selling_price":"200",)"
                              R"("salary":"5","vat":"15","total":"2357.5","invoice_total":"2357.5",)"
                              R"("discount_total":"%3","discount_total_value":"%4"})")
            .arg(number, QLatin1String(productCode), QString::fromUtf8(discount.first), QString::fromUtf8(discount.second))
            .toUtf8();
    }

    // Declared before the server, so it is destroyed after it and outlives the handler that reads
    // it.
    InvoiceServerScript script;
    TestHttpsServer server;

private:
    static ScriptedAnswer json(int status, const QByteArray& body) { return ScriptedAnswer::json(status, body); }
    // The text is spliced in without escaping, so it must not contain a double quote or a
    // backslash.
    static ScriptedAnswer message(int status, const QString& text) {
        return json(status, QByteArray(R"({"message":")") + text.toUtf8() + "\"}");
    }

    QByteArray initAnswer() const {
        QByteArray staff = "[";
        for (int i = 0; i < script.staff.size(); ++i)
            staff += (i ? "," : "") + QStringLiteral(R"({"id":%1,"user_code":"S%1","name_ar":"Seller %1"})").arg(script.staff[i]).toUtf8();
        staff += "]";
        // Two settings of branch 5, so that taking the first (3) can be told from taking another
        // (4). The invoice rows also name method 3.
        const QByteArray settings = script.withSalesSettings
                                        ? R"([{"id":3,"branch_id":5,"cash_name_ar":"Cash 3","agel_name_ar":"Credit 3"},)"
                                          R"({"id":4,"branch_id":5,"cash_name_ar":"Cash 4","agel_name_ar":"Credit 4"}])"
                                        : "[]";
        return QByteArray(R"({"sales_setting":)") + settings + R"(,"branches":[{"id":5,"name_a":"Main"}],)" +
               R"("account_guide":[],"product_name":[)" +
               R"({"id":2,"total_code":"3101002","name_a":"Bracelet 21","karat":21,"apply_vat":true,)" +
               R"("currency":{"id":2,"code":"K21","related_currency":21}},)" +
               R"({"id":5,"total_code":"3101005","name_a":"Bar 24","karat":24,"apply_vat":false,)" +
               R"("currency":{"id":4,"code":"K24","related_currency":24}}],)" + R"("staff":)" + staff +
               R"(,"currencies":[],"pay_method":["Cash","Card"],"setting":{"sales_mobile_closedcolumns":"[]"}})";
    }

    // Takes its argument by value because replace() changes the array in place.
    QByteArray stored(QByteArray row) const { return row.replace("2024/05/07", script.storedDate); }

    // Remembers the discount of the first row alone and gives it to every row of a later show. An
    // absent key counts as "0", but a key that is present must hold text, since value() throws on
    // another type. When discounts are dropped, an amount kept earlier for the number goes too.
    void keepDiscount(const QString& number, const QByteArray& body) {
        if (!script.keepDiscount) return script.discounts.remove(number), void();
        const Json row = Json::parse(body.toStdString()).at("val").at(0);
        script.discounts[number] = {QByteArray::fromStdString(row.value("discount_total", "0")),
                                    QByteArray::fromStdString(row.value("discount_total_value", "0"))};
    }

    // The order of the routes matters. Init data and print links are GETs with a single segment
    // after "default" and would otherwise be taken for a page request; a "fetch-" lookup would be
    // taken for a show. The invoice kind in the path is not checked, so all kinds share one list.
    ScriptedAnswer answerFor(const RecordedRequest& r) {
        // The scheme and host only make the target a complete URL to parse; nothing is sent there.
        const QUrl url(QStringLiteral("https://x") + QString::fromUtf8(r.target));
        const QUrlQuery query(url);
        QStringList path = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        while (!path.isEmpty() && path.first() != QLatin1String("default")) path.removeFirst();
        if (path.isEmpty()) return message(404, QStringLiteral("no route"));
        path.removeFirst();
        const QString head = path.value(0);
        const QByteArray method = r.method;
        if (head.endsWith(QLatin1String("-init-data"))) {
            if (script.refuseInit) return message(500, *script.refuseInit);
            return json(200, initAnswer());
        }
        if (head.startsWith(QLatin1String("print-")) || head.startsWith(QLatin1String("get-"))) {
            const QString number = query.queryItemValue(QStringLiteral("bond_num"));
            if (!script.invoices.contains(number)) return message(404, QStringLiteral("الفاتورة غير موجودة"));
            return json(200, R"({"url":"https://print.test/)" + number.toUtf8() + R"(","view_url":"https://print.test/v"})");
        }
        if (path.value(1).startsWith(QLatin1String("fetch-"))) {
            // After "default" the segments are kind, lookup, branch and number, as in
            // purchases-back/fetch-purchases-invoice-data/5/105, so the number is at index 3.
            const QString number = path.value(3);
            if (!script.sources.contains(number)) return message(404, QStringLiteral("الفاتورة غير موجودة"));
            // A source invoice of another period.
            auto dated = [](QByteArray r) { return r.replace("2024/05/07", "2025/01/12"); };
            // The key is the kind with underscores, so purchases-back answers under
            // "purchases_back". The rows have an empty number because the return made from them is
            // not stored yet.
            return json(200, "{\"" + QString(head).replace(QLatin1Char('-'), QLatin1Char('_')).toUtf8() + "\":[" +
                                 dated(row(QString())) + "," + dated(row(QString(), "5")) + "]}");
        }
        if (path.size() == 1 && method == "GET") {
            if (script.failPages) return message(500, QStringLiteral("page failed"));
            const int page = query.queryItemValue(QStringLiteral("page")).toInt();
            // A copy, so that reversing it for "desc" leaves the script's own order alone.
            QStringList ordered = script.invoices;
            if (query.queryItemValue(QStringLiteral("ordering")) == QLatin1String("desc")) std::reverse(ordered.begin(), ordered.end());
            // A page outside the list is a 200 with empty data, not an error: of three invoices,
            // page 3 "desc" is 1001 and page 4 is empty. An absent page parameter reads as 0 and
            // is empty too.
            const QByteArray data = page >= 1 && page <= ordered.size() ? "[" + stored(row(ordered[page - 1])) + "]" : "[]";
            return json(200, R"({"current_page":1,"data":)" + data + "}");
        }
        if (path.size() == 1 && method == "POST") {
            // Refused before anything changes, so no number is used up and no invoice is added.
            if (script.refuseWrite) return message(422, *script.refuseWrite);
            const QString number = QString::number(script.nextNumber++);
            if (script.keepStored) script.invoices << number;
            keepDiscount(number, r.body);
            if (script.storeWithoutNumber) return json(200, R"({"message":"saved"})");
            return json(200, R"({"message":"saved","bond_num":)" + number.toUtf8() + "}");
        }
        const QString number = path.value(1);
        if (method == "GET") {
            if (!script.invoices.contains(number)) return message(404, QStringLiteral("الفاتورة غير موجودة"));
            const auto discount = script.discounts.value(number, {"0", "0"});
            // One invoice is a bare array of two rows with the same number and discount, unlike a
            // page, which wraps a single row in "data".
            return json(200, "[" + stored(row(number, "2", discount)) + "," + stored(row(number, "5", discount)) + "]");
        }
        if (method == "PATCH") {
            if (script.refuseWrite) return message(422, *script.refuseWrite);
            keepDiscount(number, r.body);
            return json(200, R"({"message":"updated"})");
        }
        if (method == "DELETE") {
            if (script.refuseDelete) return message(422, *script.refuseDelete);
            // The trailing "delete" segment is not looked at, and a number that is not in the list
            // is answered as deleted as well.
            script.invoices.removeAll(number);
            return json(200, R"({"message":"deleted"})");
        }
        return message(404, QStringLiteral("no route"));
    }
};

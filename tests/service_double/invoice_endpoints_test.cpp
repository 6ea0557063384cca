#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale.h"
#include "data/repos/sale_repo.h"
#include "data/services/buying_calibration_service.h"
#include "data/services/purchase_back_service.h"
#include "data/services/purchase_service.h"
#include "data/services/sale_back_service.h"
#include "data/services/sale_service.h"
#include "data/services/selling_calibration_service.h"
#include "double_fixture.h"

namespace invoice_endpoints_test {
// Sent with each raw fetch of a print link; it admits both formats the links answer with below, an
// HTML page and a PDF.
const QByteArray kPrintAccept = "application/json, text/html, application/pdf";

// Signs in as admin before each test and holds the helpers that build invoice bodies and unpack
// replies.
class InvoiceTest : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        ASSERT_EQ(signInAsAdmin(), QString());
    }

    // The service type decides which kind of invoice the repo talks to. Each call makes a new repo
    // with a new service, so whatever a later call still sees was kept by the server.
    template <class Service>
    static SaleRepo repo() {
        return SaleRepo(std::make_shared<Service>());
    }

    // Tests with a local variable called sales hide this helper and must write InvoiceTest::sales.
    static SaleList sales(const ResultMap& map) { return result::entry<SaleList>(map, "sales"); }

    // A store body as the sales-family form builds it: one row per (item, weight, price, making charge).
    static Json salesPayload(const QString& bondNum, int paymentType, const Json& account,
                             const QList<std::tuple<QString, QString, QString, QString>>& lines) {
        Json body = Json::object();
        Json rows = Json::array();
        for (const auto& [item, weight, price, salary] : lines) {
            // Weight times price plus making charge: 10 g at 200 + 20 gives 2200, and the total
            // below becomes 2530.000. The factor 1.15 has to agree with the "vat" of 15 sent in
            // the same row.
            const double base = weight.toDouble() * (price.toDouble() + salary.toDouble());
            Json row = Json::object();
            // Empty for a new invoice, which the server then numbers; an update passes the number
            // of the invoice it replaces.
            row["bond_num"] = json::utf8(bondNum);
            row["bond_date"] = "2025/02/01";
            row["client_name"] = "عميل تجربة";
            row["sales_state"] = "بيع تجريبي";
            row["product_code"] = json::utf8(item);
            row["quantity_num"] = "1";
            row["quantity"] = json::utf8(weight);
            row["salary"] = json::utf8(salary);
            row["selling_price"] = json::utf8(price);
            row["total"] = json::utf8(QString::number(base * 1.15, 'f', 3));
            row["total_salaries"] = json::utf8(QString::number(weight.toDouble() * salary.toDouble(), 'f', 3));
            row["vat"] = "15";
            row["def_branch"] = "1";
            // Taken as Json so that a caller can pass null for no account or a number such as 103.
            // The body repeats it below.
            row["parent_account_guide_id"] = account;
            row["payment_type"] = paymentType;
            row["payment_method_sales"] = 1;
            row["payment_method"] = 1;
            row["visible_product_code"] = nullptr;
            // All five payment slots are written, but only the first carries a payment, of 100.
            // Wrapping the values in Json gives both arms of the conditional one type, so an
            // unused slot can hold null.
            for (int slot = 1; slot <= 5; ++slot) {
                const std::string p = "payment_" + std::to_string(slot) + "_";
                row[p + "amount"] = slot == 1 ? "100" : "";
                row[p + "payment_method"] = slot == 1 ? Json("0") : Json();
                row[p + "reference"] = "";
                row[p + "currency_id"] = slot == 1 ? Json("1") : Json();
                row[p + "account_guide_id"] = nullptr;
            }
            rows.push_back(row);
        }
        // Branch, client, account and payment type stand both in the rows and beside them, so a
        // test that changes one of them for the whole invoice has two places to keep in step.
        body["val"] = rows;
        body["def_branch"] = "1";
        body["customer_phone"] = "0500000000";
        body["client_name"] = "عميل تجربة";
        body["payment_type"] = paymentType;
        body["payment_method"] = 1;
        body["parent_account_guide_id"] = account;
        body["kayed_num"] = "";
        body["staff_user_id"] = 11;
        body["tax_or_identity_number"] = "";
        return body;
    }

    // The rows of one invoice as the stand-in sends them, for keys the client's row model does not keep.
    Json rawRows(const QString& kind, const QString& bondNum, qint64 branch) {
        const ResultMap map = awaitFuture(ServerAccess::instance().get(
            ApiUrl(tenant().baseApiUrl()).path("/default/" + kind).segment(bondNum).query("def_branch", branch)));
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns Json,
        // so a refused reply is recorded here and the parse still runs.
        EXPECT_TRUE(result::ok(map)) << result::msg(map).toStdString();
        return json::parse(result::res(map));
    }
};
}  // namespace invoice_endpoints_test
using namespace invoice_endpoints_test;

TEST_F(InvoiceTest, InitDataDecodesForEveryKind) {
    struct Case {
        const char* kind;
        SaleRepo repo;
        const char* firstAccount;
        bool calibration;
    };
    // Sales, their returns and selling calibration list customer accounts, starting at 101.
    // Purchases, their returns and buying calibration list suppliers, starting at 201.
    Case cases[] = {
        {"sales", repo<SaleService>(), "101", false},
        {"purchases", repo<PurchaseService>(), "201", false},
        {"sales-back", repo<SaleBackService>(), "101", false},
        {"purchases-back", repo<PurchaseBackService>(), "201", false},
        {"buying-calibration", repo<BuyingCalibrationService>(), "201", true},
        {"selling-calibration", repo<SellingCalibrationService>(), "101", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ResultMap map = awaitFuture(c.repo.initSales(1));
        ASSERT_TRUE(result::ok(map)) << result::msg(map).toStdString();
        const auto items = result::entry<QList<ItemCard>>(map, "itemCards");
        QStringList karats;
        for (const ItemCard& item : items) karats << item.karat;
        EXPECT_TRUE(karats.contains("18") && karats.contains("21") && karats.contains("22") && karats.contains("24"));
        // VAT depends on the item: the first card is taxed and the fifth is not, so the order of
        // the cards matters to these two checks.
        EXPECT_TRUE(items[0].applyVat);
        EXPECT_FALSE(items[4].applyVat);
        // value(0) gives a default account for an empty list, so a missing list fails as a wrong
        // id instead of an index out of range.
        EXPECT_EQ(result::entry<QList<AccountGuide>>(map, "accountGuides").value(0).id, c.firstAccount);
        const auto settings = result::entry<QList<SaleSetting>>(map, "salesSettings");
        ASSERT_EQ(settings.size(), 2);  // the cash boxes of branch 1 only
        EXPECT_FALSE(settings[0].cashNameAr.isEmpty());
        EXPECT_EQ(result::entry<QList<Branch>>(map, "branches").size(), 3);
        EXPECT_EQ(result::entry<QList<User>>(map, "staff").size(), 3);
        EXPECT_EQ(result::entry<QList<Currency>>(map, "currencies").value(0).code, "SAR");
        EXPECT_EQ(map.value("definitionPayMethods").toStringList().size(), 4);
        const Json raw = result::entry<Json>(map, "rawJson");
        // Comparing with the flag checks both directions: the key must be there for calibration
        // and absent for the other kinds.
        EXPECT_EQ(raw.contains("gold_currencies"), c.calibration);
        // raw is const, and operator[] on a const Json needs the key to exist, hence the
        // condition.
        if (c.calibration) EXPECT_EQ(raw["gold_currencies"].size(), 4u);
    }
    // A branch the tenant does not have is refused with a message.
    const ResultMap refused = awaitFuture(repo<SaleService>().initSales(99));
    EXPECT_FALSE(result::ok(refused));
    EXPECT_EQ(result::msg(refused), QStringLiteral("الفرع غير معروف"));
}

TEST_F(InvoiceTest, PagesFollowOrderingBranchAndSeriesAndShowFindsByNumber) {
    SaleRepo sales = repo<SaleService>();
    struct Page {
        qint64 branch;
        const char* ordering;
        qint64 page;
        std::optional<QString> series;
        QString firstBond;  // "" for an empty page
        int rows;
    };
    // A page holds one invoice and the row count is its number of lines: 1001 has two, 1002 has
    // one. Branch 1 has two invoices in the main series, so page 3 is past the end and answers
    // with success and no rows. 1003 belongs to branch 2. Without a series the main one is read;
    // "nine" has its own numbers.
    const Page pages[] = {
        {1, "asc", 1, std::nullopt, "1001", 2}, {1, "desc", 1, std::nullopt, "1002", 1},
        {1, "asc", 3, std::nullopt, "", 0},     {2, "desc", 1, std::nullopt, "1003", 1},
        {1, "desc", 1, QString("nine"), "9001", 1},
    };
    for (const Page& p : pages) {
        const ResultMap map = awaitFuture(sales.getSales(p.branch, p.ordering, p.page, p.series));
        ASSERT_TRUE(result::ok(map)) << result::msg(map).toStdString();
        const SaleList rows = InvoiceTest::sales(map);
        // Fatal, because rows[0] is read next; the condition below skips that read for the empty
        // page.
        ASSERT_EQ(rows.size(), p.rows) << p.branch << p.ordering << p.page;
        if (p.rows) EXPECT_EQ(rows[0].bondNum, p.firstBond);
    }

    const SaleList first = InvoiceTest::sales(awaitFuture(sales.showSale("1001", 1, std::nullopt)));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].relatedCurrency, "21");
    EXPECT_EQ(first[1].relatedCurrency, "22");
    EXPECT_EQ(first[0].total, "3665.625");  // 12.5 g × (230 + 25) with 15 % VAT
    // Unlike total, which belongs to one line, this is the figure of the whole invoice with VAT:
    // 8250 × 1.15 = 9487.5.
    EXPECT_EQ(first[1].totalSellingPrice, "9487.500");
    EXPECT_EQ(first[0].payment2Reference, "MADA-88213");
    EXPECT_EQ(first[0].paymentMethodSales, "1");

    // 1003 exists, but in branch 2, as the pages above show. Asked for under branch 1 it counts as
    // not found, so a number is looked up within its branch.
    const ResultMap elsewhere = awaitFuture(sales.showSale("1003", 1, std::nullopt));
    EXPECT_FALSE(result::ok(elsewhere));
    EXPECT_EQ(result::msg(elsewhere), QStringLiteral("الفاتورة غير موجودة"));

    // Calibration rows carry their kind's keys, which the row model reads as fallbacks.
    const SaleList calibration =
        InvoiceTest::sales(awaitFuture(repo<BuyingCalibrationService>().getSales(1, "asc", 1, std::nullopt)));
    ASSERT_EQ(calibration.size(), 2);
    EXPECT_EQ(calibration[0].paymentMethodSales, "1");
    EXPECT_EQ(calibration[0].salesState, QStringLiteral("تحويل كسر عيار 18 إلى 21"));
    // 18 karat is 18 parts of 24, which is 75 percent.
    EXPECT_EQ(calibration[0].defPercentage, "75.0");
    EXPECT_EQ(calibration[0].newWeight, "8.571");  // 10 g of 18 karat is 8.571 g of 21 karat
}

TEST_F(InvoiceTest, StoredInvoiceCanBeShownUpdatedAndDeleted) {
    SaleRepo sales = repo<SaleService>();
    // No number and no account: a cash invoice with one line, for which the server picks the
    // number.
    const ResultMap stored = awaitFuture(sales.storeSale(salesPayload("", 1, nullptr, {{"2", "10", "200", "20"}})));
    ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
    const QString bondNum = stored.value("bondNum").toString();
    EXPECT_EQ(bondNum, "1004");  // after the highest number of the main series

    SaleList rows = InvoiceTest::sales(awaitFuture(sales.showSale(bondNum, 1, std::nullopt)));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].quantity, "10");
    // 10 × (200 + 20) = 2200 before VAT, 15 % of that is 330, and together they make 2530.
    EXPECT_EQ(rows[0].invoiceTotal, "2200.000");
    EXPECT_EQ(rows[0].vatTotalValue, "330.000");
    EXPECT_EQ(rows[0].totalSellingPrice, "2530.000");
    EXPECT_EQ(rows[0].clientName, QStringLiteral("عميل تجربة"));
    EXPECT_EQ(rows[0].staffUserId, "11");
    EXPECT_EQ(rows[0].payment1Amount, "100");
    // The body sent this field empty, so the value was filled in by the server.
    EXPECT_FALSE(rows[0].kayedNum.isEmpty());

    // Payment type 2 is refused without a customer, so the update names account 103 where the
    // first store passed null. The body carries both lines again, since the invoice is expected to
    // hold exactly the rows sent.
    const ResultMap updated = awaitFuture(
        sales.updateSale(salesPayload(bondNum, 2, 103, {{"2", "10", "200", "20"}, {"1", "5", "180", "10"}})));
    ASSERT_TRUE(result::ok(updated)) << result::msg(updated).toStdString();
    rows = InvoiceTest::sales(awaitFuture(sales.showSale(bondNum, 1, std::nullopt)));
    ASSERT_EQ(rows.size(), 2);
    // Read from the second row to show that the account and payment type reach the added line too.
    EXPECT_EQ(rows[1].parentAccountGuideId, "103");
    EXPECT_EQ(rows[1].paymentType, "2");
    EXPECT_EQ(rows[1].relatedCurrency, "18");

    EXPECT_TRUE(result::ok(awaitFuture(sales.deleteSale(bondNum))));
    const ResultMap gone = awaitFuture(sales.showSale(bondNum, 1, std::nullopt));
    EXPECT_FALSE(result::ok(gone));
    // A second delete of the same number must fail, so callers can tell a deleted invoice from one
    // that was not there.
    EXPECT_FALSE(result::ok(awaitFuture(sales.deleteSale(bondNum))));
}

TEST_F(InvoiceTest, TheDiscountIsKeptAndLowersTheVatInEveryKind) {
    struct Case {
        const char* kind;
        // Held through the common contract, so one loop can build a SaleRepo for each of the four
        // kinds.
        std::shared_ptr<InvoiceServiceContract> service;
    };
    const Case cases[] = {{"sales", std::make_shared<SaleService>()},
                          {"purchases", std::make_shared<PurchaseService>()},
                          {"sales-back", std::make_shared<SaleBackService>()},
                          {"purchases-back", std::make_shared<PurchaseBackService>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SaleRepo invoices(c.service);
        // 10 g at 200 + 20 making: 2200 before VAT, 330 VAT; 10 % off.
        Json body = salesPayload("", 1, nullptr, {{"2", "10", "200", "20"}});
        // salesPayload writes no discount, so it is added here as a percentage and as an amount;
        // the two agree, since 10 % of 2200 is 220.
        for (Json& row : body["val"]) {
            row["discount_total"] = "10.00";
            row["discount_total_value"] = "220.000";
        }
        // The second argument is the number of the source invoice, which a sales return keeps with
        // its rows; the loop passes it for each kind.
        const ResultMap stored = awaitFuture(invoices.storeSale(body, QStringLiteral("1001")));
        ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
        const SaleList rows = InvoiceTest::sales(awaitFuture(invoices.showSale(stored.value("bondNum").toString(), 1, std::nullopt)));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].invoiceTotal, "2200.000");
        // Sent as "10.00" and answered with three decimals, so the text is not simply echoed.
        EXPECT_EQ(rows[0].discountTotal, "10.000");
        EXPECT_EQ(rows[0].discountTotalValue, "220.000");
        // The discount comes off before VAT is worked out: 2200 - 220 = 1980, 15 % of 1980 is 297,
        // and the sum is 2277. VAT on the undiscounted total would be 330.
        EXPECT_EQ(rows[0].invoiceNetTotal, "1980.000");
        EXPECT_EQ(rows[0].vatTotalValue, "297.000");
        EXPECT_EQ(rows[0].totalSellingPrice, "2277.000");
    }
}

// The sales reports read an invoice's figures as the invoice itself answers them: the making charge
// counts in a line's total, the discount lowers the total without VAT and the VAT.
TEST_F(InvoiceTest, TheSalesReportsAgreeWithTheInvoice) {
    // 10 g at 200 + 20 making and 5 g at 180 + 10: 3150 before VAT; 50 off.
    Json body = salesPayload("", 1, nullptr, {{"2", "10", "200", "20"}, {"1", "5", "180", "10"}});
    // The same 50 is written in both rows but counts once for the invoice: 3150 - 50 = 3100, not
    // 3050.
    for (Json& row : body["val"]) row["discount_total_value"] = "50";
    const ResultMap stored = awaitFuture(repo<SaleService>().storeSale(body));
    ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
    const QString bondNum = stored.value("bondNum").toString();
    // The raw row is needed for its server keys, which are matched with the report's keys below.
    // The first row is enough, as it carries the figures of the whole invoice.
    const Json invoice = rawRows("sales", bondNum, 1).at(0);
    // Fixes the reference figures first; otherwise the report could agree with an invoice that is
    // itself wrong.
    ASSERT_EQ(json::textAt(invoice, "invoice_total"), "3150.000");
    ASSERT_EQ(json::textAt(invoice, "invoice_net_total"), "3100.000");

    // Only this invoice is dated 2025/02/01.
    auto report = [&](const char* id) {
        // The range begins and ends on the bond_date that salesPayload writes, which keeps the
        // fixture's invoices out of the report.
        const ResultMap map = awaitFuture(ServerAccess::instance().get(ApiUrl(tenant().baseApiUrl())
                                                                           .path("/default/display-report")
                                                                           .query("report_id", QString::fromLatin1(id))
                                                                           .query("date_from", QStringLiteral("2025/02/01"))
                                                                           .query("date_to", QStringLiteral("2025/02/01"))
                                                                           .query("branch", 1)));
        EXPECT_TRUE(result::ok(map)) << result::msg(map).toStdString();
        return json::parse(result::res(map));
    };
    auto at = [](const Json& object, const char* key) { return json::textAt(object, key).toStdString(); };
    const Json sales = report("41");
    ASSERT_EQ(sales["kashf"].size(), 1u);
    const Json& row = sales["kashf"][0];
    EXPECT_EQ(at(row, "bond_num"), bondNum.toStdString());
    // The weights of both lines, 10 + 5, because this report gives one row per invoice.
    EXPECT_EQ(at(row, "total_weight"), "15.000");
    // Pairs each report key with the invoice key that must hold the same text. Here they come to
    // 3100 without VAT, 465 of VAT and 3565 in all.
    const std::pair<const char*, const char*> sameAs[] = {
        {"total_without_tax", "invoice_net_total"}, {"vat_value", "vat_total_value"}, {"total_with_tax", "total_selling_price"}};
    for (const auto& [reportKey, invoiceKey] : sameAs) {
        EXPECT_EQ(at(row, reportKey), at(invoice, invoiceKey)) << reportKey;
        // With one invoice in the range, the totals must equal its row.
        EXPECT_EQ(at(sales["totals"], reportKey), at(invoice, invoiceKey)) << reportKey;
    }
    // One row per line: each line's total before VAT, making charge included.
    const Json details = report("61");
    ASSERT_EQ(details["kashf"].size(), 2u);
    // 10 × 220 = 2200 and 5 × 190 = 950. The discount is not taken off here, so the sum is 3150
    // and not the 3100 of the other report.
    EXPECT_EQ(at(details["kashf"][0], "total"), "2200.000");
    EXPECT_EQ(at(details["kashf"][1], "total"), "950.000");
    EXPECT_EQ(at(details["totals"], "total"), "3150.000");
}

TEST_F(InvoiceTest, RefusedBodiesAnswerWithAMessage) {
    SaleRepo sales = repo<SaleService>();
    Json empty = salesPayload("", 1, nullptr, {{"2", "10", "200", "20"}});
    empty["val"] = Json::array();
    // Each body breaks one rule and is otherwise complete: no rows, an unknown item 77, no weight
    // in the second row, payment type 2 without a customer, and supplier account 201 on a sale.
    // The row numbers in the messages count from 1.
    const std::pair<Json, QString> cases[] = {
        {empty, QStringLiteral("يجب إضافة سطر واحد على الأقل في الفاتورة")},
        {salesPayload("", 1, nullptr, {{"77", "10", "200", "20"}}), QStringLiteral("يرجى اختيار الصنف في السطر 1")},
        {salesPayload("", 1, nullptr, {{"2", "10", "200", "20"}, {"2", "0", "200", "20"}}),
         QStringLiteral("يرجى إدخال الوزن في السطر 2")},
        {salesPayload("", 2, nullptr, {{"2", "10", "200", "20"}}), QStringLiteral("يرجى اختيار العميل للفاتورة الآجلة")},
        {salesPayload("", 1, 201, {{"2", "10", "200", "20"}}), QStringLiteral("العميل غير موجود")},
    };
    for (const auto& [body, message] : cases) {
        const ResultMap map = awaitFuture(sales.storeSale(body));
        EXPECT_FALSE(result::ok(map));
        EXPECT_EQ(result::msg(map), message);
    }
    // An update with an unknown number is refused and does not create the invoice.
    const ResultMap missing = awaitFuture(sales.updateSale(salesPayload("4242", 1, nullptr, {{"2", "10", "200", "20"}})));
    EXPECT_EQ(result::msg(missing), QStringLiteral("الفاتورة غير موجودة"));
}

TEST_F(InvoiceTest, ReturnsLookUpTheirSourceInvoiceAndStoreItsNumber) {
    auto service = std::make_shared<SaleBackService>();
    SaleRepo returns(service);
    // Looks up the sale a return is made from. The reply brings its two lines together with the
    // customer's name and code, which lie beside the rows in the map.
    const ResultMap source = awaitFuture(returns.fetchFromSalesInvoice(1, "1001"));
    ASSERT_TRUE(result::ok(source)) << result::msg(source).toStdString();
    EXPECT_EQ(InvoiceTest::sales(source).size(), 2);
    EXPECT_EQ(source.value("parent_account_guide_name").toString(), QStringLiteral("عميل نقدي"));
    EXPECT_EQ(source.value("parent_account_guide_total_code").toString(), "1201001");
    // The same number under branch 2 finds nothing, since 1001 belongs to branch 1.
    EXPECT_FALSE(result::ok(awaitFuture(returns.fetchFromSalesInvoice(2, "1001"))));

    // Returns just the first of the two lines, with the weight, price and making charge it has in
    // 1001.
    const ResultMap stored =
        awaitFuture(returns.storeSale(salesPayload("", 1, 101, {{"2", "12.5", "230", "25"}}), QStringLiteral("1001")));
    ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
    // Read raw to see the source number under its server key, and the payment method as the
    // integer 1 rather than the text the row model gives.
    const Json rows = rawRows("sales-back", stored.value("bondNum").toString(), 1);
    EXPECT_EQ(rows[0]["sales_invoice_num"], "1001");
    EXPECT_EQ(rows[0]["payment_method_sales"], 1);

    // A purchase return has a lookup of its own, which searches the purchases; 2001 is one of
    // those.
    const ResultMap purchase = awaitFuture(repo<PurchaseBackService>().fetchFromPurchasesInvoice(1, "2001"));
    ASSERT_TRUE(result::ok(purchase)) << result::msg(purchase).toStdString();
    EXPECT_EQ(InvoiceTest::sales(purchase).size(), 2);
    EXPECT_EQ(purchase.value("parent_account_guide_name").toString(), QStringLiteral("مصنع الخليج للذهب"));
}

TEST_F(InvoiceTest, CalibrationBodyIsStoredAndAnsweredWithItsFigures) {
    // Built by hand, because a calibration row has one metal before and one after the conversion,
    // which salesPayload has no keys for.
    Json row = Json::object();
    row["bond_num"] = "";
    row["bond_date"] = "2025/02/02";
    row["def_branch"] = 1;
    row["def_currency_id"] = 2;
    row["def_weight"] = "10";
    row["def_percentage"] = "87.5";
    row["new_currency_id"] = 1;
    // The gold content stays the same: 10 g at 87.5 % holds 8.75 g, and 8.75 / 0.75 = 11.667 g at
    // 75 %.
    row["new_weight"] = "11.667";
    row["new_percentage"] = "75.0";
    row["salary"] = "5";
    row["vat"] = "15";
    // The making charge of 5 applies to the unrounded new weight: 11.6667 × 5 = 58.333. VAT at 15
    // % adds 8.750, which gives 67.083.
    row["total_without_vat"] = "58.333";
    row["vat_value"] = "8.750";
    row["total_with_vat"] = "67.083";
    row["payment_type"] = 1;
    row["sales_state"] = "تحويل تجريبي";
    row["payment_method_sales"] = 1;
    Json body = Json::object();
    // The array holds a copy of row, so later changes to row do not show in body until "val" is
    // set again.
    body["val"] = Json::array({row});
    body["def_branch"] = 1;
    body["client_name"] = "";
    body["payment_type"] = 1;
    body["payment_method"] = 1;
    body["parent_account_guide_id"] = nullptr;
    body["kayed_num"] = "";
    body["selling_calibration_state"] = "تحويل تجريبي";
    body["buying_calibration_state"] = "تحويل تجريبي";

    SaleRepo calibration = repo<SellingCalibrationService>();
    const ResultMap stored = awaitFuture(calibration.storeSale(body));
    ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
    const SaleList rows =
        InvoiceTest::sales(awaitFuture(calibration.showSale(stored.value("bondNum").toString(), 1, std::nullopt)));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].newWeight, "11.667");
    // The row was sent with total_with_vat, and the row model hands that figure out as total.
    EXPECT_EQ(rows[0].total, "67.083");
    EXPECT_EQ(rows[0].defCurrencyId, "2");
    EXPECT_EQ(rows[0].salesState, QStringLiteral("تحويل تجريبي"));
    EXPECT_EQ(rows[0].paymentMethodSales, "1");

    // Only the target karat changes, to one that is not known, so the refusal can be put down to
    // it.
    row["new_currency_id"] = 9;
    body["val"] = Json::array({row});
    EXPECT_EQ(result::msg(awaitFuture(calibration.storeSale(body))), QStringLiteral("يرجى اختيار العيار في السطر 1"));
}

TEST_F(InvoiceTest, PrintLinksServeAnHtmlPageOrAPdf) {
    const ResultMap salesLink = awaitFuture(repo<SaleService>().printSale("1001", 1, 0, 1, 1));
    ASSERT_TRUE(result::ok(salesLink)) << result::msg(salesLink).toStdString();
    const QString pageUrl = salesLink.value("printUrl").toString();
    EXPECT_TRUE(pageUrl.startsWith(stand.origin() + "/api/print/"));
    EXPECT_EQ(salesLink.value("printViewUrl").toString(), pageUrl + "/view");
    // fetchRaw gives status, content type and bytes as they came, which is needed here because the
    // answer is a page and not JSON.
    const RawReply page = awaitFuture(ServerAccess::instance().fetchRaw(pageUrl, {{"Accept", kPrintAccept}}));
    // Checked first, since a status means something only if the server was reached.
    ASSERT_TRUE(page.reached);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(QStringLiteral("dir=\"rtl\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("فاتورة مبيعات")));
    // The total of 1001 with VAT, the same figure that showSale gives.
    EXPECT_TRUE(html.contains(QStringLiteral("9487.500")));

    const ResultMap purchaseLink = awaitFuture(repo<PurchaseService>().printSale("2001", 1, 0, std::nullopt, std::nullopt));
    ASSERT_TRUE(result::ok(purchaseLink)) << result::msg(purchaseLink).toStdString();
    // The header is the same as for the page above, but this link answers with a PDF.
    const RawReply pdf = awaitFuture(
        ServerAccess::instance().fetchRaw(purchaseLink.value("printUrl").toString(), {{"Accept", kPrintAccept}}));
    EXPECT_EQ(pdf.contentType, "application/pdf");
    ASSERT_TRUE(pdf.body.startsWith("%PDF"));
    // QPdfDocument reads from an open device, so the buffer is opened first. It is declared before
    // the document and therefore destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf.body);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_GE(document.pageCount(), 1);
    // Finding the number and the amounts this way requires the page to hold real text and not a
    // picture of it.
    const QString text = document.getAllText(0).text();
    EXPECT_TRUE(text.contains("2001") && text.contains("66987.500") && text.contains("30360.000")) << text.toStdString();

    const ResultMap share = awaitFuture(repo<SaleService>().getSalesShareUrl("1001", 1, 1, 1));
    ASSERT_TRUE(result::ok(share)) << result::msg(share).toStdString();
    EXPECT_EQ(share.value("code").toString().size(), 6);
    EXPECT_FALSE(share.value("expires_at").toString().isEmpty());
    // The share link is opened as well, to show that the address in the reply leads to a document.
    const RawReply shared = awaitFuture(ServerAccess::instance().fetchRaw(share.value("url").toString(), {{"Accept", kPrintAccept}}));
    EXPECT_EQ(shared.status, 200);

    // An unknown invoice is refused when the link is asked for, so no address is handed out.
    const ResultMap unknown = awaitFuture(repo<SaleService>().printSale("4242", 1, 0, std::nullopt, std::nullopt));
    EXPECT_FALSE(result::ok(unknown));
    EXPECT_EQ(result::msg(unknown), QStringLiteral("الفاتورة غير موجودة"));
    // A print address that was not issued answers with status 404.
    const RawReply forged = awaitFuture(ServerAccess::instance().fetchRaw(stand.origin() + "/api/print/forged", {{"Accept", kPrintAccept}}));
    EXPECT_EQ(forged.status, 404);
}

TEST_F(InvoiceTest, HiddenColumnsAreKeptPerKind) {
    const ResultMap saved = awaitFuture(repo<SaleService>().changeClosedColumns({"vat", "salary"}));
    ASSERT_TRUE(result::ok(saved)) << result::msg(saved).toStdString();
    EXPECT_EQ(saved.value("msg").toString(), QStringLiteral("تم حفظ الإعدادات بنجاح"));
    // A new repo and service read the setting back, so it comes from the server; the order of the
    // columns is kept too.
    const ResultMap init = awaitFuture(repo<SaleService>().initSales(1));
    EXPECT_EQ(init.value("salesMobileClosedColumns").toStringList(), QStringList({"vat", "salary"}));
    // Hiding columns for sales leaves the purchases list empty.
    const ResultMap other = awaitFuture(repo<PurchaseService>().initSales(1));
    EXPECT_TRUE(other.value("salesMobileClosedColumns").toStringList().isEmpty());
}

TEST_F(InvoiceTest, InvoiceNumberWithSlashAndSpaceIsOnePathSegment) {
    // A fixture of our own with such a number, served beside the running stand-in (same sign-ins).
    QFile shipped(DoubleProcess::defaultFixture());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    Json fixture = json::parse(shipped.readAll());
    // A copy of the fixture's first sales invoice that differs only in its number, so the two rows
    // expected below are the copied ones.
    Json invoice = fixture["invoices"]["sales"][0];
    invoice["bond_num"] = "A/1 2";
    fixture["invoices"]["sales"].push_back(invoice);
    QTemporaryDir dir;
    QFile file(dir.filePath("fixture.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json::dump(fixture).toUtf8());
    // Closing writes out buffered data, so the process started next reads a complete file.
    file.close();
    DoubleProcess other;
    ASSERT_TRUE(other.start(file.fileName(), stand.certDir()));
    // Points the current tenant at the second server's port; the invoice calls that follow must go
    // there, because only that server knows the number.
    tenant().setCurrentTenant(Tenant{"1", "Demo", QStringLiteral("127.0.0.1:%1").arg(other.port())});
    tenant().initializeOrUpdateCurrentTenant();

    SaleRepo sales = repo<SaleService>();
    // The slash and the space have to be encoded within the path. A bare slash would split the
    // number into two segments, and the lookup would ask for something else. Delete builds a path
    // from the number too, so it is checked as well.
    const SaleList rows = InvoiceTest::sales(awaitFuture(sales.showSale("A/1 2", 1, std::nullopt)));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].bondNum, "A/1 2");
    EXPECT_TRUE(result::ok(awaitFuture(sales.deleteSale("A/1 2"))));
    EXPECT_FALSE(result::ok(awaitFuture(sales.showSale("A/1 2", 1, std::nullopt))));
}

// The invoice repository over the real services and the loopback server: what it adds to the
// result map, and every failure that must become "SomeThing Went Wrong".
#include "invoice_fixture.h"

namespace {

using SaleRepoTest = InvoiceServerTest;

// Each list is decoded on its own terms: a null or plain-text value gives an empty list and the
// rest of the answer is still read. The canned answer is queued first, because the call that
// follows consumes it.
TEST_F(SaleRepoTest, InitDecodesEveryListAndKeepsTheRawAnswer) {
    answer(200, R"({
        "sales_setting": [{"id": 3, "cash_name_ar": "صندوق", "agel_name_ar": "آجل"}],
        "branches": {"7": {"id": 7, "name_a": "جدة"}, "2": {"id": 2, "name_a": "الرياض"}},
        "account_guide": null,
        "product_name": [{"id": 11, "total_code": "A-11", "apply_vat": true, "karat": "21"}],
        "staff": [{"id": 5, "user_code": "s5"}],
        "currencies": "none",
        "pay_method": ["نقد", null, 4],
        "gold_currencies": [18, 21]
    })");
    const ResultMap map = awaitFuture(repo()->initSales(2));
    ASSERT_TRUE(result::ok(map)) << result::msg(map).toStdString();
    EXPECT_EQ(server.requests.at(0).target, "/api/v1/default/sales-init-data?def_branch=2");

    // Each entry is read back with the list type the repository stored under that key, so a
    // changed key or type there must be changed here too.
    const auto settings = result::entry<SaleSettingList>(map, "salesSettings");
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings[0].cashNameAr, "صندوق");
    const auto branches = result::entry<BranchList>(map, "branches");
    ASSERT_EQ(branches.size(), 2);  // an object keyed by id gives its values in the server's order
    // Ids arrive as numbers and are held as text, so 7 reads back as "7". Sorting by key would put
    // "2" first and break this check.
    EXPECT_EQ(branches[0].id, "7");
    EXPECT_EQ(branches[1].id, "2");
    EXPECT_TRUE(result::entry<AccountGuideList>(map, "accountGuides").isEmpty());
    EXPECT_TRUE(result::entry<CurrencyList>(map, "currencies").isEmpty());
    const auto items = result::entry<ItemCardList>(map, "itemCards");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].totalCode, "A-11");
    EXPECT_TRUE(items[0].applyVat);
    EXPECT_EQ(result::entry<UserList>(map, "staff").size(), 1);
    // A name sent as null shows empty, never as the word "null".
    EXPECT_EQ(result::entry<QStringList>(map, "definitionPayMethods"), (QStringList{"نقد", "", "4"}));
    EXPECT_TRUE(result::entry<QStringList>(map, "salesMobileClosedColumns").isEmpty());  // no "setting"
    // The untouched answer travels with the decoded lists. Both sides are compared as parsed JSON,
    // so spacing does not matter.
    EXPECT_EQ(result::entry<Json>(map, "rawJson")["gold_currencies"], Json::parse("[18,21]"));
}

TEST_F(SaleRepoTest, ClosedColumnsInEveryShape) {
    struct Case {
        // Raw JSON text, pasted unquoted into the answer; a string case therefore carries its own
        // quotes.
        const char* value;
        QStringList expected;
    };
    // A string is parsed a second time as JSON, a list is taken item by item, and an object gives
    // the keys whose value does not count as off. In the object case "0", false, 0.0 and null drop
    // total, quantity, code and x, while "yes" and even "" keep y and z. The result follows the
    // answer's order: sorted keys would put salary before vat.
    const Case cases[] = {
        {R"("[\"vat\",\"salary\"]")", {"vat", "salary"}},
        {R"(["vat","salary"])", {"vat", "salary"}},
        {R"({"vat":1,"salary":"1","total":"0","quantity":false,"code":0.0,"x":null,"y":"yes","z":""})",
         {"vat", "salary", "y", "z"}},
        {R"("   ")", {}},
        {R"("not json")", {}},
        {R"(null)", {}},
        {R"(12)", {}},
        {R"(true)", {}},
        {R"([1, null])", {"1", ""}},
    };
    for (const Case& c : cases) {
        // The QByteArray is needed for the joining: two plain char pointers cannot be added with
        // +.
        answer(200, QByteArray(R"({"setting": {"sales_mobile_closedcolumns": )") + c.value + "}}");
        const ResultMap map = awaitFuture(repo()->initSales(1));
        // Unreadable column settings must not fail the whole load: "not json" still gives a
        // successful result with an empty list.
        ASSERT_TRUE(result::ok(map)) << c.value;
        EXPECT_EQ(result::entry<QStringList>(map, "salesMobileClosedColumns"), c.expected) << c.value;
    }
}

// Every answer here has status 200, so the failure comes from reading the body, not from the HTTP
// status.
TEST_F(SaleRepoTest, MalformedAnswersBecomeTheFixedFailure) {
    struct Case {
        const char* what;
        QByteArray body;
        // Takes the repository as an argument so that the shared lambdas below hold no repository,
        // and each case can run on a fresh one.
        std::function<QFuture<ResultMap>(SaleRepo&)> call;
    };
    const auto init = [](SaleRepo& r) { return r.initSales(1); };
    const auto page = [](SaleRepo& r) { return r.getSales(1, "desc", 1, std::nullopt); };
    const auto show = [](SaleRepo& r) { return r.showSale("9", 1, std::nullopt); };
    // The three calls expect different shapes: init an object, a page an object with a "data"
    // list, show a bare list. A page that breaks off fails as a whole, so rows already read are
    // not passed on as a short page. Bad syntax and excess depth count even under keys no model
    // uses; the 2000 brackets are balanced, so only their depth can be at fault.
    const Case cases[] = {
        {"init is a list", "[]", init},
        {"setting is a list", R"({"setting": []})", init},
        {"an item card with a numeric apply_vat", R"({"product_name": [{"id": 1, "apply_vat": 1}]})", init},
        {"a branch that is not an object", R"({"branches": [3]})", init},
        {"a body that is not JSON", "<html>", page},
        {"a page cut short", R"({"data": [{"bond_num": "1", "quantity": 2.5}, {"bond_num": "1", "quan)", page},
        {"a page cut short between rows", R"({"data": [{"bond_num": "1"},)", page},
        {"a malformed value in a key no model reads", R"({"data": [{"bond_num": "1", "uuid": tru}]})", page},
        {"text after the page", R"({"data": []} {"data": []})", page},
        {"a key no model reads nested beyond the limit",
         R"({"data": [], "links": {}, "x": )" + QByteArray(2000, '[') + QByteArray(2000, ']') + "}", page},
        {"data null", R"({"data": null})", page},
        {"a row that is not an object", R"({"data": [1]})", page},
        {"a show answer that is an object", R"({"data": []})", show},
    };
    for (const Case& c : cases) {
        answer(200, c.body);
        // Held in a variable so the repository outlives the asynchronous call it started.
        auto r = repo();
        const ResultMap map = awaitFuture(c.call(*r));
        EXPECT_FALSE(result::ok(map)) << c.what;
        // The user gets the fixed text, not the parser's own message.
        EXPECT_EQ(map.value("msg").toString(), failure::kSomethingWentWrong) << c.what;
    }
}

TEST_F(SaleRepoTest, PagesShowsAndStores) {
    auto r = repo();
    answer(200, R"({"data": []})");
    // The arguments are branch 2, ascending, page 3 and the slider mode; the query puts the page
    // before the branch.
    ResultMap map = awaitFuture(r->getSales(2, "asc", 3, QStringLiteral("nine")));
    ASSERT_TRUE(result::ok(map));
    EXPECT_TRUE(result::entry<SaleList>(map, "sales").isEmpty());
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/sales?page=3&def_branch=2&ordering=asc&slider_mode=nine");

    answer(200, "[" + saleRow("7", "2", "126.5", "21") + "," + saleRow("7", "6", "1", "\"18\"") + "]");
    // The slash and the space must be percent-encoded, or "7/ 1" would split into two path
    // segments. With nullopt the slider_mode parameter is left out altogether.
    map = awaitFuture(r->showSale("7/ 1", 2, std::nullopt));
    ASSERT_TRUE(result::ok(map));
    const SaleList rows = result::entry<SaleList>(map, "sales");
    ASSERT_EQ(rows.size(), 2);
    // The second row passes its last value with quotes of its own, and it comes out as plain 18.
    EXPECT_EQ(rows[1].relatedCurrency, "18");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/sales/7%2F%201?def_branch=2");

    answer(200, R"({"bond_num": 1024})");
    // A numeric bond_num is handed on as text, 1024 as "1024". The empty object answered next
    // still counts as a stored invoice, with an empty number.
    map = awaitFuture(r->storeSale(Json::parse(R"({"val": []})")));
    EXPECT_EQ(map.value("bondNum").toString(), "1024");
    answer(200, "{}");
    map = awaitFuture(r->storeSale(Json::parse(R"({"val": []})")));
    ASSERT_TRUE(result::ok(map));
    EXPECT_EQ(map.value("bondNum").toString(), "");

    // A refusal that carries a message shows the server's words, unlike the malformed answers
    // above, which get the fixed text.
    answer(422, R"({"message": "الفاتورة مقفلة"})");
    map = awaitFuture(r->deleteSale("7"));
    EXPECT_FALSE(result::ok(map));
    EXPECT_EQ(map.value("msg").toString(), "الفاتورة مقفلة");
}

TEST_F(SaleRepoTest, PrintAndShareLinks) {
    auto r = repo();
    answer(200, R"({"url": "https://p/1"})");
    ResultMap map = awaitFuture(r->printSale("7", 2, 0, std::nullopt, 1));
    ASSERT_TRUE(result::ok(map));
    EXPECT_EQ(map.value("printUrl").toString(), "https://p/1");
    // The answer had no view link; that reads as empty text and does not fail the print.
    EXPECT_EQ(map.value("printViewUrl").toString(), "");
    EXPECT_TRUE(server.requests.last().target.contains("&print_without_header=0&print_grouped_items=0&print_with_background=0"));

    answer(200, R"({"url": "https://s/1", "code": "X1"})");
    map = awaitFuture(r->getSalesShareUrl("7", 2, 3, 2));
    ASSERT_TRUE(result::ok(map));
    EXPECT_EQ(map.value("code").toString(), "X1");
    EXPECT_EQ(map.value("expires_at").toString(), "");
    // The ampersands on both sides pin the whole value: 0 and not the start of a longer number.
    EXPECT_TRUE(server.requests.last().target.contains("&doc_type=0&"));
}

TEST_F(SaleRepoTest, SourceLookupsOnlyOnTheirReturnKind) {
    auto sales = repo(InvoiceKind::Sales);
    ResultMap map = awaitFuture(sales->fetchFromSalesInvoice(2, "105"));
    EXPECT_FALSE(result::ok(map));
    EXPECT_EQ(map.value("msg").toString(), "Source-invoice lookup is only available for sales-back");
    // The temporary repository lives until the end of the full statement, so it is still there
    // while the future is awaited.
    map = awaitFuture(repo(InvoiceKind::SalesBack)->fetchFromPurchasesInvoice(2, "105"));
    EXPECT_EQ(map.value("msg").toString(), "Source-invoice lookup is only available for purchases-back");
    // Must stay ahead of the first queued answer: it proves that both refusals were made locally,
    // without a request.
    EXPECT_TRUE(server.requests.isEmpty());

    // A null list means no rows, not a failure, and the account name beside it still gets through.
    answer(200, R"({"sales_back": null, "parent_account_guide_name": "مؤسسة النور"})");
    map = awaitFuture(repo(InvoiceKind::SalesBack)->fetchFromSalesInvoice(2, "105"));
    ASSERT_TRUE(result::ok(map));
    EXPECT_TRUE(result::entry<SaleList>(map, "sales").isEmpty());
    EXPECT_EQ(map.value("parent_account_guide_name").toString(), "مؤسسة النور");
    EXPECT_EQ(map.value("parent_account_guide_total_code").toString(), "");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/sales-back/fetch-sales-invoice-data/2/105");

    // Rows are also accepted under "purchases"; the last case below answers the same kind of
    // lookup with "purchases_back".
    answer(200, "{\"purchases\": [" + saleRow("40", "3", "10", "24") + "]}");
    map = awaitFuture(repo(InvoiceKind::PurchasesBack)->fetchFromPurchasesInvoice(2, "40"));
    ASSERT_TRUE(result::ok(map));
    EXPECT_EQ(result::entry<SaleList>(map, "sales").size(), 1);

    answer(200, "{}");
    map = awaitFuture(repo(InvoiceKind::PurchasesBack)->fetchFromPurchasesInvoice(2, "41"));
    ASSERT_TRUE(result::ok(map));
    EXPECT_TRUE(result::entry<SaleList>(map, "sales").isEmpty());

    // Null or absent is an empty result, but an object where the list belongs is a failure.
    answer(200, R"({"sales_back": {"a": 1}})");
    map = awaitFuture(repo(InvoiceKind::SalesBack)->fetchFromSalesInvoice(2, "9"));
    EXPECT_FALSE(result::ok(map));

    // The lookup follows the service's kind, whatever class serves it.
    SaleRepo byKind(std::make_shared<InvoiceService>(InvoiceKind::PurchasesBack));
    answer(200, R"({"purchases_back": []})");
    map = awaitFuture(byKind.fetchFromPurchasesInvoice(2, "42"));
    EXPECT_TRUE(result::ok(map));
    // The path takes its segment from the service's kind, then the branch, then the invoice
    // number.
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/purchases-back/fetch-purchases-invoice-data/2/42");
}

}  // namespace

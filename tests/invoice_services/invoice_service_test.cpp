/*
 * Checks the requests that the invoice services send for the six kinds of invoice and the result
 * maps they make from the answers. A test queues a scripted answer on the local server of the
 * fixture, runs an operation through InvoiceServiceContract, waits for the future, and then looks
 * at the recorded request or the map. The kinds share their operations and differ in the path
 * word, the position of one header, the keys of the rows and the form of some answers. The answer
 * has to be queued before the call, since the request takes it from the server.
 */
#include <functional>

#include "data/services/invoice_service.h"
#include "data/services/purchase_back_service.h"
#include "data/services/sale_back_service.h"
#include "data/services/sale_service.h"
#include "platform/localization.h"
#include "service_fixture.h"

namespace {

using Call = std::function<QFuture<ResultMap>(InvoiceServiceContract&)>;

// Builds a payload with one row. The number is pasted into the JSON text without escaping, so it
// must not contain quotes or backslashes. updateSale() takes the number for its path from this
// row.
Json rowPayload(const char* bondNum) {
    return Json::parse(std::string(R"({"val":[{"bond_num":")") + bondNum +
                       R"(","sales_state":"s","payment_method_sales":3,"def_branch":"2"}],"def_branch":"2"})");
}

// One operation with the request expected from it. The call takes the contract type, so the same
// case can run against any kind of service.
struct WireCase {
    const char* name;
    Call call;
    QByteArray method;
    QByteArray target;  // after "/api/v1"
    // Handed to standardHeaders() to say where the content type stands among the headers: "second"
    // is right after Accept, "last" is at the end, and an empty text is used for requests that
    // carry no such label.
    QByteArray contentTypeAt;
    QByteArray body;
};

class InvoiceServiceTest : public ServiceFixture {
protected:
    // Queues the answer first, then starts the call and blocks until its future has finished, so
    // the recorded request can be read as soon as this returns.
    ResultMap run(InvoiceServiceContract& service, const Call& call, const ScriptedAnswer& answer) {
        server.enqueue(answer);
        return awaitFuture(call(service));
    }
};

}  // namespace

// Every operation of the sales kind: method, target, headers in order and body bytes.
TEST_F(InvoiceServiceTest, SalesKindSendsEachOperationExactly) {
    // The same characters are encoded differently by place. In a path "A/1 2" becomes A%2F1%202,
    // so the slash cannot split the segment; in a query "A 1/2" becomes A+1%2F2 and a real plus
    // becomes %2B. The print arguments after the branch are document type, payment method and
    // payment type, so 1, 4, 2 gives doc_type=1, payment_method=4 and payment_type=2. Missing
    // payment values keep their key with nothing after it, while a missing series leaves
    // slider_mode out.
    const std::vector<WireCase> cases{
        {"init", [](auto& s) { return s.initSales(3); }, "GET", "/default/sales-init-data?def_branch=3", "", ""},
        {"page", [](auto& s) { return s.getSales(3, "asc", 1, std::nullopt); }, "GET",
         "/default/sales?page=1&def_branch=3&ordering=asc", "", ""},
        {"page with series", [](auto& s) { return s.getSales(3, "desc", 2, QStringLiteral("nine")); }, "GET",
         "/default/sales?page=2&def_branch=3&ordering=desc&slider_mode=nine", "", ""},
        {"show", [](auto& s) { return s.showSale("A/1 2", 3, std::nullopt); }, "GET",
         "/default/sales/A%2F1%202?def_branch=3", "", ""},
        {"show with series", [](auto& s) { return s.showSale("5", 3, QStringLiteral("main")); }, "GET",
         "/default/sales/5?def_branch=3&slider_mode=main", "", ""},
        {"store", [](auto& s) { return s.storeSale(rowPayload("")); }, "POST", "/default/sales", "last",
         R"({"val":[{"bond_num":"","sales_state":"s","payment_method_sales":3,"def_branch":"2"}],"def_branch":"2"})"},
        {"update", [](auto& s) { return s.updateSale(rowPayload("7/A")); }, "PATCH", "/default/sales/7%2FA", "last",
         R"({"val":[{"bond_num":"7/A","sales_state":"s","payment_method_sales":3,"def_branch":"2"}],"def_branch":"2"})"},
        {"delete", [](auto& s) { return s.deleteSale("7/A b"); }, "DELETE", "/default/sales/7%2FA%20b/delete", "", ""},
        {"print without payment", [](auto& s) { return s.printSale("A 1/2", 3, 0, std::nullopt, std::nullopt, 0, 0, 0); },
         "GET",
         "/default/print-sales-report-signed-url?bond_num=A+1%2F2&payment_type=&payment_method=&branch_id=3"
         "&doc_type=0&print_without_header=0&print_grouped_items=0&print_with_background=0",
         "", ""},
        {"print", [](auto& s) { return s.printSale("9", 3, 1, 4, 2, 1, 0, 1); }, "GET",
         "/default/print-sales-report-signed-url?bond_num=9&payment_type=2&payment_method=4&branch_id=3"
         "&doc_type=1&print_without_header=1&print_grouped_items=0&print_with_background=1",
         "", ""},
        {"share", [](auto& s) { return s.getSalesShareUrl("A+1", 3, 0, 4, 1, 0, 0, 0); }, "GET",
         "/default/get-sales-share-url?bond_num=A%2B1&payment_type=1&payment_method=4&branch_id=3"
         "&doc_type=0&print_without_header=0&print_grouped_items=0&print_with_background=0",
         "second", ""},
        {"columns", [](auto& s) { return s.changeClosedColumns({}); }, "POST",
         "/default/sales/settings/change-closed-columns", "second", R"({"closed_columns":[]})"},
        {"columns listed", [](auto& s) { return s.changeClosedColumns({"vat", "salary"}); }, "POST",
         "/default/sales/settings/change-closed-columns", "second", R"({"closed_columns":["vat","salary"]})"},
    };
    SaleService service;
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the requests of the case before, so the size check below proves that this
        // operation sent exactly one.
        server.requests.clear();
        // The result map is ignored here; the empty object is just an answer that lets the call
        // finish.
        run(service, c.call, ScriptedAnswer::json(200, "{}"));
        ASSERT_EQ(server.requests.size(), 1);
        const RecordedRequest& request = server.requests.first();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, "/api/v1" + c.target);
        // Compares the headers as a list in order, so a header that is added, lost or moved fails
        // the case.
        EXPECT_EQ(request.applicationHeaders(), standardHeaders(c.contentTypeAt));
        EXPECT_EQ(request.body, c.body);
    }
}

// The five other kinds send the same requests under their own word; only the sales kind labels its
// share and column-settings requests right after "Accept".
TEST_F(InvoiceServiceTest, OtherKindsSendTheSameRequestsUnderTheirWord) {
    for (InvoiceKind kind : {InvoiceKind::Purchases, InvoiceKind::SalesBack, InvoiceKind::PurchasesBack,
                             InvoiceKind::BuyingCalibration, InvoiceKind::SellingCalibration}) {
        // This word is built into the expected targets below, so one table covers the five kinds:
        // "purchases-back" gives /default/purchases-back/7%2FA for an update and
        // print-purchases-back-report-signed-url for a print.
        const QByteArray word = invoiceKindWord(kind).toUtf8();
        SCOPED_TRACE(word.constData());
        // The factory picks the service by kind, so this test also covers that
        // makeInvoiceService() returns one that uses the right word.
        const auto service = makeInvoiceService(kind);
        const std::vector<WireCase> cases{
            {"init", [](auto& s) { return s.initSales(4); }, "GET", "/default/" + word + "-init-data?def_branch=4", "", ""},
            {"page", [](auto& s) { return s.getSales(4, "asc", 1, std::nullopt); }, "GET",
             "/default/" + word + "?page=1&def_branch=4&ordering=asc", "", ""},
            {"show", [](auto& s) { return s.showSale("A/1 2", 4, std::nullopt); }, "GET",
             "/default/" + word + "/A%2F1%202?def_branch=4", "", ""},
            {"delete", [](auto& s) { return s.deleteSale("7/A"); }, "DELETE", "/default/" + word + "/7%2FA/delete", "", ""},
            {"print", [](auto& s) { return s.printSale("1", 4, 1, std::nullopt, 1, 0, 0, 0); }, "GET",
             "/default/print-" + word +
                 "-report-signed-url?bond_num=1&payment_type=1&payment_method=&branch_id=4&doc_type=1"
                 "&print_without_header=0&print_grouped_items=0&print_with_background=0",
             "", ""},
            {"share", [](auto& s) { return s.getSalesShareUrl("1", 4, 0, 2, std::nullopt, 0, 0, 0); }, "GET",
             "/default/get-" + word +
                 "-share-url?bond_num=1&payment_type=&payment_method=2&branch_id=4&doc_type=0"
                 "&print_without_header=0&print_grouped_items=0&print_with_background=0",
             "", ""},
            {"columns", [](auto& s) { return s.changeClosedColumns({"vat"}); }, "POST",
             "/default/" + word + "/settings/change-closed-columns", "last", R"({"closed_columns":["vat"]})"},
            {"update", [](auto& s) { return s.updateSale(Json::parse(R"({"val":[{"bond_num":"7/A"}]})")); }, "PATCH",
             "/default/" + word + "/7%2FA", "last", ""},
        };
        for (const WireCase& c : cases) {
            SCOPED_TRACE(c.name);
            server.requests.clear();
            run(*service, c.call, ScriptedAnswer::json(200, "{}"));
            ASSERT_EQ(server.requests.size(), 1);
            const RecordedRequest& request = server.requests.first();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.target, "/api/v1" + c.target);
            EXPECT_EQ(request.applicationHeaders(), standardHeaders(c.contentTypeAt));
            // An empty body means "not compared" in this table. The update needs that, because
            // some kinds add keys to the row before sending: a sales return, for one, adds
            // sales_invoice_num. InvoicePayloadRewrite checks those bodies.
            if (!c.body.isEmpty()) EXPECT_EQ(request.body, c.body);
        }
    }
}

TEST_F(InvoiceServiceTest, AnswersBecomeResultMaps) {
    SaleService sales;
    const auto purchases = makeInvoiceService(InvoiceKind::Purchases);
    // These calls are kept in variables so that the same operation can run on the sales and on the
    // purchases service, and a difference in the map comes from the kind alone.
    const Call print = [](auto& s) { return s.printSale("1", 1, 0, std::nullopt, std::nullopt, 0, 0, 0); };
    const Call share = [](auto& s) { return s.getSalesShareUrl("1", 1, 0, std::nullopt, std::nullopt, 0, 0, 0); };
    const Call store = [](auto& s) { return s.storeSale(rowPayload("")); };
    const Call columns = [](auto& s) { return s.changeClosedColumns({}); };
    const Call page = [](auto& s) { return s.getSales(1, "asc", 1, std::nullopt); };

    // A print answer is reduced to its two links. The unknown key is dropped, and the missing
    // view_url becomes an empty text, so the caller finds both keys in the map.
    ResultMap map = run(sales, print, ScriptedAnswer::json(200, R"({"url":"https://p/1","other":1})"));
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"url", "https://p/1"}, {"view_url", ""}}));

    // Values other than the link are turned into text: the code 77 becomes "77" and a null expiry
    // becomes empty.
    map = run(sales, share, ScriptedAnswer::json(200, R"({"url":"u","code":77,"expires_at":null})"));
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"url", "u"}, {"code", "77"}, {"expires_at", ""}}));

    // Valid JSON that is not an object has no link to read, so a 200 status alone does not make
    // the call a success.
    map = run(*purchases, print, ScriptedAnswer::json(200, "[1]"));
    EXPECT_EQ(map, result::failed());
    // A link that is neither text nor null is never handed on as an address.
    const struct {
        const char* body;
        bool shareFails;  // a share answer reads no "view_url"
    } links[] = {{R"({"url":{"href":"https://p/1"}})", true},
                 {R"({"url":["https://p/1"]})", true},
                 {R"({"url":true,"code":"X"})", true},
                 {R"({"url":"https://p/1","view_url":5})", false}};
    // Each body goes through print on one kind and share on the other. The last body has a good
    // url and a numeric view_url, so print fails and share, which does not look at view_url,
    // succeeds.
    for (const auto& link : links) {
        EXPECT_EQ(run(sales, print, ScriptedAnswer::json(200, link.body)), result::failed()) << link.body;
        EXPECT_EQ(result::ok(run(*purchases, share, ScriptedAnswer::json(200, link.body))), !link.shareFails) << link.body;
    }
    // A null link is allowed: the call succeeds with an empty url and the view_url is still passed
    // on.
    map = run(sales, print, ScriptedAnswer::json(200, R"({"url":null,"view_url":"https://v/1"})"));
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"url", ""}, {"view_url", "https://v/1"}}));

    // The sales kind passes a stored invoice's answer on; the others add its number.
    map = run(sales, store, ScriptedAnswer::json(200, R"({"bond_num":1024})"));
    EXPECT_EQ(map, result::successBytes(R"({"bond_num":1024})"));
    // The number is added as text under "bondNum", while "res" keeps the bytes of the answer as
    // they came.
    map = run(*purchases, store, ScriptedAnswer::json(200, R"({"bond_num":1024})"));
    EXPECT_EQ(map.value("bondNum"), "1024");
    EXPECT_EQ(result::res(map), R"({"bond_num":1024})");
    // To add the number the answer must be parsed, so a plain text fails here even with status
    // 200.
    map = run(*purchases, store, ScriptedAnswer::json(200, "stored"));
    EXPECT_EQ(map, result::failed());
    // An update adds no number on this kind, in contrast to the store above: the map is the bare
    // success with the answer's bytes.
    map = run(*purchases, [](auto& s) { return s.updateSale(rowPayload("1")); }, ScriptedAnswer::json(200, R"({"bond_num":1})"));
    EXPECT_EQ(map, result::successBytes(R"({"bond_num":1})"));

    // Column settings: a message on the sales kind, the answer and an empty number on the others.
    map = run(sales, columns, ScriptedAnswer::json(200, "{}"));
    // Without a message in the answer the sales kind uses the translated default; a message from
    // the server, as in the next case, takes its place.
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"msg", tx("message.settings_saved")}}));
    map = run(sales, columns, ScriptedAnswer::json(200, R"({"message":"حفظ"})"));
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"msg", "حفظ"}}));
    map = run(*purchases, columns, ScriptedAnswer::json(200, "{}"));
    EXPECT_EQ(map, (ResultMap{{"status", true}, {"res", QByteArray("{}")}, {"bondNum", ""}}));

    // Refusals, for both styles.
    for (InvoiceServiceContract* service : {static_cast<InvoiceServiceContract*>(&sales), purchases.get()}) {
        // The server's message is shown when the refusal carries one as text. An HTML page, a null
        // message or a list of messages falls back to the fixed text, so raw server output does
        // not reach the user.
        EXPECT_EQ(run(*service, page, ScriptedAnswer::json(422, R"({"message":"رقم غير صحيح"})")),
                  result::failed("رقم غير صحيح"));
        EXPECT_EQ(run(*service, page, ScriptedAnswer{500, "text/html", "<html>down</html>", {}}), result::failed());
        // For a page request 201 counts as a refusal although it is in the 2xx range, so the check
        // is on the exact status.
        EXPECT_EQ(run(*service, page, ScriptedAnswer::json(201, R"({"message":null})")), result::failed());
        EXPECT_EQ(run(*service, columns, ScriptedAnswer::json(403, R"({"message":"ممنوع"})")), result::failed("ممنوع"));
        EXPECT_EQ(run(*service, share, ScriptedAnswer::json(404, R"({"message":["x"]})")), result::failed());
    }
}

TEST_F(InvoiceServiceTest, UnreachableServerGivesTheFixedText) {
    // The port is read while the server still listens. The tenant is then set to that same local
    // address, so the calls go to a port that nothing answers on.
    const quint16 port = server.serverPort();
    server.close();
    di::sl().get<TenantCubit>().setCurrentTenant(
        Tenant{QStringLiteral("1"), QStringLiteral("Demo"), QStringLiteral("127.0.0.1:%1").arg(port)});
    di::sl().get<TenantCubit>().initializeOrUpdateCurrentTenant();
    SaleService sales;
    // A read and a write are both tried. Each future must finish with the ordinary failure map, so
    // a caller needs no separate path for a lost connection.
    EXPECT_EQ(awaitFuture(sales.printSale("1", 1, 0, std::nullopt, std::nullopt, 0, 0, 0)), result::failed());
    EXPECT_EQ(awaitFuture(sales.changeClosedColumns({})), result::failed());
}

// Calls rewritePayload() directly, without a server, and compares dumped text, so the order of the
// keys in the sent rows is fixed as well.
TEST(InvoicePayloadRewrite, RowsTakeTheirKindsKeys) {
    struct Case {
        InvoiceKind kind;
        const char* payload;
        // The source invoice number passed by the caller. An empty one is still written into the
        // rows of a return, as an empty text.
        const char* source;
        const char* sent;
    };
    // A renamed key leaves its old place and is added at the end, so sales_state comes first in
    // the opening case. A value already under the target key wins: 8 is kept over 3, and the
    // source number "9" over "105". Entries of val that are not objects pass through, and a val
    // that is not a list is left as it is. A purchase return also copies voucher_num into
    // supplier_invoice_num when that is missing. Calibration rows take def_branch from the top
    // unless they have their own or the top one is null.
    const std::vector<Case> cases{
        {InvoiceKind::SalesBack, R"({"val":[{"payment_method_sales":3,"sales_state":1}]})", "",
         R"({"val":[{"sales_state":1,"payment_method_sales_back":3,"sales_invoice_num":""}]})"},
        {InvoiceKind::SalesBack, R"({"val":[{"payment_method_sales":3,"payment_method_sales_back":8}]})", "105",
         R"({"val":[{"payment_method_sales_back":8,"sales_invoice_num":"105"}]})"},
        {InvoiceKind::SalesBack, R"({"val":[{"sales_invoice_num":"9"},7,"x"],"def_branch":"1"})", "105",
         R"({"val":[{"sales_invoice_num":"9"},7,"x"],"def_branch":"1"})"},
        {InvoiceKind::SalesBack, R"({"val":{"payment_method_sales":3}})", "105", R"({"val":{"payment_method_sales":3}})"},
        {InvoiceKind::PurchasesBack,
         R"({"val":[{"sales_state":"s","payment_method_sales":null,"voucher_num":"V1","def_branch":"2"}]})", "",
         R"({"val":[{"voucher_num":"V1","def_branch":"2","purchases_back_state":"s","payment_method_purchases_back":null,"supplier_invoice_num":"V1","purchases_invoice_num":""}]})"},
        {InvoiceKind::PurchasesBack, R"({"val":[{"voucher_num":"V1","supplier_invoice_num":"S"}]})", "44",
         R"({"val":[{"voucher_num":"V1","supplier_invoice_num":"S","purchases_invoice_num":"44"}]})"},
        {InvoiceKind::BuyingCalibration, R"({"val":[{"sales_state":"s","payment_method_sales":1}],"def_branch":"3"})", "",
         R"({"val":[{"def_branch":"3","buying_calibration_state":"s","payment_method_buying_calibration":1}],"def_branch":"3"})"},
        {InvoiceKind::SellingCalibration, R"({"val":[{"def_branch":"1","sales_state":"s"}],"def_branch":"3"})", "",
         R"({"val":[{"def_branch":"1","selling_calibration_state":"s"}],"def_branch":"3"})"},
        {InvoiceKind::SellingCalibration, R"({"val":[{"payment_method_sales":1}],"def_branch":null})", "",
         R"({"val":[{"payment_method_selling_calibration":1}],"def_branch":null})"},
        {InvoiceKind::Purchases, R"({"val":[{"payment_method_sales":1,"sales_state":"s"}]})", "",
         R"({"val":[{"payment_method_sales":1,"sales_state":"s"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        InvoiceService service(c.kind);
        const Json payload = Json::parse(c.payload);
        EXPECT_EQ(service.rewritePayload(payload, QString::fromUtf8(c.source)).dump(), c.sent);
        // Parses the case's text again for a fresh copy to compare with, since rewriting in place
        // would show up in the payload passed in.
        EXPECT_EQ(payload.dump(), Json::parse(c.payload).dump()) << "the caller's payload is left unchanged";
    }
}

// The services keep nothing between calls: a return's rows carry exactly the source invoice number
// that the caller passes with the store or update, whatever was looked up before.
TEST_F(InvoiceServiceTest, ReturnsSendTheSourceNumberTheyAreGiven) {
    // One service object is used for the lookup and the writes after it, so a number remembered
    // from an earlier call would leak into a later body and fail the test.
    SaleBackService service;
    const Json row = Json::parse(R"({"val":[{"bond_num":"8","sales_state":1,"payment_method_sales":3}]})");
    // Reads the number from the body that actually went over the wire, in the first row of the
    // latest request.
    auto sentSourceNumber = [&] { return Json::parse(server.requests.last().body)["val"][0]["sales_invoice_num"]; };

    // The lookup finds invoice 105, and the first store below passes no number: it must send an
    // empty text and not "105".
    server.enqueue(ScriptedAnswer::json(200, R"({"sales_back":[{"bond_num":"105"}]})"));
    const ResultMap found = awaitFuture(service.fetchFromSalesInvoice(3, "10 5/A"));
    // The found invoice is handed on as raw bytes; the service does not interpret it.
    EXPECT_EQ(found, result::successBytes(R"({"sales_back":[{"bond_num":"105"}]})"));
    EXPECT_EQ(server.requests.last().method, "GET");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/sales-back/fetch-sales-invoice-data/3/10%205%2FA");
    EXPECT_EQ(server.requests.last().applicationHeaders(), standardHeaders());

    // Writes with and without a number are mixed on purpose. The last one follows an update that
    // passed "1001" and must still send an empty number.
    const std::vector<std::pair<Call, const char*>> writes{
        {[&](auto& s) { return s.storeSale(row); }, ""},
        {[&](auto& s) { return s.storeSale(row, "105"); }, "105"},
        {[&](auto& s) { return s.updateSale(row, "1001"); }, "1001"},
        {[&](auto& s) { return s.updateSale(row); }, ""},
    };
    for (const auto& [write, number] : writes) {
        run(service, write, ScriptedAnswer::json(200, "{}"));
        EXPECT_EQ(sentSourceNumber(), number);
    }
    // The last write was an update, so PATCH confirms that updates carry the source number through
    // their own request and not through a store.
    EXPECT_EQ(server.requests.last().method, "PATCH");

    // The purchase returns look up under their own path; the kinds without a lookup send nothing.
    PurchaseBackService purchases;
    server.enqueue(ScriptedAnswer::json(200, R"({"purchases":[{"bond_num":"P 7"}]})"));
    ASSERT_TRUE(result::ok(awaitFuture(purchases.fetchFromPurchasesInvoice(2, "P 7"))));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/purchases-back/fetch-purchases-invoice-data/2/P%207");
    run(purchases, [](auto& s) { return s.storeSale(Json::parse(R"({"val":[{"sales_state":1}]})"), "P 7"); },
        ScriptedAnswer::json(200, "{}"));
    // A purchase return uses its own key names: the statement moves to purchases_back_state and
    // the number goes into purchases_invoice_num. The row has no voucher_num, so no
    // supplier_invoice_num appears.
    EXPECT_EQ(server.requests.last().body, R"({"val":[{"purchases_back_state":1,"purchases_invoice_num":"P 7"}]})");
    // Counted before the unsupported lookup, so the comparison afterwards shows that the failure
    // was decided without sending a request.
    const qsizetype sent = server.requests.size();
    EXPECT_EQ(awaitFuture(makeInvoiceService(InvoiceKind::Purchases)->lookUpSourceInvoice(2, "1")), result::failed());
    EXPECT_EQ(server.requests.size(), sent);
}

// The path of an update needs the number from the first row. An empty list has no such row and the
// entry 3 is not an object, so there is no address to send to and the call fails with the fixed
// text.
TEST_F(InvoiceServiceTest, UpdateWithoutARowIsRefusedBeforeSending) {
    SaleService service;
    EXPECT_EQ(awaitFuture(service.updateSale(Json::parse(R"({"val":[]})"))), result::failed());
    EXPECT_EQ(awaitFuture(service.updateSale(Json::parse(R"({"val":[3]})"))), result::failed());
    EXPECT_TRUE(server.requests.isEmpty());
}

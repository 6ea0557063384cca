// The voucher service and repository against the loopback HTTPS server: the requests exactly as
// sent (method, target, headers, body) and what the repository makes of the answers.
#include "sanad_fixture.h"

#include "data/services/sanad_service.h"
#include "platform/localization.h"

namespace {

using SanadServiceTest = SanadServerTest;

// Each row pairs a service call with the request it must produce, and the loop compares method,
// target and headers as the server recorded them. The target is compared as raw bytes, so the
// order of the query parameters counts as well as their values.
TEST_F(SanadServiceTest, EveryRequestGoesWhereItShouldWithItsHeaders) {
    SanadService kabd(SanadType::Kabd);
    SanadService sarf(SanadType::Sarf);
    // The slash in the number is deliberate: it must reach the server as one path segment, 5%2Fx,
    // or the target would gain an extra level. The update without an explicit number takes it from
    // this payload, at val[0].bond_num.
    Json payload = Json::parse(R"({"val":[{"bond_num":"5/x"}]})");
    struct Case {
        const char* what;
        std::function<QFuture<ResultMap>()> call;
        QByteArray method;
        QByteArray target;
        bool contentType;
    };
    // The order matters, because the body checks after the loop find the store request at index 4
    // and the columns request at the end. A row inserted before "store" or added after "columns"
    // means changing those checks too. The lambdas capture the services and the payload by
    // reference, so they can run only inside this test.
    const Case cases[] = {
        {"init", [&] { return kabd.initSanad(3); }, "GET", "/api/v1/default/sanad-kabd-init-data?def_branch=3", false},
        {"page", [&] { return kabd.getSanads(3, std::nullopt, "asc", 1); }, "GET",
         "/api/v1/default/sanad-kabd?page=1&def_branch=3&ordering=asc", false},
        {"page in series", [&] { return kabd.getSanads(3, QString("nine"), "desc", 2); }, "GET",
         "/api/v1/default/sanad-kabd?page=2&def_branch=3&ordering=desc&mode=nine", false},
        {"show", [&] { return sarf.showSanad("5/x", -1, std::nullopt); }, "GET", "/api/v1/default/sanad-sarf/5%2Fx?def_branch=-1", false},
        {"store", [&] { return sarf.storeSanad(payload); }, "POST", "/api/v1/default/sanad-sarf", true},
        {"update by payload", [&] { return sarf.updateSanad(payload); }, "PATCH", "/api/v1/default/sanad-sarf/5%2Fx", true},
        {"update by loaded number", [&] { return sarf.updateSanad(payload, "77"); }, "PATCH", "/api/v1/default/sanad-sarf/77", true},
        {"delete", [&] { return kabd.deleteSanad("5/x"); }, "DELETE", "/api/v1/default/sanad-kabd/5%2Fx/delete", false},
        {"print", [&] { return kabd.printSanad("7 A", 2); }, "GET",
         "/api/v1/default/print-sanad-kabd-report-signed-url?bond_num=7+A&report_model=first&branch_id=2"
         "&print_without_header=0&print_with_background=0&iframe=true",
         false},
        {"share", [&] { return sarf.getSanadShareUrl("77", -1); }, "GET",
         "/api/v1/default/get-sanad-sarf-share-url?bond_num=77&branch_id=-1&print_without_header=0&print_with_background=0",
         true},
        {"columns", [&] { return kabd.changeClosedColumns({"money", "state"}); }, "POST",
         "/api/v1/default/sanad-kabd/settings/change-closed-columns", true},
    };
    for (const Case& c : cases) {
        // The answer is queued before the call is made. An empty object is enough here, since only
        // the success of the result is checked and not its content.
        answer(200, "{}");
        const ResultMap map = awaitFuture(c.call());
        EXPECT_TRUE(result::ok(map)) << c.what;
        // Stops the test if nothing was recorded, because last() on an empty list is not allowed.
        ASSERT_FALSE(server.requests.isEmpty());
        const RecordedRequest& r = server.requests.last();
        EXPECT_EQ(r.method, c.method) << c.what;
        EXPECT_EQ(r.target, c.target) << c.what;
        // The flag follows the call and not the HTTP method: "share" is a GET and still expects
        // the content type header, while the other GETs and the DELETE do not.
        EXPECT_EQ(r.applicationHeaders(), standardHeaders(c.contentType)) << c.what;
    }
    // The recorded requests pile up over the loop, one for each case, so index 4 is the fifth
    // case, "store". Its body must be the payload unchanged.
    EXPECT_EQ(server.requests.at(4).body, QByteArray(R"({"val":[{"bond_num":"5/x"}]})"));
    EXPECT_EQ(server.requests.last().body, QByteArray(R"({"closed_columns":["money","state"]})"));
}

TEST_F(SanadServiceTest, LinksAndConfirmationsAreReadFromTheAnswer) {
    auto r = repo();
    answer(200, R"({"url": "https://x/p.pdf"})");
    ResultMap map = awaitFuture(r->printSanad("77", 2));
    EXPECT_EQ(map.value("printUrl").toString(), "https://x/p.pdf");
    // A link missing from the answer reads as empty text, and the result still holds the one that
    // was sent. The null expires_at below is treated the same way.
    EXPECT_EQ(map.value("printViewUrl").toString(), "");

    answer(200, R"({"url": "https://x/s", "code": "C", "expires_at": null})");
    map = awaitFuture(r->getSanadShareUrl("77", 2));
    EXPECT_EQ(map.value("url").toString(), "https://x/s");
    EXPECT_EQ(map.value("code").toString(), "C");
    EXPECT_EQ(map.value("expires_at").toString(), "");

    // Status 200 alone does not make a success: a body that is not JSON fails the result, and no
    // printUrl entry is left for a caller to open by mistake.
    answer(200, "not json");
    map = awaitFuture(r->printSanad("77", 2));
    EXPECT_FALSE(result::ok(map));
    EXPECT_FALSE(map.contains("printUrl"));

    // Without a message in the answer the repository supplies the localized confirmation; a
    // message from the server takes precedence over it.
    answer(200, "{}");
    map = awaitFuture(r->changeClosedColumns({}));
    EXPECT_EQ(result::msg(map), tx("message.settings_saved"));
    answer(200, R"({"message": "حفظ"})");
    EXPECT_EQ(result::msg(awaitFuture(r->changeClosedColumns({}))), "حفظ");
}

// The hidden fields arrive as JSON text inside a JSON string, so they are decoded twice. The
// answer carries a list for both kinds, and a Kabd repository must pick money and bank_name and
// ignore the state entry of the other kind. The numeric payment method id 0 becomes the text "0"
// and is not taken for a missing value.
TEST_F(SanadServiceTest, InitDecodesTheReferenceDataAndTheHiddenFieldsOfItsKind) {
    auto r = repo(SanadType::Kabd);
    answer(200, R"({"branches": [{"id": 1, "name_a_original": "الرئيسي"}], "account_guide": [{"id": 11, "total_code": "1101"}],
                    "currencies": [{"id": 1, "code": "SAR", "default_payment_method_id": 0}], "pay_method": ["نقد", "شبكة"],
                    "setting": {"sanadkabd_mobile_closedcolumns": "[\"money\",\"bank_name\"]",
                                "sanadsarf_mobile_closedcolumns": "[\"state\"]"}})");
    const ResultMap map = awaitFuture(r->initSanads(1));
    ASSERT_TRUE(result::ok(map)) << result::msg(map).toStdString();
    EXPECT_EQ(result::entry<QList<Branch>>(map, "branches").at(0).nameAOriginal, "الرئيسي");
    EXPECT_EQ(result::entry<QList<AccountGuide>>(map, "accountGuides").at(0).totalCode, "1101");
    EXPECT_EQ(result::entry<QList<Currency>>(map, "currencies").at(0).defaultPaymentMethodId, "0");
    EXPECT_EQ(result::entry<QStringList>(map, "definitionPayMethods"), (QStringList{"نقد", "شبكة"}));
    EXPECT_EQ(result::entry<QStringList>(map, "sanadMobileClosedColumns"), (QStringList{"money", "bank_name"}));

    // A setting object without the key means that nothing is hidden, which is different from a
    // missing setting object, an error in the next test.
    answer(200, R"({"branches": [], "account_guide": [], "currencies": [], "pay_method": [], "setting": {}})");
    EXPECT_TRUE(result::entry<QStringList>(awaitFuture(r->initSanads(1)), "sanadMobileClosedColumns").isEmpty());
}

TEST_F(SanadServiceTest, AnyBadPartFailsTheWholeInit) {
    // The valid members are kept without their braces, so that each case can append one faulty
    // setting. The last three bodies break another member instead and keep the setting valid.
    const QByteArray good = R"("branches": [], "account_guide": [], "currencies": [], "pay_method": [])";
    const QByteArray cases[] = {
        "{" + good + "}",                                                          // no setting
        "{" + good + R"(, "setting": []})",                                      // setting not an object
        "{" + good + R"(, "setting": {"sanadkabd_mobile_closedcolumns": ["money"]}})",  // an array, not a text
        "{" + good + R"(, "setting": {"sanadkabd_mobile_closedcolumns": "money"}})",    // a text without JSON
        "{" + good + R"(, "setting": {"sanadkabd_mobile_closedcolumns": "[1]"}})",      // not texts
        R"({"branches": [1], "account_guide": [], "currencies": [], "pay_method": [], "setting": {}})",
        R"({"branches": [], "account_guide": [], "currencies": [], "pay_method": [null], "setting": {}})",
        R"({"account_guide": [], "currencies": [], "pay_method": [], "setting": {}})",
    };
    auto r = repo();
    for (const QByteArray& body : cases) {
        answer(200, body);
        const ResultMap map = awaitFuture(r->initSanads(1));
        EXPECT_FALSE(result::ok(map)) << body.toStdString();
        // The caller gets the general message whichever part was bad, and no partly decoded data
        // counts as a success.
        EXPECT_EQ(result::msg(map), "SomeThing Went Wrong") << body.toStdString();
    }
}

TEST_F(SanadServiceTest, PagesShowsStoresAndRefusals) {
    auto r = repo();
    // Two rows share the number 1001 and differ in amount. Both must survive in the order sent, so
    // rows may not be merged or keyed by number.
    answer(200, "{\"data\": [" + sanadRow("1001", "150") + "," + sanadRow("1001", "20") + "]}");
    ResultMap map = awaitFuture(r->getSanads(1, std::nullopt, "asc", 1));
    const auto rows = result::entry<SanadList>(map, "sanads");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].money, "20");
    EXPECT_EQ(rows[0].sanadState, "head");

    // In turn: no data member, a row that is not an object, and a list where the page object is
    // expected.
    for (const QByteArray& bad : {QByteArray("{}"), QByteArray(R"({"data": [1]})"), QByteArray("[]")}) {
        answer(200, bad);
        EXPECT_FALSE(result::ok(awaitFuture(r->getSanads(1, std::nullopt, "asc", 1)))) << bad.toStdString();
    }
    answer(200, "{}");
    EXPECT_FALSE(result::ok(awaitFuture(r->showSanad("1", 1, std::nullopt)))) << "a show answer is a list";

    // The number comes as a JSON integer and is handed on as text. An answer without one is still
    // a successful store, with an empty bondNum, so callers must allow for that.
    answer(200, R"({"bond_num": 1010})");
    EXPECT_EQ(awaitFuture(r->storeSanad(Json::object())).value("bondNum").toString(), "1010");
    answer(200, R"({"ok": true})");
    map = awaitFuture(r->storeSanad(Json::object()));
    EXPECT_TRUE(result::ok(map));
    EXPECT_EQ(map.value("bondNum").toString(), "");

    answer(422, R"({"message": "المبلغ مطلوب"})");
    EXPECT_EQ(result::msg(awaitFuture(r->storeSanad(Json::object()))), "المبلغ مطلوب");
    // An HTML error page has no message to show, so the general text replaces it, whereas the 422
    // answer above passes its own message through.
    server.enqueue({500, "text/html", "<html>oops</html>", {}});
    EXPECT_EQ(result::msg(awaitFuture(r->storeSanad(Json::object()))), "SomeThing Went Wrong");
}

}  // namespace

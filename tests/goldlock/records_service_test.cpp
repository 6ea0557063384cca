// Gold-lock records, the service's requests on the wire and the repository's decoding.
#include <gtest/gtest.h>

#include "data/models/gold_lock_invoice_data.h"
#include "data/repos/goldlock_repo.h"
#include "invoice_services/service_fixture.h"
#include "platform/localization.h"
#include "platform/result_map.h"

namespace {

// Follows a gold lock along the whole data path. JSON text is decoded into a GoldLock,
// GoldLockInvoiceData turns a list of locks into text controllers, and toGoldLocks joins those
// texts with a selection to form a request body. GoldlockService is then checked byte for byte
// against what the scripted server recorded, and GoldlockRepo for how it turns answers into result
// maps. Server tests queue their answer before the call it belongs to, because the request is
// answered while the test waits on the future.
GoldLock lockFrom(const char* text) { return json::decode<GoldLock>(QByteArray(text)); }

}  // namespace

// A kind is recognised by its wire word in any letter case or by its name in the current locale.
// Empty and unknown texts give nullopt instead of a default kind.
TEST(GoldLockRecords, KindsReadTheirWireWordInAnyCaseAndTheirShownName) {
    Localization::instance().setLocale("en");
    EXPECT_EQ(taskeer::fromString("Sell"), TaskeerType::sell);
    EXPECT_EQ(taskeer::fromString("sELL"), TaskeerType::sell);
    EXPECT_EQ(taskeer::fromString("BUY"), TaskeerType::buy);
    EXPECT_EQ(taskeer::fromString(tx("taskeer.sell")), TaskeerType::sell);
    EXPECT_EQ(taskeer::fromString(""), std::nullopt);
    EXPECT_EQ(taskeer::fromString("Swap"), std::nullopt);
    // The shown name must be looked up in the locale of the moment, so switching to Arabic has to
    // change which text is accepted.
    Localization::instance().setLocale("ar");
    EXPECT_EQ(taskeer::fromString(tx("taskeer.buy")), TaskeerType::buy);
    // The locale belongs to a singleton that outlives this test, so English is put back for the
    // tests that run after it in the same process.
    Localization::instance().setLocale("en");
}

TEST(GoldLockRecords, DecodesEveryFieldAndTheNestedKarat) {
    // The adjacent literals join into one object. It mixes JSON numbers and strings because the
    // record keeps both as text, and it carries the unknown key "extra", which decoding has to
    // pass over.
    const GoldLock lock = lockFrom(
        R"({"id":7,"bond_num":"7/A","kayed_num":12,"statement":null,"bond_date":"2024-05-07","account_guide_id":101,)"
        R"("item_card_id":"5","quantity":10.5,"stock_price":"200","premium":5,"total_price":"2100.00","type":"Buy",)"
        R"("extra":{"x":1},"item_card":{"id":5,"currency":{"related_currency":24,"percentage":1.0}}})");
    EXPECT_EQ(lock.id, "7");
    EXPECT_EQ(lock.bondNum, "7/A");
    EXPECT_EQ(lock.kayedNum, "12");
    // A JSON null becomes an empty text, so readers of the record need no separate null case.
    EXPECT_EQ(lock.statement, "");
    EXPECT_EQ(lock.bondDate, "2024-05-07");
    EXPECT_EQ(lock.accountGuideId, "101");
    EXPECT_EQ(lock.itemCardId, "5");
    EXPECT_EQ(lock.quantity, "10.5");
    EXPECT_EQ(lock.premium, "5");
    EXPECT_EQ(lock.type, "Buy");
    EXPECT_EQ(lock.relatedCurrency, "24");
    // The number keeps its decimal point when it becomes text: 1.0 gives "1.0", not "1".
    EXPECT_EQ(lock.percentage, "1.0");

    // The karat fields sit two levels down. A null card, a null currency and a card without a
    // currency each leave both texts empty instead of failing.
    for (const char* text : {R"({"item_card":null})", R"({"item_card":{"currency":null}})", R"({"item_card":{}})"}) {
        const GoldLock bare = lockFrom(text);
        EXPECT_EQ(bare.relatedCurrency, "") << text;
        EXPECT_EQ(bare.percentage, "") << text;
    }
    // A wrong shape is treated differently from an absent one: a string for the card or an array
    // for the currency throws.
    EXPECT_THROW(lockFrom(R"({"item_card":"5"})"), json::ReadError);
    EXPECT_THROW(lockFrom(R"({"item_card":{"currency":[1]}})"), json::ReadError);
}

TEST(GoldLockRecords, TheModelTakesTheFirstDateOrTodayAndBuildsTheBodyFromTheSelection) {
    // The two rows differ on purpose: "12a" is no whole number, the second row has no account, the
    // first has no item card, and the kinds differ in letter case.
    GoldLockList locks{lockFrom(R"({"bond_num":"1","bond_date":"2024-05-07","type":"Sell","account_guide_id":"12a"})"),
                       lockFrom(R"({"bond_num":"2","bond_date":"2024-05-08","type":"sell","item_card_id":"9"})")};
    auto model = GoldLockInvoiceData::fromGoldLocks(locks);
    EXPECT_EQ(model->dateController->text(), "2024-05-07");
    EXPECT_EQ(model->bondNumControllers.size(), 2);
    // "12a" gives no id at all; it is not cut down to 12. The missing account of the second row
    // gives nullopt too, so the list still has one entry for each row.
    EXPECT_EQ(model->allAccountGuideIds(), (OptionalIdList{std::nullopt, std::nullopt}));
    EXPECT_EQ(model->allItemCardIds(), (OptionalIdList{std::nullopt, 9}));
    EXPECT_EQ(model->allTaskeerTypes(), (TaskeerTypeList{TaskeerType::sell, TaskeerType::sell}));
    EXPECT_EQ(model->allMakshoofTabControllers().size(), 7);
    // Asking twice must hand out the same controller, otherwise a text field bound to the first
    // answer would lose touch with the model.
    EXPECT_EQ(model->allBuyingTabControllers().first(), model->allBuyingTabControllers().first());

    // Without locks there is no bond date to take, so the model falls back to the date passed in
    // and, failing that, to today.
    EXPECT_EQ(GoldLockInvoiceData::fromGoldLocks({})->dateController->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(GoldLockInvoiceData::fromGoldLocks({}, QString("2024-01-02"))->dateController->text(), "2024-01-02");

    // An empty new lock of branch 3 on 2024-05-07, bought, item 9, no account.
    auto fresh = GoldLockInvoiceData::fromGoldLocks({GoldLock::empty("2024-05-07", 3)});
    // The selection holds one list per choice, in the order account, item card, kind, with one
    // entry for each row.
    const GoldLockSelectionState selection{{std::nullopt}, {9}, {TaskeerType::buy}};
    // Comparing the dumped text also fixes the key order and shows that ids leave as strings. The
    // date changes its separators on the way out: 2024-05-07 becomes 2024/05/07. The unset account
    // becomes "", and item 9 and branch 3 become "9" and "3".
    EXPECT_EQ(json::dump(fresh->toGoldLocks(3, selection, 0)),
              R"({"close_gold_bond_num":"","bond_date":"2024/05/07","kayed_num":"","statement":"","type":"Buy",)"
              R"("quantity":"","stock_price":"","premium":"","total_price":"","account_guide_id":"",)"
              R"("item_card_id":"9","branch_id":"3"})");
    // Texts go out untrimmed; a row without a kind sends "".
    fresh->statementControllers[0]->setText(" note ");
    const GoldLockSelectionState none{{101}, {std::nullopt}, {std::nullopt}};
    // Account and kind come from the selection passed in, not from the lock the model was built
    // with: 101 is sent as "101" although the lock is empty.
    const Json body = fresh->toGoldLocks(1, none, 0);
    EXPECT_EQ(body["statement"], " note ");
    EXPECT_EQ(body["type"], "");
    EXPECT_EQ(body["account_guide_id"], "101");

    // Removing a row releases its controllers and keeps the lists in step; dispose releases the rest.
    const TextControllerPtr removed = model->quantityControllers[0];
    model->removeRow(0);
    EXPECT_TRUE(removed->isReleased());
    EXPECT_EQ(model->goldlocks.size(), 1);
    // The second lock has moved up to index 0, and its controller moved with it.
    EXPECT_EQ(model->bondNumControllers[0]->text(), "2");
    // This controller belongs to the statistics rather than to a row, so removeRow leaves it to
    // dispose. It is fetched first so that its release can be seen afterwards.
    const TextControllerPtr statistic = model->allSellingTabControllers()[3];
    model->dispose();
    EXPECT_TRUE(model->dateController->isReleased());
    EXPECT_TRUE(statistic->isReleased());
}

namespace {

using Call = std::function<QFuture<ResultMap>(GoldlockService&)>;

// One row of the request table. The call is stored as a function and not run while the table is
// built, since the loop must first clear the recorder and queue an answer.
struct WireCase {
    const char* name;
    Call call;
    QByteArray method;
    QByteArray target;  // after "/api/v1"
    // Handed to standardHeaders to build the expected header list: "last" for the two requests
    // with a body, "second" for the share links, empty for the rest.
    QByteArray contentTypeAt;
    QByteArray body;
};

class GoldlockServiceTest : public ServiceFixture {};

// Keys are inserted in the order in which the expected bodies list them. updateGoldlock also takes
// the number for its path from this body.
Json bodyWithBond(const char* bondNum) {
    Json body = Json::object();
    body["close_gold_bond_num"] = bondNum;
    body["bond_date"] = "2024/05/07";
    return body;
}

}  // namespace

TEST_F(GoldlockServiceTest, SendsEachOperationExactly) {
    // Several rows pin down escaping. "2024-05-07&x=1" must stay one query value, so it becomes
    // 2024-05-07%26x%3D1; the slash in "7/A" becomes %2F and stays within one path segment; "7 #1"
    // becomes 7+%231. Page 0 is sent as it is, and a single print without a number still sends an
    // empty bond_num.
    const std::vector<WireCase> cases{
        {"init", [](auto& s) { return s.initGoldlock(3); }, "GET", "/default/gold-locks-init-data?def_branch=3", "", ""},
        {"page", [](auto& s) { return s.getGoldlocks(3, "desc", 2); }, "GET",
         "/default/gold-locks?page=2&def_branch=3&ordering=desc", "", ""},
        {"page zero", [](auto& s) { return s.getGoldlocks(3, "asc", 0); }, "GET",
         "/default/gold-locks?page=0&def_branch=3&ordering=asc", "", ""},
        {"day", [](auto& s) { return s.showGoldlock("2024-05-07&x=1", 3); }, "GET",
         "/default/gold-locks-by-date?bond_date=2024-05-07%26x%3D1&branch_id=3", "", ""},
        {"store", [](auto& s) { return s.storeGoldlock(bodyWithBond("")); }, "POST", "/default/gold-locks", "last",
         R"({"close_gold_bond_num":"","bond_date":"2024/05/07"})"},
        {"update", [](auto& s) { return s.updateGoldlock(bodyWithBond("7/A")); }, "PUT", "/default/gold-locks/7%2FA",
         "last", R"({"close_gold_bond_num":"7/A","bond_date":"2024/05/07"})"},
        {"delete", [](auto& s) { return s.deleteGoldlock("7/A"); }, "DELETE", "/default/gold-locks/7%2FA", "", ""},
        {"print single", [](auto& s) { return s.printGoldlock(std::nullopt, QString("7 #1"), 3, "single"); }, "GET",
         "/default/print-gold-locks-print-single-signed-url?bond_num=7+%231", "", ""},
        {"print single without number", [](auto& s) { return s.printGoldlock(std::nullopt, std::nullopt, 3, "single"); },
         "GET", "/default/print-gold-locks-print-single-signed-url?bond_num=", "", ""},
        {"print day", [](auto& s) { return s.printGoldlock(QString("2024-05-07"), std::nullopt, 3, "daily"); }, "GET",
         "/default/print-gold-locks-print-daily-signed-url?date=2024-05-07&branch_id=3&return_json=1", "", ""},
        {"share day", [](auto& s) { return s.getGoldlockShareUrl(QString("2024-05-07"), std::nullopt, 3, "daily"); },
         "GET", "/default/get-gold-lock-share-url?date=2024-05-07&branch_id=3&type=daily", "second", ""},
        {"share single", [](auto& s) { return s.getGoldlockShareUrl(std::nullopt, QString("7/A"), 3, "single"); }, "GET",
         "/default/get-gold-lock-share-url?bond_num=7%2FA&branch_id=3&type=single", "second", ""},
    };
    GoldlockService service;
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is emptied for each row, so the count below covers this call alone.
        server.requests.clear();
        // The content of the answer plays no part here; it just lets the future finish.
        server.enqueue(ScriptedAnswer::json(200, "{}"));
        awaitFuture(c.call(service));
        // A fatal check, because first() on an empty list would be undefined.
        ASSERT_EQ(server.requests.size(), 1);
        const RecordedRequest& request = server.requests.first();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, "/api/v1" + c.target);
        EXPECT_EQ(request.applicationHeaders(), standardHeaders(c.contentTypeAt));
        EXPECT_EQ(request.body, c.body);
    }
    // An update without a number would address the whole list: refused, and nothing is sent.
    server.requests.clear();
    // No answer is queued for this call, so the refusal has to come before anything reaches the
    // network.
    EXPECT_FALSE(result::ok(awaitFuture(service.updateGoldlock(bodyWithBond("")))));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(GoldlockServiceTest, LinksAreReadFromTheAnswerAndRefusalsCarryTheServersMessage) {
    GoldlockRepo repo;
    // The repository renames the keys, url to printUrl and view_url to printViewUrl, and turns the
    // null link into an empty text.
    server.enqueue(ScriptedAnswer::json(200, R"({"url":"https://x/p","view_url":null})"));
    ResultMap print = awaitFuture(repo.printGoldlock(QString("2024-05-07"), std::nullopt, 1, "daily"));
    EXPECT_TRUE(result::ok(print));
    EXPECT_EQ(print["printUrl"], "https://x/p");
    EXPECT_EQ(print["printViewUrl"], "");

    server.enqueue(ScriptedAnswer::json(200, R"({"url":"https://x/s","expires_at":"soon"})"));
    ResultMap share = awaitFuture(repo.getGoldlockShareUrl(std::nullopt, QString("1"), 1, "single"));
    EXPECT_TRUE(result::ok(share));
    // The answer has no code, which is not an error: the entry is there and empty.
    EXPECT_EQ(share["code"], "");
    EXPECT_EQ(share["expires_at"], "soon");

    // Both answers arrive with status 200 but cannot be read. A link must be a string, so 5 is not
    // turned into "5" the way a number in a lock record is.
    for (const QByteArray& bad : {QByteArray(R"({"url":5})"), QByteArray("[1]")}) {
        server.enqueue(ScriptedAnswer::json(200, bad));
        EXPECT_EQ(result::msg(awaitFuture(repo.printGoldlock(std::nullopt, QString("1"), 1, "single"))),
                  failure::kSomethingWentWrong) << bad.toStdString();
    }

    // The server's own wording has to reach the caller unchanged, non-ASCII text included.
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"الحساب غير موجود"})"));
    ResultMap refused = awaitFuture(repo.storeGoldlock(bodyWithBond("")));
    EXPECT_FALSE(result::ok(refused));
    EXPECT_EQ(result::msg(refused), "الحساب غير موجود");

    // A dropped connection brings no message from the server, so the general one takes its place.
    server.enqueue(ScriptedAnswer::reset());
    EXPECT_EQ(result::msg(awaitFuture(repo.deleteGoldlock("1"))), failure::kSomethingWentWrong);
}

TEST_F(GoldlockServiceTest, RepositoryDecodesListsAndFailsWholeOnAMissingOrBrokenList) {
    GoldlockRepo repo;
    server.enqueue(ScriptedAnswer::json(
        200, R"({"itemCards":[{"id":5,"total_code":"31","name_a_original":"سبيكة","currency":{"id":1}}],)"
             R"("accounts":[{"id":101,"name_a_original":"عميل"}],"branches":[{"id":1}]})"));
    ResultMap init = awaitFuture(repo.initGoldlocks(1));
    ASSERT_TRUE(result::ok(init));
    // Entries are read back by their exact type. The server's "accounts" list is stored under
    // "accountGuides".
    EXPECT_EQ(result::entry<QList<ItemCard>>(init, "itemCards").first().totalCode, "31");
    EXPECT_EQ(result::entry<QList<AccountGuide>>(init, "accountGuides").first().id, "101");

    // One list missing, one that is an object, and one holding a number instead of a card. Each
    // spoils the whole answer, so a caller does not get some lists without the others.
    for (const QByteArray& bad :
         {QByteArray(R"({"itemCards":[],"accounts":[]})"), QByteArray(R"({"itemCards":[],"accounts":{},"branches":[]})"),
          QByteArray(R"({"itemCards":[1],"accounts":[],"branches":[]})")}) {
        server.enqueue(ScriptedAnswer::json(200, bad));
        ResultMap failed = awaitFuture(repo.initGoldlocks(1));
        EXPECT_FALSE(result::ok(failed)) << bad.toStdString();
        EXPECT_EQ(result::msg(failed), failure::kSomethingWentWrong);
    }

    // A page keeps its locks under "data". The second lock has no kind and still counts as a row.
    server.enqueue(ScriptedAnswer::json(200, R"({"data":[{"bond_num":"3","type":"Sell"},{"bond_num":"4"}],"total":2})"));
    ResultMap page = awaitFuture(repo.getGoldlocks(1, "asc", 1));
    ASSERT_TRUE(result::ok(page));
    EXPECT_EQ(result::entry<GoldLockList>(page, "goldlocks").size(), 2);
    // A null list fails, unlike a null text inside a lock.
    server.enqueue(ScriptedAnswer::json(200, R"({"data":null})"));
    EXPECT_FALSE(result::ok(awaitFuture(repo.getGoldlocks(1, "asc", 1))));

    // A day is answered with a bare array, and an empty one is a success without locks.
    server.enqueue(ScriptedAnswer::json(200, "[]"));
    ResultMap day = awaitFuture(repo.showGoldlock("2024-05-07", 1));
    ASSERT_TRUE(result::ok(day));
    EXPECT_TRUE(result::entry<GoldLockList>(day, "goldlocks").isEmpty());
    // A single lock with a malformed currency fails the whole day.
    server.enqueue(ScriptedAnswer::json(200, R"([{"item_card":{"currency":"x"}}])"));
    EXPECT_FALSE(result::ok(awaitFuture(repo.showGoldlock("2024-05-07", 1))));

    // A stored lock without a number in the answer is still a success with an empty bondNum; a
    // numeric 17 comes back as the text "17".
    server.enqueue(ScriptedAnswer::json(200, R"({"id":9})"));
    ResultMap stored = awaitFuture(repo.storeGoldlock(bodyWithBond("")));
    EXPECT_TRUE(result::ok(stored));
    EXPECT_EQ(stored["bondNum"], "");
    server.enqueue(ScriptedAnswer::json(200, R"({"bond_num":17})"));
    EXPECT_EQ(awaitFuture(repo.storeGoldlock(bodyWithBond("")))["bondNum"], "17");
}

#include "data/services/quick_add_customer_service.h"
#include "double_fixture.h"

namespace {
class AccountTest : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        // signIn gives an empty string on success, so any error text shows up in the failure. A
        // fatal failure here keeps the test body from running.
        ASSERT_EQ(signInAsAdmin(), QString());
    }
    static AccountGuide accountOf(const ResultMap& map) { return result::entry<AccountGuide>(map, "accountGuide"); }
    QuickAddCustomerService service;
};
}  // namespace

TEST_F(AccountTest, BrowsingWalksTheAccountsOneAtATime) {
    struct Step {
        bool supplier;
        const char* ordering;
        QuickAddCustomerService::IndexOptions options;
        QString id;
        qint64 position;
    };
    // The first option is the account to step from; the other two start browsing at a field's
    // value, so "first" with id 103 lands on position 3. "next" from 203, the last of three
    // suppliers, stays on 203.
    const Step steps[] = {
        {false, "first", {}, "101", 1},
        {false, "next", {QString("101"), {}, {}}, "102", 2},
        {false, "previous", {QString("101"), {}, {}}, "101", 1},
        {false, "last", {}, "104", 4},
        {false, "first", {{}, QString("id"), QString("103")}, "103", 3},
        {true, "first", {}, "201", 1},
        {true, "next", {QString("203"), {}, {}}, "203", 3},
    };
    for (const Step& s : steps) {
        const ResultMap map = awaitFuture(service.index(s.supplier, s.ordering, s.options));
        ASSERT_TRUE(result::ok(map)) << s.ordering << " " << result::msg(map).toStdString();
        EXPECT_EQ(accountOf(map).id, s.id) << s.ordering;
        EXPECT_EQ(map.value("current_position").toLongLong(), s.position) << s.ordering;
        EXPECT_EQ(map.value("total_count").toLongLong(), s.supplier ? 3 : 4);
    }
    // The details are compared as exact JSON text, so key order and spacing count too.
    EXPECT_EQ(accountOf(awaitFuture(service.index(false, "first"))).details,
              QStringLiteral(R"({"phone":"","city":"الرياض"})"));
}

TEST_F(AccountTest, SearchFindsByNameOrCodeOnTheRightSide) {
    const ResultMap customers = awaitFuture(service.search(false, QStringLiteral("الندى")));
    ASSERT_TRUE(result::ok(customers));
    const auto found = result::entry<AccountGuideList>(customers, "results");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, "102");
    EXPECT_EQ(result::entry<AccountGuideList>(awaitFuture(service.search(true, "2101")), "results").size(), 3);
    // The name that found customer 102 finds nothing among suppliers, so a search stays on its own
    // side.
    EXPECT_TRUE(result::entry<AccountGuideList>(awaitFuture(service.search(true, QStringLiteral("الندى"))), "results").isEmpty());
}

TEST_F(AccountTest, QuickAddStoresAnAccountThatCanBeChangedAndDeleted) {
    // init proposes the code, parent and level that store is then given back unchanged.
    const ResultMap init = awaitFuture(service.init(1, false));
    ASSERT_EQ(init.value("status").toString(), "success");
    EXPECT_EQ(init.value("code").toString(), "1201005");

    QuickAddCustomerService::StoreArgs args;
    args.code = init.value("code").toString();
    args.nameA = QStringLiteral("محل الفيروز للذهب");
    args.parentId = init.value("parent_id").toLongLong();
    args.levelNum = init.value("level_num").toLongLong();
    args.taxNumber = "300111222300003";
    args.jsonArr = Json::object({{"phone", "0555555555"}});
    const ResultMap stored = awaitFuture(service.store(args));
    ASSERT_TRUE(result::ok(stored)) << result::msg(stored).toStdString();
    const AccountGuide added = accountOf(stored);
    EXPECT_EQ(added.totalCode, "1201005");
    EXPECT_EQ(added.nameAOriginal, args.nameA);

    // The same code again, and a tax number that is not 15 digits, are refused with the server's words.
    EXPECT_EQ(result::msg(awaitFuture(service.store(args))), QStringLiteral("رمز الحساب مستخدم من قبل"));
    // An unused code gets past the duplicate check, which leaves the five-digit tax number as the
    // reason for the refusal.
    args.code = "1201099";
    args.taxNumber = "12345";
    EXPECT_EQ(result::msg(awaitFuture(service.store(args))), QStringLiteral("الرقم الضريبي يجب أن يتكون من 15 رقماً"));

    const ResultMap changed = awaitFuture(service.update(added.id, Json::object(), QStringLiteral("محل الفيروز"), "Fairouz", ""));
    ASSERT_TRUE(result::ok(changed)) << result::msg(changed).toStdString();
    EXPECT_EQ(accountOf(changed).nameE, "Fairouz");

    EXPECT_TRUE(result::ok(awaitFuture(service.destroy(added.id))));
    // The first call removed the account, so repeating it must report a failure.
    EXPECT_FALSE(result::ok(awaitFuture(service.destroy(added.id))));
    // An account that invoices refer to stays.
    EXPECT_FALSE(result::ok(awaitFuture(service.destroy("102"))));
    // Back at four customers: the refused stores added nothing, and 102 is still there.
    EXPECT_EQ(awaitFuture(service.index(false, "last")).value("total_count").toLongLong(), 4);
}

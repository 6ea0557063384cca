/*
 * Checks the customer and supplier service from both ends: the HTTP request it sends and the
 * result map it builds from the answer. A test queues a scripted answer, makes the call, waits for
 * the future and then reads the recorded request and the map. The last test queues nothing and
 * points the tenant at a closed port, so the call fails without an HTTP answer.
 */
#include "data/services/quick_add_customer_service.h"
#include "service_fixture.h"

namespace {
class QuickAddCustomerServiceTest : public ServiceFixture {
protected:
    // The answer is queued before the call, since the request may arrive as soon as the call is
    // made. The template accepts both generic lambdas and std::function.
    template <class Call>
    ResultMap run(Call call, const ScriptedAnswer& answer) {
        server.enqueue(answer);
        return awaitFuture(call(service));
    }
    const RecordedRequest& last() const { return server.requests.last(); }

    // Built with the fixture object, which GoogleTest does before SetUp sets the tenant. The
    // service therefore has to find the server address at call time, not in its constructor.
    QuickAddCustomerService service;
};

// The id is a number and details an object, yet the decoded account holds both as text: "41" and
// {"phone":"050"}.
const char* kAccount = R"({"id": 41, "total_code": "1-2-41", "name_a": "علي", "details": {"phone": "050"}})";
}  // namespace

TEST_F(QuickAddCustomerServiceTest, BrowseAndSearchRequests) {
    struct Case {
        std::function<QFuture<ResultMap>(QuickAddCustomerService&)> call;
        QByteArray target;
    };
    // Spaces are sent as + and reserved characters are percent-encoded, so 4 1&x becomes 4+1%26x
    // and cannot start another parameter, and a typed + becomes %2B. The flag changes the path for
    // index and init, whereas search keeps the customers path and sends is_supplier.
    const std::vector<Case> cases{
        {[](auto& s) { return s.index(true, "first"); }, "/default/suppliers?ordering=first"},
        {[](auto& s) { return s.index(false, "next", {.customerId = "41"}); },
         "/default/customers?ordering=next&customer_id=41"},
        {[](auto& s) { return s.index(false, "first", {.filterKey = "id", .filterVal = "4 1&x"}); },
         "/default/customers?ordering=first&filter_key=id&filter_val=4+1%26x"},
        {[](auto& s) { return s.search(true, "ali 12"); }, "/default/customers/search?q=ali+12&is_supplier=1"},
        {[](auto& s) { return s.search(false, "a+b"); }, "/default/customers/search?q=a%2Bb&is_supplier=0"},
        {[](auto& s) { return s.init(3, true); }, "/default/quick-add-supplier/init?def_branch=3"},
        {[](auto& s) { return s.init(3, false); }, "/default/quick-add-customer/init?def_branch=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.constData());
        // The server keeps its list between rows, so the size check would otherwise count earlier
        // requests too.
        server.requests.clear();
        run(c.call, ScriptedAnswer::json(200, "{}"));
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(last().method, "GET");
        EXPECT_EQ(last().target, "/api/v1" + c.target);
        EXPECT_EQ(last().applicationHeaders(), standardHeaders());
    }
}

TEST_F(QuickAddCustomerServiceTest, WritesSendTheirBodiesInOrder) {
    auto store = [](const QuickAddCustomerService::StoreArgs& args) {
        return [args](QuickAddCustomerService& s) { return s.store(args); };
    };
    const QString answer = QString::fromUtf8(R"({"account_guide": %1})").arg(QString::fromUtf8(kAccount));
    ResultMap map = run(store({.code = "C1", .levelNum = 4, .nameA = "علي", .parentId = 12}),
                        ScriptedAnswer::json(200, answer.toUtf8()));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().target, "/api/v1/default/quick-add-customer");
    EXPECT_EQ(last().applicationHeaders(), standardHeaders("last"));
    // Compared as text, so key order is part of the expectation. Fields not set above, such as
    // name_e and tax_number, are omitted rather than sent empty.
    EXPECT_EQ(last().body, R"({"name_a":"علي","code":"C1","parent_id":12,"level_num":4})");
    ASSERT_TRUE(result::ok(map));
    const auto account = result::entry<AccountGuide>(map, "accountGuide");
    EXPECT_EQ(account.id, "41");
    EXPECT_EQ(account.details, R"({"phone":"050"})");

    // The optional fields follow level_num in a fixed order, and json_arr keeps mobile before
    // city, so keys are not sorted.
    run(store({.code = "S1", .isSupplier = true, .jsonArr = Json::parse(R"({"mobile":"055","city":"جدة"})"),
               .levelNum = 4, .nameA = "مورد", .nameE = "Supplier", .parentId = 9, .taxNumber = "300"}),
        ScriptedAnswer::json(200, answer.toUtf8()));
    EXPECT_EQ(last().target, "/api/v1/default/quick-add-supplier");
    EXPECT_EQ(last().body, R"({"name_a":"مورد","code":"S1","parent_id":9,"level_num":4,"name_e":"Supplier",)"
                           R"("tax_number":"300","json_arr":{"mobile":"055","city":"جدة"}})");

    // The slash in the id is escaped, or it would add a path segment. The empty object and empty
    // text are dropped from the body.
    map = run([](auto& s) { return s.update("41/x", Json::object(), "علي", "", "3"); },
              ScriptedAnswer::json(200, answer.toUtf8()));
    EXPECT_EQ(last().method, "PATCH");
    EXPECT_EQ(last().target, "/api/v1/default/customers/41%2Fx");
    EXPECT_EQ(last().applicationHeaders(), standardHeaders("last"));
    EXPECT_EQ(last().body, R"({"name_a":"علي","tax_number":"3"})");
    EXPECT_EQ(result::entry<AccountGuide>(map, "accountGuide").totalCode, "1-2-41");

    // destroy goes by the HTTP status: a 200 whose body is not JSON still gives status true and no
    // other key.
    map = run([](auto& s) { return s.destroy("41"); }, ScriptedAnswer::json(200, "not json"));
    EXPECT_EQ(last().method, "DELETE");
    EXPECT_EQ(last().target, "/api/v1/default/customers/41");
    EXPECT_EQ(last().applicationHeaders(), standardHeaders());
    EXPECT_EQ(map, (ResultMap{{"status", true}}));
}

TEST_F(QuickAddCustomerServiceTest, DecodedResults) {
    ResultMap map = run([](auto& s) { return s.index(false, "first"); },
                        ScriptedAnswer::json(200, QString::fromUtf8(R"({"account_guide": %1, "customer_id": 41,
                            "current_position": 3})").arg(QString::fromUtf8(kAccount)).toUtf8()));
    EXPECT_EQ(result::entry<AccountGuide>(map, "accountGuide").nameA, "علي");
    EXPECT_EQ(map.value("customerId"), "41");
    EXPECT_EQ(map.value("total_count"), 0);
    EXPECT_EQ(map.value("current_position"), 3);

    // A null account still counts as success, so callers have to check isValid() before using the
    // entry.
    map = run([](auto& s) { return s.index(false, "last"); }, ScriptedAnswer::json(200, R"({"account_guide": null})"));
    EXPECT_TRUE(result::ok(map));
    EXPECT_FALSE(map.value("accountGuide").isValid());
    EXPECT_FALSE(map.value("customerId").isValid());

    map = run([](auto& s) { return s.search(false, "a"); },
              ScriptedAnswer::json(200, QString::fromUtf8(R"({"results": [%1, {"id": 2}]})").arg(kAccount).toUtf8()));
    const auto results = result::entry<AccountGuideList>(map, "results");
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].id, "2");
    map = run([](auto& s) { return s.search(false, "a"); }, ScriptedAnswer::json(200, "{}"));
    EXPECT_TRUE(result::entry<AccountGuideList>(map, "results").isEmpty());

    map = run([](auto& s) { return s.init(1, false); },
              ScriptedAnswer::json(200, R"({"code": "C-7", "status": "success", "parent_id": 12, "level_num": 4})"));
    EXPECT_EQ(map, (ResultMap{{"status", "success"}, {"code", "C-7"}, {"parent_id", qint64(12)}, {"level_num", qint64(4)}}));
    // QVariant compares integers of different widths as equal, so the map comparison above would
    // also accept an int; the stored type needs its own check.
    EXPECT_EQ(map.value("parent_id").typeId(), QMetaType::LongLong) << map.value("parent_id").typeName();
    // Without a status in the answer, init fills in true.
    map = run([](auto& s) { return s.init(1, false); }, ScriptedAnswer::json(200, R"({"code": 5})"));
    EXPECT_EQ(map.value("status"), true);
}

TEST_F(QuickAddCustomerServiceTest, FailureTexts) {
    const QString kError = failure::kAccountError;
    struct Case {
        const char* name;
        std::function<QFuture<ResultMap>(QuickAddCustomerService&)> call;
        ScriptedAnswer answer;
        QString msg;
    };
    auto index = [](auto& s) { return s.index(true, "first"); };
    auto search = [](auto& s) { return s.search(true, "x"); };
    auto destroy = [](auto& s) { return s.destroy("4"); };
    auto update = [](auto& s) { return s.update("4", Json::object(), "a", "", ""); };
    auto store = [](auto& s) { return s.store({.code = "1", .nameA = "a"}); };
    auto init = [](auto& s) { return s.init(1, true); };
    // For an error status, index, search and destroy give kError whatever the body says. The
    // update, store and init rows read the body: a text message is passed on, an object without
    // one gives kError, and an HTML page or a list as message gives kSomethingWentWrong. A 200
    // with the wrong shape, such as results being an object, gives kSomethingWentWrong as well.
    const std::vector<Case> cases{
        {"destroy ignores the server's message", destroy, ScriptedAnswer::json(404, R"({"message": "غير موجود"})"), kError},
        {"index ignores the body", index, ScriptedAnswer{500, "text/html", "<html/>", {}}, kError},
        {"search ignores the body", search, ScriptedAnswer::json(422, R"({"message": "x"})"), kError},
        {"update shows the server's message", update, ScriptedAnswer::json(422, R"({"message": "الاسم مطلوب"})"), "الاسم مطلوب"},
        {"update without a message", update, ScriptedAnswer::json(422, R"({"errors": {}})"), kError},
        {"update with an HTML page", update, ScriptedAnswer{500, "text/html", "<html/>", {}}, failure::kSomethingWentWrong},
        {"store with a list message", store, ScriptedAnswer::json(422, R"({"message": ["x"]})"), failure::kSomethingWentWrong},
        {"init shows the server's message", init, ScriptedAnswer::json(403, R"({"message": "ممنوع"})"), "ممنوع"},
        {"store accepted without the account", store, ScriptedAnswer::json(200, R"({"ok": true})"), failure::kSomethingWentWrong},
        {"init answered with a list", init, ScriptedAnswer::json(200, "[]"), failure::kSomethingWentWrong},
        {"search with results not a list", search, ScriptedAnswer::json(200, R"({"results": {}})"), failure::kSomethingWentWrong},
        {"index with a text account", index, ScriptedAnswer::json(200, R"({"account_guide": "a"})"), failure::kSomethingWentWrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.call, c.answer), result::failed(c.msg));
    }
}

TEST_F(QuickAddCustomerServiceTest, UnreachableServerGivesTheFixedText) {
    // Read before close(), because the tenant below needs the number of a port where nothing
    // listens any more.
    const quint16 port = server.serverPort();
    server.close();
    di::sl().get<TenantCubit>().setCurrentTenant(
        Tenant{QStringLiteral("1"), QStringLiteral("Demo"), QStringLiteral("127.0.0.1:%1").arg(port)});
    di::sl().get<TenantCubit>().initializeOrUpdateCurrentTenant();
    // No answer is queued, hence awaitFuture instead of run; a write and a read must fail alike.
    EXPECT_EQ(awaitFuture(service.destroy("1")), result::failed());
    EXPECT_EQ(awaitFuture(service.index(false, "first")), result::failed());
}

// The statement and balance-inquiry services, repositories and state holders against the loopback
// HTTPS server: what goes out, what comes back, and how failures end.
#include <gtest/gtest.h>

#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_selection_cubit.h"
#include "invoice_services/service_fixture.h"

namespace {

// Checks the account statement at two depths, with each test scripting the server's answer before
// or while a request is out. The services are called directly and the recorded request target is
// compared byte for byte, so the order of keys, the encoding and the empty values all count.
// KashfHesabCubit is then driven through the repository and the service, and its states are read
// from a recorded list or from state(). The last test needs no answers: it checks how the chosen
// filters are copied and replaced. Targets are written as this prefix plus the endpoint and its
// query.
const QByteArray kBase = "/api/v1/default/";

// Holds one service and one repository for the tests to share, while each test builds its own
// cubits, so states do not carry over from one holder to the next.
class StatementDataTest : public ServiceFixture {
protected:
    std::shared_ptr<KashfHesabService> service = std::make_shared<KashfHesabService>();
    // Built from the service above, so it must stay declared after it: members are initialised in
    // the order of declaration.
    KashfHesabRepo repo{service};

    // The states a holder emits from now on.
    template <class Holder>
    std::shared_ptr<QList<typename Holder::StatePtr>> record(Holder& holder) {
        // The list is shared between the caller and the listener, which captures the pointer by
        // value. The listener may therefore still append after the caller's own pointer is gone.
        auto seen = std::make_shared<QList<typename Holder::StatePtr>>();
        // The state the holder already has is not put in the list. After one call the list holds
        // the loading state at 0 and the outcome at 1, and the tests count on those positions.
        holder.listen(&holder, [seen](const typename Holder::StatePtr& s) { seen->append(s); });
        return seen;
    }
};

}  // namespace

// Compares whole targets, so a key that moves, disappears or changes its encoding fails the case.
// A choice that is not given still sends its key with an empty value, a branch of -1 goes out as
// it is, and Arabic digits in dates leave as Latin ones: ٢٠٢٤/٠١/٠١ becomes 2024%2F01%2F01.
TEST_F(StatementDataTest, EachStatementRequestSendsItsKeysInOrderEncoded) {
    struct Case {
        const char* name;
        std::function<QFuture<ResultMap>()> call;
        QByteArray target;
    };
    // One group of report conditions for slot 0, with its brackets already percent-encoded as %5B
    // and %5D.
    const QByteArray conditions =
        "&report_conditions%5B0%5D%5Bname_condition%5D=&report_conditions%5B0%5D%5Bnot%5D=0"
        "&report_conditions%5B0%5D%5Boperator%5D=&report_conditions%5B0%5D%5Blogic_condition%5D="
        "&report_conditions%5B0%5D%5Bresult%5D=0";
    // Repeats the group for slots 0 to 4. The replacement looks for the zero between encoded
    // brackets, so the plain zeros that are values, as in the one after the "not" key, stay. It
    // works on a copy because replace() changes the array in place.
    QByteArray allConditions;
    for (char slot = '0'; slot <= '4'; ++slot) allConditions += QByteArray(conditions).replace("%5B0%5D", QByteArray("%5B") + slot + "%5D");
    // The second report case guards the query's structure: "11&x=1#" must arrive as 11%26x%3D1%23,
    // or it would add a key and cut off the rest. In "12 +" the space becomes + and the plus
    // becomes %2B, so the two remain distinct. The dates "a" and "b" in a print case show that the
    // service passes on text that is not a date.
    const std::vector<Case> cases{
        {"init", [&] { return service->initKashfHesab(); }, kBase + "kashf-hesab-init-data"},
        {"report, nothing chosen, Arabic digits",
         [&] { return service->getKashfHesabReport(std::nullopt, std::nullopt, 2, std::nullopt, "٢٠٢٤/٠١/٠١", "2024/01/31", 0); },
         kBase + "kashf-hesab-report?account_from=&account_to=&date_from=2024%2F01%2F01&date_to=2024%2F01%2F31&branch=2"
                 "&currency_id=&cost_center_id_1=&filter=&kashf_hesab_without_ifttahy=0&general_report_sort="
                 "&general_report_sort_direction=ASC"},
        {"report, a code that would change the query",
         [&] { return service->getKashfHesabReport(QStringLiteral("11&x=1#"), QStringLiteral("12 +"), -1, 3, "", "", 1); },
         kBase + "kashf-hesab-report?account_from=11%26x%3D1%23&account_to=12+%2B&date_from=&date_to=&branch=-1"
                 "&currency_id=3&cost_center_id_1=&filter=&kashf_hesab_without_ifttahy=1&general_report_sort="
                 "&general_report_sort_direction=ASC"},
        {"print",
         [&] { return service->printReport(QStringLiteral("1101"), std::nullopt, 1, QStringLiteral("2"), "٢٠٢٤/٠١/٠١", "2024/02/01", 1); },
         kBase + "print-currencies-values-report-signed-url/16?report_id=306&account_from=1101&date_from=2024%2F01%2F01"
                 "&kashf_hesab_without_ifttahy=1&date_to=2024%2F02%2F01&account_to=&branch=1&currency_id=2"
                 "&group_by_value=null&sort=&sort_direction=ASC&accounts_filter=last_level&cost_center_id_1=&separated=0"},
        {"print without currency",
         [&] { return service->printReport(std::nullopt, std::nullopt, 1, std::nullopt, "a", "b", 0); },
         kBase + "print-currencies-values-report-signed-url/16?report_id=306&account_from=&date_from=a"
                 "&kashf_hesab_without_ifttahy=0&date_to=b&account_to=&branch=1&currency_id="
                 "&group_by_value=null&sort=&sort_direction=ASC&accounts_filter=last_level&cost_center_id_1=&separated=0"},
        {"share",
         [&] { return service->getKashfHesabShareUrl(QStringLiteral("1101"), QStringLiteral("1102"), 3, std::nullopt, "٢٠٢٤/٠١/٠١", "2024/01/31", 0); },
         kBase + "get-kashf-hesab-share-url?report_id=306&report_type=16&account_from=1101&account_to=1102"
                 "&date_from=2024%2F01%2F01&date_to=2024%2F01%2F31&branch=3&currency_id=&kashf_hesab_without_ifttahy=0"
                 "&sort=&sort_direction=ASC&accounts_filter=last_level&cost_center_id_1=&separated=0" + allConditions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so the earlier requests are dropped to leave just this
        // case's own for onlyRequest().
        server.requests.clear();
        // An empty object is enough here, since the service hands back the map without looking for
        // its keys. The cubit is stricter: the same body for a print link ends in its error state.
        server.enqueue(ScriptedAnswer::json(200, "{}"));
        const ResultMap map = awaitFuture(c.call());
        EXPECT_TRUE(result::ok(map));
        const RecordedRequest& request = onlyRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.applicationHeaders(), standardHeaders());
        // A GET carries no body, so it must not announce a content type.
        EXPECT_TRUE(request.header("Content-Type").isEmpty());
    }
}

// An empty currency type still sends "currency_type=" rather than dropping the key. The second
// call checks that an ampersand in the account id is escaped and that -1 passes through for both
// the branch and the currency type.
TEST_F(StatementDataTest, BalanceInquirySendsItsFourKeysEvenWhenEmpty) {
    BalanceInquiryService balance;
    server.enqueue(ScriptedAnswer::json(200, "{}"));
    awaitFuture(balance.getBalanceInquiry("17", 2, "1", ""));
    EXPECT_EQ(onlyRequest().target, kBase + "account-balance-inquiry?account_id=17&branch_id=2&currency_id=1&currency_type=");
    EXPECT_EQ(onlyRequest().applicationHeaders(), standardHeaders());
    // Without this the second onlyRequest() would find two requests.
    server.requests.clear();
    server.enqueue(ScriptedAnswer::json(200, "{}"));
    awaitFuture(balance.getBalanceInquiry("a&b", -1, "2", "-1"));
    EXPECT_EQ(onlyRequest().target, kBase + "account-balance-inquiry?account_id=a%26b&branch_id=-1&currency_id=2&currency_type=-1");
}

// One cubit serves the whole test, so the positions in the list run on: 0 and 1 for init, 2 and 3
// for the first report, 4 and 5 for the empty one, and then two more for each link case.
TEST_F(StatementDataTest, TheHolderTurnsAnswersIntoItsStates) {
    KashfHesabCubit cubit(repo);
    auto seen = record(cubit);
    auto report = [&] { cubit.getKashfHesabReport(std::nullopt, std::nullopt, 1, std::nullopt, "", "", 0); };

    // The ids come as numbers and are kept as text, so 1 is read as "1". The unknown key "other"
    // must not make the reading fail.
    server.enqueue(ScriptedAnswer::json(200, R"({"branches":[{"id":1,"name_a":"ف"}],"currencies":[{"id":2,"name_a":"ر"}],
        "account_guides":[{"id":5,"total_code":"1101","name_a_original":"صندوق"}],"other":1})"));
    cubit.initKashfHesab();
    ASSERT_TRUE(waitUntil([&] { return seen->size() == 2; }));
    EXPECT_TRUE(stateIs<InitKashfHesabLoading>(seen->at(0)));
    auto init = stateAs<InitKashfHesabSuccess>(seen->at(1));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->data->branches.at(0).id, "1");
    EXPECT_EQ(init->data->currencies.at(0).nameA, QStringLiteral("ر"));
    EXPECT_EQ(init->data->accountGuides.at(0).totalCode, "1101");

    // A line keeps the text forms of its values; missing ones are empty.
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[{"debit":12.5,"credit":"0","debit_minus_credit":3.0,
        "state":"بيع","kayed_num":44,"kayed_date":"2024/01/02","kayed_type":null,"corresponding_account_name":"مبيعات"}]})"));
    report();
    ASSERT_TRUE(waitUntil([&] { return seen->size() == 4; }));
    EXPECT_TRUE(stateIs<KashfHesabReportLoading>(seen->at(2)));
    auto lines = stateAs<KashfHesabReportSuccess>(seen->at(3));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->data->kashfHesabs.size(), 1);
    const KashfHesab& line = lines->data->kashfHesabs.at(0);
    EXPECT_EQ(line.debit, "12.5");
    // The decimal survives: 3.0 must not be shortened to "3" on its way through the JSON reader.
    EXPECT_EQ(line.debitMinusCredit, "3.0");
    EXPECT_EQ(line.kayedNum, "44");
    // A null and an absent key end alike: kayed_type is null and ref_num is not in the answer, and
    // both read as empty text.
    EXPECT_EQ(line.kayedType, "");
    EXPECT_EQ(line.refNum, "");
    EXPECT_EQ(line.correspondingAccountName, QStringLiteral("مبيعات"));

    // An empty list is a successful report without lines. A missing list is a failure, as the next
    // test checks.
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[]})"));
    report();
    ASSERT_TRUE(waitUntil([&] { return seen->size() == 6; }));
    ASSERT_TRUE(stateIs<KashfHesabReportSuccess>(seen->at(5)));
    EXPECT_TRUE(stateAs<KashfHesabReportSuccess>(seen->at(5))->data->kashfHesabs.isEmpty());

    // Links: a text is kept, a missing code or expiry is empty, anything else is a failure.
    struct LinkCase {
        const char* name;
        bool share;
        QByteArray body;
        QString url;    // success with this link, or
        QString error;  // this error
    };
    // All these answers have status 200, so the failures come from reading the body. A missing
    // code is accepted, but a code of the wrong type fails the share even though its url is good.
    const std::vector<LinkCase> links{
        {"share, url only", true, R"({"url":"u"})", "u", ""},
        {"share, url not a text", true, R"({"url":5})", "", "SomeThing Went Wrong"},
        {"share, code not a text", true, R"({"url":"u","code":[1]})", "", "SomeThing Went Wrong"},
        {"print", false, R"({"url":"https://p/1"})", "https://p/1", ""},
        {"print without url", false, "{}", "", "SomeThing Went Wrong"},
        {"print, url null", false, R"({"url":null})", "", "SomeThing Went Wrong"},
        {"print, not JSON", false, "<html>", "", "SomeThing Went Wrong"},
    };
    for (const LinkCase& c : links) {
        SCOPED_TRACE(c.name);
        // Taken before the call, so that the loading state is found at this index and the outcome
        // right after it, whatever the earlier cases added.
        const auto before = seen->size();
        server.enqueue(ScriptedAnswer::json(200, c.body));
        if (c.share) cubit.getKashfHesabShareUrl(std::nullopt, std::nullopt, 1, std::nullopt, "a", "b", 0);
        else cubit.printReport(std::nullopt, std::nullopt, 1, std::nullopt, "a", "b", 0);
        ASSERT_TRUE(waitUntil([&] { return seen->size() == before + 2; }));
        // A reference into the list, valid while nothing is appended. Both states of this call
        // have arrived by now and no other call is under way.
        const auto& last = seen->last();
        if (c.share) {
            EXPECT_TRUE(stateIs<ShareKashfHesabLoading>(seen->at(before)));
            if (c.error.isEmpty()) {
                auto ok = stateAs<ShareKashfHesabSuccess>(last);
                ASSERT_NE(ok, nullptr);
                EXPECT_EQ(ok->url, c.url);
                EXPECT_EQ(ok->code, "");
                EXPECT_EQ(ok->expiresAt, "");
            } else {
                ASSERT_NE(stateAs<ShareKashfHesabError>(last), nullptr);
                EXPECT_EQ(stateAs<ShareKashfHesabError>(last)->msg, c.error);
            }
        } else {
            EXPECT_TRUE(stateIs<kashf_hesab::PrintReportLoading>(seen->at(before)));
            if (c.error.isEmpty()) {
                ASSERT_NE(stateAs<kashf_hesab::PrintReportSuccess>(last), nullptr);
                EXPECT_EQ(stateAs<kashf_hesab::PrintReportSuccess>(last)->url, c.url);
            } else {
                ASSERT_NE(stateAs<kashf_hesab::PrintReportError>(last), nullptr);
                EXPECT_EQ(stateAs<kashf_hesab::PrintReportError>(last)->msg, c.error);
            }
        }
    }
}

// A message in a refused answer is shown as the server wrote it. An HTML error page, a lost
// connection and a body of the wrong shape have none to show and share one fixed text.
TEST_F(StatementDataTest, FailuresEndInTheErrorStateWithTheServersMessageOrTheFixedText) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        QString message;
    };
    const std::vector<Case> cases{
        {"refused with a message", ScriptedAnswer::json(422, R"({"message":"الفترة غير صحيحة"})"), QStringLiteral("الفترة غير صحيحة")},
        {"server error page", {500, "text/html", "<html><body>Oops</body></html>", {}}, "SomeThing Went Wrong"},
        {"connection reset every time", ScriptedAnswer::reset(), "SomeThing Went Wrong"},
        {"no list", ScriptedAnswer::json(200, R"({"lines":[]})"), "SomeThing Went Wrong"},
        {"an element not an object", ScriptedAnswer::json(200, R"({"kashf":[1]})"), "SomeThing Went Wrong"},
        {"list not a list", ScriptedAnswer::json(200, R"({"kashf":{}})"), "SomeThing Went Wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cubit for each case, so the error state awaited below cannot be one left by the
        // case before.
        KashfHesabCubit cubit(repo);
        // A read met by a reset is tried again on a new connection: every try is reset.
        if (c.answer.delivery == ScriptedAnswer::Delivery::Reset) server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::reset(); });
        else server.enqueue(c.answer);
        cubit.getKashfHesabReport(std::nullopt, std::nullopt, 1, std::nullopt, "", "", 0);
        ASSERT_TRUE(waitUntil([&] { return stateIs<KashfHesabReportError>(cubit.state()); }));
        EXPECT_EQ(stateAs<KashfHesabReportError>(cubit.state())->msg, c.message);
        // The reset handler would outlive its case; clearing it lets the next case be answered
        // from the queue again.
        server.setHandler({});
    }
    // Init: a missing list, or a branch that fails its own reading.
    for (const QByteArray body : {QByteArray(R"({"branches":[],"currencies":[]})"),
                                  QByteArray(R"({"branches":[{"allowed_payment_methods":5}],"currencies":[],"account_guides":[]})")}) {
        // The first body lacks account_guides. The second has all three lists, but one branch
        // carries a number in allowed_payment_methods, and that single bad element fails the whole
        // init.
        KashfHesabCubit cubit(repo);
        server.enqueue(ScriptedAnswer::json(200, body));
        cubit.initKashfHesab();
        ASSERT_TRUE(waitUntil([&] { return stateIs<InitKashfHesabError>(cubit.state()); }));
        EXPECT_EQ(stateAs<InitKashfHesabError>(cubit.state())->msg, "SomeThing Went Wrong");
    }
}

// Holding the answers keeps both queries open at once, which a quick loopback server would
// otherwise seldom allow. The handler chooses the lines by date_from, so the state text tells
// which query an outcome belongs to.
TEST_F(StatementDataTest, OnlyTheLastQueryShowsAndNothingFollowsClose) {
    server.holdAnswers(true);
    server.setHandler([](const RecordedRequest& request) {
        return ScriptedAnswer::json(200, request.target.contains("date_from=first") ? R"({"kashf":[{"state":"first"}]})"
                                                                                      : R"({"kashf":[{"state":"second"}]})");
    });
    KashfHesabCubit cubit(repo);
    auto seen = record(cubit);
    cubit.getKashfHesabReport(std::nullopt, std::nullopt, 1, std::nullopt, "first", "", 0);
    cubit.getKashfHesabReport(std::nullopt, std::nullopt, 1, std::nullopt, "second", "", 0);
    // Both requests must have reached the server before the answers are released, otherwise the
    // first might never compete with the second.
    ASSERT_TRUE(server.waitForRequests(2));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return stateIs<KashfHesabReportSuccess>(cubit.state()); }));
    // Leaves time for a late answer to the first query to show up as a fourth state. Checking at
    // once could pass before it arrived.
    QTest::qWait(100);
    ASSERT_EQ(seen->size(), 3) << "two loading states and one outcome";
    EXPECT_EQ(stateAs<KashfHesabReportSuccess>(cubit.state())->data->kashfHesabs.at(0).state, "second");

    // An answer after close changes nothing.
    server.holdAnswers(true);
    cubit.getKashfHesabReport(std::nullopt, std::nullopt, 1, std::nullopt, "first", "", 0);
    // The count includes the two earlier requests, so 3 means that the new one is waiting at the
    // server when the cubit is closed.
    ASSERT_TRUE(server.waitForRequests(3));
    cubit.close();
    // Read after close(), so the loading state of the third query is already counted and just what
    // follows the closing can change the size.
    const auto closedAt = seen->size();
    server.holdAnswers(false);
    QTest::qWait(200);
    EXPECT_EQ(seen->size(), closedAt);
}

// For an optional field, leaving it out of copyWith() and passing nullopt mean different things:
// the first keeps the value, the second clears it.
TEST_F(StatementDataTest, TheSelectionReplacesOneFieldAndTellsNotGivenFromNone) {
    KashfHesabSelectionState full;
    // Every field gets a value here, so a copy that loses one differs from the original.
    full.accountFrom = "1101";
    full.accountTo = "1199";
    full.branch = 2;
    full.currencyId = 3;
    full.withoutIfttahy = 1;
    EXPECT_EQ(full.copyWith(), full);
    // Names the branch alone: it goes from 2 to none, while the account and the currency keep
    // their values.
    const auto cleared = full.copyWith({.branch = std::nullopt});
    EXPECT_EQ(cleared.branch, std::nullopt);
    EXPECT_EQ(cleared.accountFrom, "1101");
    EXPECT_EQ(cleared.currencyId, 3);
    // Designated initialisers have to follow the order in which the fields are declared, so
    // accountTo stands before withoutIfttahy.
    EXPECT_EQ(full.copyWith({.accountTo = QStringLiteral("1200"), .withoutIfttahy = 0}).accountTo, "1200");

    KashfHesabSelectionCubit selection;
    EXPECT_EQ(*selection.state(), KashfHesabSelectionState{});
    selection.updateAccountFrom(QStringLiteral("1101"));
    selection.updateBranch(4);
    selection.updateCurrencyId(std::nullopt);
    selection.updateWithoutIfttahy(1);
    EXPECT_EQ(selection.state()->accountFrom, "1101");
    EXPECT_EQ(selection.state()->branch, 4);
    EXPECT_EQ(selection.state()->withoutIfttahy, 1);
    // Clearing the account after the other updates must leave the branch at 4, since each update
    // starts from the current state and not from an empty one.
    selection.updateAccountFrom(std::nullopt);
    EXPECT_EQ(selection.state()->accountFrom, std::nullopt);
    EXPECT_EQ(selection.state()->branch, 4);
}

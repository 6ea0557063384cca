// The report service and repository against the loopback HTTPS server: exact URLs and bodies, and
// the decoding of every answer; then the state holders' sequences over the same server.
#include <QTest>
#include <gtest/gtest.h>

#include <QStackedWidget>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "data/repos/report_repo.h"
#include "data/services/session_access.h"
#include "data/models/account_guide.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "platform/server_access.h"
#include "presentation/screens/report/report_screen.h"
#include "routes.h"
#include "widgets/feedback/toast.h"
#include "support/await.h"
#include "support/test_https_server.h"
#include "support/table_in_card.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/theme/theme.h"

namespace {

class ReportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server's certificate is signed by a test authority, which must be trusted before the
        // first HTTPS request or the connection would be refused.
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        // Preferences, locale and the service locator are shared by the whole process, so each
        // test resets them rather than inherit what the last one left.
        Preferences::instance().clear();
        Localization::instance().setLocale(QStringLiteral("en"));
        di::sl().reset();
        di::setup();
        auto& tenant = di::sl().get<TenantCubit>();
        // The tenant's host decides where requests go, so the server has to be started before its
        // host is read here.
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();
        // The server records targets without scheme and host, so just the path of the base address
        // is kept, to be put before each expected target.
        base = QUrl(session::baseApiUrl()).path().toUtf8();
    }
    void TearDown() override { di::sl().reset(); }

    static ReportQuery salesQuery() {
        ReportQuery q;
        q.accountsFilter = QStringLiteral("last_level");
        q.branchId = 3;
        // The start date is in Arabic-Indic digits on purpose, while the expected addresses have
        // 2024%2F01%2F01; a query must turn the digits into Latin ones.
        q.dateFrom = QStringLiteral("٢٠٢٤/٠١/٠١");
        q.dateTo = QStringLiteral("2024/01/31");
        // A report without conditions still gives five empty slots, and those are sent too.
        q.reportConditions = ReportType{}.reportConditions();
        q.reportId = 12;
        q.reportType = 4;
        return q;
    }

    TestHttpsServer server;
    ReportRepo repo;
    QByteArray base;
};

// The expected query part for five empty slots. Empty texts go as a bare key without "=", the two
// numbers as "=0", and %5B and %5D are the brackets. It starts with "&", so it can follow another
// key directly.
QByteArray emptySlots() {
    QByteArray out;
    for (int i = 0; i < 5; ++i) {
        const QByteArray p = "&report_conditions%5B" + QByteArray::number(i) + "%5D";
        out += p + "%5Bname_condition%5D" + p + "%5Bnot%5D=0" + p + "%5Boperator%5D" + p + "%5Bvalue%5D" + p +
               "%5Blogic_condition%5D" + p + "%5Bresult%5D=0";
    }
    return out;
}

}  // namespace

TEST_F(ReportServiceTest, TheQuerySendsEveryKeyInOrder) {
    // Answers are queued before the call and handed out in order, so each request needs its own.
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf": [], "totals": {}})"));
    awaitFuture(repo.getReportContent(salesQuery()));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "GET");
    // The whole target is compared, so the order of keys counts as well as their values. Fields
    // left unset go as bare keys, such as account_from, or as 0 for the flags, and page_id_arr
    // carries the text [].
    EXPECT_EQ(server.requests[0].target,
              base + "/default/display-report?page_index=0&page_id_arr=%5B%5D&account_from&account_to"
                     "&date_from=2024%2F01%2F01&date_to=2024%2F01%2F31&currency_id&kashf_hesab_without_ifttahy=0"
                     "&without_ifttahy=0&report_id=12&report_type=4&item_id" +
                  emptySlots() +
                  "&branch=3&group_by_value&rows_count=30&item_code_search_start&item_code_search_end&item_kind"
                  "&sort&sort_direction&accounts_filter=last_level&cost_center_id_1");
}

TEST_F(ReportServiceTest, SlotValuesListsAndFormEncoding) {
    ReportQuery q = salesQuery();
    // A list repeats its key with an extra [] for each element, here 5 and then 7, and the plain
    // value key must then be gone.
    q.reportConditions[0]["value"] = Json::array({"5", "7"});
    // Form encoding: the space becomes "+", while the parentheses and the star stay as they are.
    q.reportConditions[1]["value"] = "a (b)*";
    // An empty list sends no value key at all, so operator is followed directly by
    // logic_condition. An empty text would have left a bare key between them.
    q.reportConditions[2]["value"] = Json::array();
    // A null flag goes as 0, not as a bare key.
    q.reportConditions[3]["not"] = nullptr;
    q.accountFrom = QStringLiteral("1201 001");
    q.currencyId = QStringLiteral("1");
    q.kashfHesabWithoutIfttahy = 1;
    // Builds the address without sending it, so the host here is made up and no answer is queued.
    const QString url = ReportService::contentUrl(QStringLiteral("https://h/api"), q);
    EXPECT_TRUE(url.contains("report_conditions%5B0%5D%5Bvalue%5D%5B%5D=5&report_conditions%5B0%5D%5Bvalue%5D%5B%5D=7&"));
    EXPECT_FALSE(url.contains("report_conditions%5B0%5D%5Bvalue%5D&"));
    EXPECT_TRUE(url.contains("report_conditions%5B1%5D%5Bvalue%5D=a+(b)*&"));
    EXPECT_TRUE(url.contains("%5B2%5D%5Boperator%5D&report_conditions%5B2%5D%5Blogic_condition%5D"));
    EXPECT_TRUE(url.contains("report_conditions%5B3%5D%5Bnot%5D=0&"));
    EXPECT_TRUE(url.contains("account_from=1201+001&account_to&"));
    EXPECT_TRUE(url.contains("currency_id=1&kashf_hesab_without_ifttahy=1&"));
}

TEST_F(ReportServiceTest, ThePrintLinkCarriesTheKindInItsPathAndTheSlotsAsOneText) {
    server.enqueue(ScriptedAnswer::json(200, R"({"url": "https://print/x"})"));
    ReportQuery q = salesQuery();
    q.sort = QStringLiteral("bond_num");
    const ResultMap map = awaitFuture(repo.printReport(q));
    EXPECT_EQ(map.value("url").toString(), "https://print/x");
    const QByteArray target = server.requests[0].target;
    // The 4 in the path is the report type. The slots go as one JSON text, whose start decodes to
    // [{"name_condition":"","not":0, and not as the bracketed keys of the view query. The order of
    // the keys differs from that query too.
    ASSERT_TRUE(target.startsWith(base + "/default/print-currencies-values-report-signed-url/4?report_id=12&account_from"
                                         "&date_from=2024%2F01%2F01&kashf_hesab_without_ifttahy=0&date_to=2024%2F01%2F31"
                                         "&report_conditions=%5B%7B%22name_condition%22%3A%22%22%2C%22not%22%3A0"))
        << target.constData();
    // Only the start and the end are compared; the middle is the rest of the slots' text. The sort
    // set above shows up here, and separated=0 closes the query.
    EXPECT_TRUE(target.endsWith("&account_to&branch=3&currency_id&group_by_value&sort=bond_num&sort_direction"
                                "&accounts_filter=last_level&cost_center_id_1&separated=0"));
}

TEST_F(ReportServiceTest, TheCatalogueAndItsFailures) {
    server.enqueue(ScriptedAnswer::json(200, R"({"reports": [{"id": 1, "name": "A", "type": 4}, {"id": 2, "name": "B"}]})"));
    ResultMap map = awaitFuture(repo.initReport(7));
    // The argument of initReport goes into the address as the type.
    EXPECT_EQ(server.requests[0].target, base + "/default/show_reports?type=7");
    ASSERT_TRUE(result::ok(map));
    const auto types = result::entry<ReportTypeList>(map, "report_types");
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1]->name, "B");

    // These come with status 200 but cannot be read: a column list that is not packed text, no
    // reports key, no JSON, and an element that is not an object. One bad report fails the whole
    // catalogue, and the user gets the fixed text.
    for (const char* body : {R"({"reports": [{"id": 1, "chosen_columns": ["a"]}]})", R"({"x": 1})", "not json",
                             R"({"reports": [3]})"}) {
        server.enqueue(ScriptedAnswer::json(200, body));
        map = awaitFuture(repo.initReport());
        EXPECT_FALSE(result::ok(map)) << body;
        EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong) << body;
    }
    // A refusal with a message shows the server's own words; the 500 below has a body that is not
    // JSON, so the fixed text takes its place.
    server.enqueue(ScriptedAnswer::json(422, R"({"message": "مرفوض"})"));
    map = awaitFuture(repo.initReport());
    EXPECT_EQ(result::msg(map), QStringLiteral("مرفوض"));
    server.enqueue(ScriptedAnswer::json(500, "<html>"));
    EXPECT_EQ(result::msg(awaitFuture(repo.initReport())), failure::kSomethingWentWrong);
}

TEST_F(ReportServiceTest, ContentAnswersNeedRowsAndTotals) {
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf": [{"row_num": 1, "x": 2.50}], "totals": {"x": 5}})"));
    ResultMap map = awaitFuture(repo.getReportContent(salesQuery()));
    ASSERT_TRUE(result::ok(map));
    const auto rows = result::entry<QList<ReportHesab>>(map, "reportHesabs");
    ASSERT_EQ(rows.size(), 1);
    // The number 2.50 arrives as "2.5", the same text form as when a row is decoded directly.
    EXPECT_EQ(getReportFieldValue(rows[0], "x"), "2.5");
    EXPECT_EQ(getReportFieldValue(result::entry<ReportHesab>(map, "totals"), "x"), "5");
    // Totals missing or null, a row that is a number, and no row list each fail the answer, though
    // the status is 200.
    for (const char* body : {R"({"kashf": []})", R"({"kashf": [], "totals": null})", R"({"kashf": [1], "totals": {}})",
                             R"({"totals": {}})"}) {
        server.enqueue(ScriptedAnswer::json(200, body));
        EXPECT_EQ(result::msg(awaitFuture(repo.getReportContent(salesQuery()))), failure::kSomethingWentWrong) << body;
    }
}

TEST_F(ReportServiceTest, TheColumnSaveBodyAndItsAnswers) {
    ReportColumnsSave save;
    save.chosenColumns = {"الحساب"};
    save.chosenColumnsValues = {"account_name"};
    save.availableColumns = {"B"};
    save.availableColumnsValues = {"b"};
    // The conditions are keyed "1" and must go out in that shape. orwhereConditions is left unset
    // and goes as an empty list.
    save.whereConditions = Json::parse(R"({"1": ["a", "=", 1]})");
    save.reportId = 12;
    save.reportType = 4;
    // This answer has no message, so the text for a good save comes from the translations; the
    // next answer brings one, and that is used instead.
    server.enqueue(ScriptedAnswer::json(200, R"({"report": {"id": 12, "chosen_columns": "[\"A\"]"}})"));
    ResultMap map = awaitFuture(repo.saveReportDetails(save));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].target, base + "/default/save_report_details");
    // The body is compared byte for byte: key order, the spelling of the keys, the defaults such
    // as "ASC", and Arabic text as plain UTF-8 without escapes.
    EXPECT_EQ(server.requests[0].body,
              QByteArray(R"({"sort":"","sort_direction":"ASC","group":"","results_checked":0,"chosen_columns":["الحساب"],)"
                         R"("chosen_columns_values":["account_name"],"available_columns":["B"],"available_columns_values":["b"],)"
                         R"("where_conditions":{"1":["a","=",1]},"orwhere_conditions":[],"report_name":"","report_id":12,)"
                         R"("report_type":4,"kashf_hesab_accounts_filter":"last_level","seperated_statments":0})"));
    ASSERT_TRUE(result::ok(map));
    EXPECT_EQ(result::msg(map), tx("message.settings_saved"));
    EXPECT_EQ(result::entry<ReportTypePtr>(map, "reportType")->chosenColumns, QStringList{"A"});

    server.enqueue(ScriptedAnswer::json(200, R"({"message": "تم", "report": {"id": 12}})"));
    EXPECT_EQ(result::msg(awaitFuture(repo.saveReportDetails(save))), QStringLiteral("تم"));
    // A message alone is not enough. Without the saved report there is nothing to update the
    // screen from, so the save counts as failed and the message is dropped for the fixed text.
    server.enqueue(ScriptedAnswer::json(200, R"({"message": "تم"})"));
    map = awaitFuture(repo.saveReportDetails(save));
    EXPECT_FALSE(result::ok(map));
    EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong);
    server.enqueue(ScriptedAnswer::json(200, "oops"));
    EXPECT_EQ(result::msg(awaitFuture(repo.saveReportDetails(save))), failure::kSomethingWentWrong);
    server.enqueue(ScriptedAnswer::json(422, R"({"message": "لا يمكن الحفظ"})"));
    EXPECT_EQ(result::msg(awaitFuture(repo.saveReportDetails(save))), QStringLiteral("لا يمكن الحفظ"));
}

// The state holders over the same server.
class ReportStateTest : public ReportServiceTest {
protected:
    // Adds the type name of each new state to names, which the tests count. The state held when
    // listening starts is not reported, so one request gives two names: loading, then its result.
    template <class Holder>
    std::vector<std::string> record(Holder& holder) {
        holder.listen(&context, [this](const auto& s) { names.push_back(typeid(*s).name()); });
        return {};
    }
    QObject context;
    std::vector<std::string> names;
    std::shared_ptr<ReportRepo> shared = std::make_shared<ReportRepo>();
};

TEST_F(ReportStateTest, CatalogueQueryAndPrintSequences) {
    ReportCubit cubit(shared);
    record(cubit);
    server.enqueue(ScriptedAnswer::json(200, R"({"reports": []})"));
    cubit.initReport();
    // Loading and result; waiting for both means the state read below is the final one.
    ASSERT_TRUE(waitUntil([&] { return names.size() == 2; }));
    // Without an argument the cubit asks for type 1.
    EXPECT_EQ(server.requests.last().target, base + "/default/show_reports?type=1");
    const auto* init = stateAs<InitReportSuccess>(cubit.state());
    ASSERT_TRUE(init);
    // An empty catalogue is a success. The two account filters are not in the answer, so they are
    // there even with no reports.
    EXPECT_TRUE(init->initReportData.reportTypes.isEmpty());
    EXPECT_EQ(init->initReportData.accountsFilters.size(), 2);

    // A 200 without a url gives nothing to open, so it ends as an error with the fixed text.
    server.enqueue(ScriptedAnswer::json(200, R"({"other": 1})"));
    cubit.printReport(salesQuery());
    // The loading state is set before printReport returns, so a screen can react without waiting
    // for the network.
    EXPECT_TRUE(stateIs<PrintReportLoading>(cubit.state()));
    ASSERT_TRUE(waitUntil([&] { return stateIs<PrintReportError>(cubit.state()); }));
    EXPECT_EQ(stateAs<PrintReportError>(cubit.state())->msg, failure::kSomethingWentWrong);

    server.enqueue(ScriptedAnswer::json(422, R"({"message": "خطأ في التقرير"})"));
    cubit.getReportContent(salesQuery());
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportContentError>(cubit.state()); }));
    EXPECT_EQ(stateAs<ReportContentError>(cubit.state())->msg, QStringLiteral("خطأ في التقرير"));
}

TEST_F(ReportStateTest, ASupersededQueryAnswerIsDropped) {
    ReportCubit cubit(shared);
    record(cubit);
    // Holding the answers back keeps both queries open at once, which is the only way the first
    // can be overtaken.
    server.holdAnswers(true);
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf": [{"row_num": 1}], "totals": {}})"));
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf": [{"row_num": 1}, {"row_num": 2}], "totals": {}})"));
    cubit.getReportContent(salesQuery());
    // Waiting for the first request before sending the second fixes which of the queued answers
    // belongs to which query.
    ASSERT_TRUE(server.waitForRequests(1));
    cubit.getReportContent(salesQuery());
    ASSERT_TRUE(server.waitForRequests(2));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportContentSuccess>(cubit.state()); }));
    // Gives a late first answer time to arrive; if it were not dropped, it would add a state or
    // replace the two rows by one.
    QTest::qWait(100);
    EXPECT_EQ(stateAs<ReportContentSuccess>(cubit.state())->reportData.reportHesabs.size(), 2);
    EXPECT_EQ(names.size(), 3u);  // two loadings, one result
}

TEST_F(ReportStateTest, SelectionCopyWithTellsNoneFromNotGiven) {
    ReportSelectionCubit selection;
    selection.init(QStringLiteral("last_level"), QStringLiteral("12"));
    // std::nullopt is a value here and means no report is chosen. It must clear the id, not be
    // read as "leave it", and the accounts filter next to it stays.
    selection.updateReportTypeId(std::nullopt);
    EXPECT_EQ(selection.state()->reportTypeId, std::nullopt);
    EXPECT_EQ(selection.state()->accountsFilter, QStringLiteral("last_level"));
    selection.updateAccountsFilter(QStringLiteral("only_selected_main_accounts"));
    selection.updateReportTypeId(QStringLiteral("3"));
    EXPECT_EQ(selection.state()->accountsFilter, QStringLiteral("only_selected_main_accounts"));
    EXPECT_EQ(selection.state()->reportTypeId, QStringLiteral("3"));
}

TEST_F(ReportStateTest, VisibilityMapsAndTheirGetters) {
    ReportFieldVisibilityCubit visibility(shared);
    ReportType t;
    t.chosenColumnsValues = {"a", "b"};
    // One label for two keys: "a" gets "A", while "b" has none and is named by its own key. "c"
    // among the available fields is treated the same way.
    t.chosenColumns = {"A"};
    t.availableColumnsValues = {"c"};
    visibility.initializeVisibility(t);
    // The chosen keys come first and the available ones after, each list in its own order; that
    // order is what the chooser shows and a save sends.
    EXPECT_EQ(visibility.fieldVisibility(), (FieldVisibility{{"a", true}, {"b", true}, {"c", false}}));
    EXPECT_EQ(visibility.fieldLabels(), (QList<QPair<QString, QString>>{{"a", "A"}}));
    EXPECT_EQ(visibility.getChosenFieldsNames(), (QStringList{"A", "b"}));
    EXPECT_EQ(visibility.getAvailableFieldsNames(), QStringList{"c"});

    // A key in both lists keeps its place among the shown ones but ends hidden, with the available label.
    t.availableColumnsValues = {"a"};
    t.availableColumns = {"AA"};
    visibility.initializeVisibility(t);
    // "a" is written as shown and then overwritten in place as hidden, so it stays before "b" and
    // appears once.
    EXPECT_EQ(visibility.fieldVisibility(), (FieldVisibility{{"a", false}, {"b", true}}));
    EXPECT_EQ(visibility.labelOf("a"), "AA");
}

TEST_F(ReportStateTest, TheColumnSaveUpdatesTheGivenReportInPlace) {
    ReportFieldVisibilityCubit visibility(shared);
    record(visibility);
    auto report = std::make_shared<ReportType>();
    report->id = "12";
    // A kind that is not a number does not stop the save: it goes as 1, as report_type shows
    // below. An id that is not a whole number does stop it.
    report->type = "x";
    report->chosenColumnsValues = {"a", "b"};
    report->chosenColumns = {"A", "B"};
    report->whereConditions = R"([["users.id", "!=", 3]])";
    visibility.initializeVisibility(*report);
    server.enqueue(ScriptedAnswer::json(200, R"({"report": {"id": 12, "chosen_columns": "[\"Bee\"]",
        "chosen_columns_values": "[\"b\"]", "available_columns": "[\"Ay\"]", "available_columns_values": "[\"a\"]",
        "where_conditions": "[]"}})"));
    // The list passed in gives both order and visibility: "b" is shown and "a" hidden, so they go
    // to chosen and available. Their labels are looked up from what initializeVisibility stored.
    awaitFuture(visibility.saveVisibilitySettings({{"b", true}, {"a", false}}, report));
    const Json body = Json::parse(server.requests.last().body.toStdString());
    EXPECT_EQ(body["report_type"], 1);
    EXPECT_EQ(body["chosen_columns"], Json::array({"B"}));
    EXPECT_EQ(body["available_columns_values"], Json::array({"a"}));
    // The stored conditions go along unchanged, although only the columns were edited.
    EXPECT_EQ(body["where_conditions"], Json::parse(R"([["users.id", "!=", 3]])"));
    ASSERT_TRUE(stateIs<ReportFieldVisibilityUpdateSuccess>(visibility.state()));
    // The report object itself is rewritten from the server's answer, labels and conditions
    // included, so whoever shares this pointer sees the saved version. "Bee" instead of "B" shows
    // that the answer wins over what was sent.
    EXPECT_EQ(report->chosenColumns, QStringList{"Bee"});
    EXPECT_EQ(report->availableColumns, QStringList{"Ay"});
    EXPECT_EQ(report->whereConditions, "[]");
    EXPECT_EQ(visibility.getChosenFieldsValues(), QStringList{"b"});
    EXPECT_EQ(names.size(), 2u);

    // Refused: the edit stays, the report does not change.
    server.enqueue(ScriptedAnswer::json(422, R"({"message": "ممنوع"})"));
    awaitFuture(visibility.saveVisibilitySettings({{"a", true}, {"b", true}}, report));
    EXPECT_EQ(stateAs<ReportFieldVisibilityUpdateError>(visibility.state())->msg, QStringLiteral("ممنوع"));
    // The cubit keeps the edit for another try, while the shared report still holds the last
    // version the server accepted.
    EXPECT_EQ(visibility.getChosenFieldsValues(), (QStringList{"a", "b"}));
    EXPECT_EQ(report->chosenColumns, QStringList{"Bee"});

    // An id that is not a whole number sends nothing.
    const auto sent = server.requests.size();
    // "12a" must not be read as 12, or the columns would be saved to another report.
    report->id = "12a";
    awaitFuture(visibility.saveVisibilitySettings({{"a", true}}, report));
    // The count has not moved, so the refusal came before any request, and its message is a local
    // one.
    EXPECT_EQ(server.requests.size(), sent);
    EXPECT_EQ(stateAs<ReportFieldVisibilityUpdateError>(visibility.state())->msg, tx("message.settings_save_failed"));
}

// "/report-screen" as the statement pushes it: the handed-over values go into the query as they are;
// a value of another type, or arguments that are not a map, count as none.
class ReportScreenArgumentsTest : public ReportServiceTest {
protected:
    void SetUp() override {
        ReportServiceTest::SetUp();
        // This becomes branch=2 in the expected query.
        di::sl().get<BranchCubit>().setCurrentBranchId(2);
        // A handler answers by path instead of a queue, so a screen can ask for the catalogue and
        // the rows as often as a test needs. Its report has id 11 and type 1 and sorts by
        // bond_num.
        server.setHandler([](const RecordedRequest& request) {
            if (request.target.contains("/default/show_reports"))
                return ScriptedAnswer::json(200, R"({"reports": [{"id": 11, "name": "أرصدة", "type": 1, "sort": "bond_num",
                    "sort_direction": "ASC", "group": "", "where_conditions": "", "orwhere_conditions": "",
                    "chosen_columns": "[\"اسم الحساب\"]", "chosen_columns_values": "[\"account_name\"]"}]})");
            return ScriptedAnswer::json(200, R"({"kashf": [{"row_num": 1, "account_name": "صندوق"}], "totals": {}})");
        });
        navigator = std::make_unique<Navigator>(&window, [](const RouteSettings& s) { return Routes().generateRoutes(s); });
        window.resize(1000, 760);
        window.show();
    }
    void TearDown() override {
        // The navigator and its screens are gone before the base resets the service locator, so no
        // screen outlives the objects registered there.
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportServiceTest::TearDown();
    }
    static AccountGuide account(const char* code) {
        AccountGuide a;
        // Only totalCode is set, since that is what the query carries as account_from and
        // account_to.
        a.totalCode = QString::fromLatin1(code);
        return a;
    }
    // Pushes the route with the arguments, views, and gives the query the server received.
    QByteArray viewWith(const QVariant& arguments) {
        // A step that fails returns words instead of a query, so the comparison in the test shows
        // which step it was.
        if (!navigator->pushNamed(QStringLiteral("/report-screen"), arguments)) return "not pushed";
        auto* screen = qobject_cast<ReportScreen*>(navigator->currentScreen());
        if (!screen || !waitUntil([&] { return screen->selectedReportType() != nullptr; })) return "no catalogue";
        // Counted after the catalogue has arrived, so the check below proves that one click on
        // view sends exactly one request.
        const auto before = server.requests.size();
        screen->action(0)->click();
        if (!waitUntil([&] { return screen->content() != nullptr; })) return "no results";
        if (server.requests.size() != before + 1) return "not one request";
        const QByteArray target = server.requests.last().target;
        // The screen is popped so that the next call starts with a new one and its own arguments.
        navigator->pop();
        return target.mid(target.indexOf('?') + 1);
    }
    // The caller gives the part that depends on the arguments, account_from up to
    // kashf_hesab_without_ifttahy. The rest is fixed by the handler's report, the branch and the
    // empty slots.
    static QByteArray expectedQuery(const QByteArray& accountsDatesCurrencyFlag) {
        return "page_index=0&page_id_arr=%5B%5D&" + accountsDatesCurrencyFlag +
               "&without_ifttahy=0&report_id=11&report_type=1&item_id" + emptySlots() +
               "&branch=2&group_by_value&rows_count=30&item_code_search_start&item_code_search_end&item_kind"
               "&sort=bond_num&sort_direction=ASC&accounts_filter=last_level&cost_center_id_1";
    }

    QStackedWidget window;
    std::unique_ptr<Navigator> navigator;
};

TEST_F(ReportScreenArgumentsTest, ViewSendsTheHandedOverValues) {
    // The argument withoutIfttahy ends up in kashf_hesab_without_ifttahy, while the key
    // without_ifttahy stays 0. The space in the second code becomes "+", and the start date's
    // digits become Latin.
    const QVariantMap handed{{"accountFrom", QVariant::fromValue(account("110101"))},
                             {"accountTo", QVariant::fromValue(account("1201 002"))},
                             {"dateFrom", QStringLiteral("٢٠٢٤/٠١/٠١")},
                             {"dateTo", QStringLiteral("2024/06/30")},
                             {"currencyId", qint64(3)},
                             {"withoutIfttahy", 1}};
    EXPECT_EQ(viewWith(handed),
              expectedQuery("account_from=110101&account_to=1201+002&date_from=2024%2F01%2F01&date_to=2024%2F06%2F30"
                            "&currency_id=3&kashf_hesab_without_ifttahy=1"));
}

TEST_F(ReportScreenArgumentsTest, ValuesOfAnotherTypeCountAsNone) {
    // What a query looks like when nothing was handed over: bare keys, and 0 for the flag.
    const QByteArray none = expectedQuery("account_from&account_to&date_from&date_to&currency_id&kashf_hesab_without_ifttahy=0");
    // Types must match exactly. A QVariant could turn a QDate, a QByteArray or the text "3" into
    // the wanted type, but that is not done; even true does not count as the number 1.
    const std::vector<std::pair<const char*, QVariant>> cases{
        {"no arguments", QVariant()},
        {"not a map", QVariant(QStringLiteral("110101"))},
        {"every value of another type",
         QVariantMap{{"accountFrom", QStringLiteral("110101")}, {"accountTo", 110103},
                     {"dateFrom", QDate(2024, 1, 1)}, {"dateTo", QByteArray("2024/06/30")},
                     {"currencyId", QStringLiteral("3")}, {"withoutIfttahy", true}}},
    };
    for (const auto& [name, arguments] : cases) EXPECT_EQ(viewWith(arguments), none) << name;

    // One value of another type leaves the others as handed over.
    EXPECT_EQ(viewWith(QVariantMap{{"dateFrom", QStringLiteral("2024/01/01")}, {"dateTo", QDate(2024, 6, 30)},
                                   {"currencyId", 2.0}}),
              expectedQuery("account_from&account_to&date_from=2024%2F01%2F01&date_to&currency_id"
                            "&kashf_hesab_without_ifttahy=0"));
}

// A report whose id or kind is not a whole number cannot be asked for: view and print end as they
// do without a selection, silently, and nothing is sent.
TEST_F(ReportScreenArgumentsTest, AReportWithoutAWholeNumberSendsNothingAndSaysNothing) {
    for (const char* idAndType : {R"("id": "11a", "type": 1)", R"("id": 11, "type": 1.5)"}) {
        const QByteArray catalogue = QByteArray(R"({"reports": [{)") + idAndType +
                                     R"(, "name": "أرصدة", "sort": "", "sort_direction": "", "group": ""}]})";
        // The catalogue is captured by value, because the handler is kept by the server and runs
        // after this statement. It answers any request with the catalogue.
        server.setHandler([catalogue](const RecordedRequest&) { return ScriptedAnswer::json(200, catalogue); });
        // Both dates are valid, so a missing date cannot be what stops the request or brings up a
        // toast.
        ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/report-screen"),
                                         QVariantMap{{"dateFrom", QStringLiteral("2024/01/01")},
                                                     {"dateTo", QStringLiteral("2024/06/30")}}));
        auto* screen = qobject_cast<ReportScreen*>(navigator->currentScreen());
        ASSERT_TRUE(screen);
        // The catalogue still decodes and its report is selected, because id and type are kept as
        // text; the whole number is needed only when a query is made.
        ASSERT_TRUE(waitUntil([&] { return screen->selectedReportType() != nullptr; })) << idAndType;
        const auto before = server.requests.size();
        screen->action(0)->click();
        screen->action(1)->click();
        // Leaves a moment for a request that would go out late, so the unchanged count means
        // something.
        QTest::qWait(50);
        EXPECT_EQ(server.requests.size(), before) << idAndType;
        EXPECT_TRUE(window.findChildren<Toast*>().isEmpty()) << idAndType;
        navigator->pop();
        // Deletes the popped screen now, so that its widgets are not found in the window in the
        // next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// In a window of 1440 x 900 the results table takes all the height its card has under the two
// filter cards: as many whole rows as that height holds and no empty card under it, for a hundred
// rows and for ten thousand alike.
TEST_F(ReportScreenArgumentsTest, AtDesktopSizeTheTableFillsItsCard) {
    // The theme and the window size are set before a screen is made, so it is laid out once with
    // the measures being tested.
    Theme::install();
    window.resize(1440, 900);
    // A hundred rows already overflow the card, and ten thousand must give the same picture: the
    // height comes from the card, not from the number of rows.
    for (const int count : {100, 10000}) {
        SCOPED_TRACE(count);
        QByteArray rows;
        for (int i = 1; i <= count; ++i)
            rows += (i > 1 ? "," : "") + QByteArray(R"({"row_num": )") + QByteArray::number(i) +
                    R"(, "account_name": "صندوق )" + QByteArray::number(i) + "\"}";
        const QByteArray answer = R"({"kashf": [)" + rows + R"(], "totals": {}})";
        server.setHandler([answer](const RecordedRequest& request) {
            if (request.target.contains("/default/show_reports"))
                return ScriptedAnswer::json(200, R"({"reports": [{"id": 11, "name": "أرصدة", "type": 1, "sort": "bond_num",
                    "sort_direction": "ASC", "group": "", "chosen_columns": "[\"اسم الحساب\"]",
                    "chosen_columns_values": "[\"account_name\"]"}]})");
            return ScriptedAnswer::json(200, answer);
        });
        ASSERT_TRUE(navigator->pushNamed(QStringLiteral("/report-screen")));
        auto* screen = qobject_cast<ReportScreen*>(navigator->currentScreen());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitUntil([&] { return screen->selectedReportType() != nullptr; }));
        screen->action(0)->click();
        ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table() && screen->content()->table()->isVisible(); }));
        ASSERT_EQ(screen->content()->model()->rowCount(), count);
        // Handles the pending layout requests first, otherwise the table could be measured at an
        // earlier size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        LedgerTable* box = screen->content()->table();
        const TableInCard shown = tableInCard(box->table(), box, screen->content()->card());
        EXPECT_LE(shown.emptyBelow, 14) << "the card's body margin, no more";
        // There are more rows than fit, so the whole rows seen must equal the room for them. This
        // alone would also hold for a table squeezed to nothing, which the minimum of 12 rules
        // out.
        EXPECT_EQ(shown.wholeRows, shown.rowsRoom);
        EXPECT_GE(shown.wholeRows, 12) << "rows " << shown.wholeRows;
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The VAT declaration: its record, its service against the loopback test server, the arithmetic of
// its sixteen lines and the screen's state (modes, what is sent).
#include <QAbstractButton>
#include <QDate>
#include <gtest/gtest.h>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/vat/value_added_tax_screen_state.h"
#include "business_logic/vat/vat_table.h"
#include "data/services/value_added_tax_service.h"
#include "invoice_services/service_fixture.h"
#include "platform/localization.h"
#include "invoice_state/print_qstring.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "support/await.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "widgets/date/custom_date_picker.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"

namespace {
// Gives the keys in the order the object holds them. The callers check the order in which fields
// are sent, so this relies on Json keeping insertion order instead of sorting.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << json::qstr(it.key());
    return keys;
}
// The id goes in twice, as a bare number in "id" and as text in "sanad_num", so both forms are
// read in the tests. The extra text is placed just before the closing brace and must begin with
// its own comma. Keys left out, such as the due value, are read as "0".
QString declaration(const char* id, const char* extra = "") {
    return QStringLiteral(R"({"id":%1,"sanad_num":"%1","sanad_date":"2024/04/01","date_from":"2024/01/01",)"
                          R"("date_to":"2024/03/31","branch_id":"2","state":"Q1","sales_basic_rate":"1000",)"
                          R"("sales_basic_rate_added_tax":"150","value_last_period_added_tax":"500"%2})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(extra));
}
// The first argument goes in unquoted, so it must be JSON already: an object from declaration(),
// or the word null for a branch without declarations.
QByteArray indexAnswer(const QString& added, int total, int position) {
    return QStringLiteral(R"({"added_tax":%1,"total_count":%2,"current_position":%3})")
        .arg(added)
        .arg(total)
        .arg(position)
        .toUtf8();
}
}  // namespace

// Decodes an empty object and one with mixed types, then checks which keys are written back and in
// which order.
TEST(ValueAddedTaxRecord, DefaultsTextFormsAndTheOrderSent) {
    const ValueAddedTax empty = json::decode<ValueAddedTax>(Json::object());
    for (const QString* header : {&empty.id, &empty.sanadNum, &empty.sanadDate, &empty.dateFrom, &empty.dateTo,
                                  &empty.branchId, &empty.state})
        EXPECT_TRUE(header->isEmpty());
    for (const QString& line : empty.lines) EXPECT_EQ(line, "0");

    // Numbers become text with their digits kept, so 1500.5 stays "1500.5". A null counts as a
    // missing key: a line falls back to "0" and a header field to the empty text.
    const ValueAddedTax read = json::decode<ValueAddedTax>(
        QStringLiteral(R"({"id":12,"sanad_num":3,"total_sales":1500.5,"exports":null,"state":null})"));
    EXPECT_EQ(read.id, "12");
    EXPECT_EQ(read.sanadNum, "3");
    EXPECT_EQ(read.line(u"total_sales"), "1500.5");
    EXPECT_EQ(read.line(u"exports"), "0");
    EXPECT_EQ(read.state, "");

    // Five header fields come first, then the 34 line keys in the order lineKeys() gives them. A
    // key added there changes the count below and the body sent to the server.
    QStringList expected{"sanad_date", "date_from", "date_to", "branch_id", "state"};
    for (const char* key : ValueAddedTax::lineKeys()) expected << QString::fromLatin1(key);
    EXPECT_EQ(expected.size(), 5 + 34);
    EXPECT_EQ(keysOf(empty.toJson()), expected);  // no "id" while empty, never "sanad_num"
    // This record did read a "sanad_num" of 3, yet the key is still absent from what is sent; only
    // the id is added, at the front.
    EXPECT_EQ(keysOf(read.toJson()), QStringList{"id"} + expected);
}

namespace {
// The service is a member, so each test gets a new one, built before SetUp() runs.
class VatServiceTest : public ServiceFixture {
protected:
    ValueAddedTaxService service;
};
}  // namespace

TEST_F(VatServiceTest, RequestsCarryTheirQueryAndIdsAsEncodedParts) {
    // Any request is answered with an empty index, because the first part of the test looks only
    // at what was sent.
    server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, indexAnswer("null", 0, 0)); });
    // Without a last id the parameter is left out altogether; the next call, with 41, puts it at
    // the end of the query.
    awaitFuture(service.index(0, std::nullopt, "last"));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/value-added-tax?branch_id=0&ordering_direction=last");
    awaitFuture(service.index(3, 41, "next"));
    EXPECT_EQ(server.requests.last().target,
              "/api/v1/default/value-added-tax?branch_id=3&ordering_direction=next&last_id=41");
    // The slashes of the dates must arrive as %2F inside the query.
    awaitFuture(service.getTaxValue(2, "2024/01/01", "2024/03/31"));
    EXPECT_EQ(server.requests.last().target,
              "/api/v1/default/value-added-tax/get-tax-value?branch_id=2&date_from=2024%2F01%2F01&date_to=2024%2F03%2F31");

    server.setHandler([](const RecordedRequest&) {
        return ScriptedAnswer::json(200, QStringLiteral(R"({"added_tax":%1})").arg(declaration("7")).toUtf8());
    });
    ValueAddedTax vat;
    // The number is set so that its absence from the body below proves it is held back, not merely
    // empty.
    vat.sanadNum = "9";
    const ResultMap stored = awaitFuture(service.store(vat));
    ASSERT_TRUE(result::ok(stored));
    // The id comes from the answer: the record that was sent had none.
    EXPECT_EQ(stored.value("vat").value<ValueAddedTax>().id, "7");
    EXPECT_EQ(server.requests.last().method, "POST");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/value-added-tax");
    EXPECT_EQ(server.requests.last().header("Content-Type"), "application/json");
    // The body opens with the date, which shows that an empty id is left out instead of being sent
    // as "".
    EXPECT_TRUE(server.requests.last().body.startsWith(R"({"sanad_date":"")"));
    EXPECT_FALSE(server.requests.last().body.contains("sanad_num"));

    // With an id the same record goes out as a PATCH, and the id appears both in the path and as
    // the first key of the body.
    vat.id = "7";
    ASSERT_TRUE(result::ok(awaitFuture(service.update(vat))));
    EXPECT_EQ(server.requests.last().method, "PATCH");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/value-added-tax/7");
    EXPECT_TRUE(server.requests.last().body.startsWith(R"({"id":"7","sanad_date")"));

    // An id never reaches another path.
    vat.id = "5/../x";
    // The slashes inside the id are encoded, so the whole id stays one path segment and the dots
    // between them cannot climb out of it.
    awaitFuture(service.update(vat));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/value-added-tax/5%2F..%2Fx");
    const int sent = int(server.requests.size());
    // Two dots contain nothing that encoding would change, so this id has to be refused before
    // sending. The failure arrives without a request, and the count stays as it was.
    EXPECT_EQ(result::msg(awaitFuture(service.destroy(".."))), failure::kSomethingWentWrong);
    EXPECT_EQ(server.requests.size(), sent);
    ASSERT_TRUE(result::ok(awaitFuture(service.destroy("7"))));
    EXPECT_EQ(server.requests.last().method, "DELETE");
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/value-added-tax/7");
}

// Each row queues one answer, makes one call and compares the result, so the rows are independent
// of each other.
TEST_F(VatServiceTest, AnswersAndRefusals) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        // The call is stored as a function, so rows for four different operations can share one
        // loop.
        std::function<QFuture<ResultMap>(ValueAddedTaxService&)> call;
        bool ok;
        QString msg;  // for failures
    };
    auto index = [](ValueAddedTaxService& s) { return s.index(1, std::nullopt, "first"); };
    auto store = [](ValueAddedTaxService& s) { return s.store(ValueAddedTax()); };
    auto fetch = [](ValueAddedTaxService& s) { return s.getTaxValue(1, "2024/01/01", "2024/01/31"); };
    auto destroy = [](ValueAddedTaxService& s) { return s.destroy("3"); };
    // Two texts cover the failures: the first for a status the server refused with, the second for
    // a 200 answer whose body has the wrong shape.
    const QString fixed = failure::kAccountError;
    const QString wrong = failure::kSomethingWentWrong;
    // Only the store rows expect the server's own message to be passed on, as with "dup". The
    // index, fetch and destroy rows answer a refusal with the fixed text even when the server sent
    // a message.
    const Case cases[] = {
        {"index refused", 422, R"({"message":"no"})", index, false, fixed},
        {"index added_tax a text", 200, R"({"added_tax":"x"})", index, false, wrong},
        {"index not json", 200, "<html>", index, false, wrong},
        {"store refused with message", 422, R"({"message":"dup"})", store, false, "dup"},
        {"store refused without", 500, R"({})", store, false, fixed},
        {"store added_tax a list", 200, R"({"added_tax":[]})", store, false, wrong},
        {"fetch refused", 422, R"({"message":"bad period"})", fetch, false, fixed},
        {"fetch not an object", 200, "[1]", fetch, false, wrong},
        {"destroy refused", 404, R"({"message":"gone"})", destroy, false, fixed},
        {"destroy", 200, R"({"message":"ok"})", destroy, true, {}},
    };
    for (const Case& c : cases) {
        server.enqueue(ScriptedAnswer::json(c.status, c.body));
        const ResultMap map = awaitFuture(c.call(service));
        EXPECT_EQ(result::ok(map), c.ok) << c.what;
        if (!c.ok) EXPECT_EQ(result::msg(map), c.msg) << c.what;
    }

    // No declaration (null, or one without an id): success with the counts.
    for (const QString& added : {QStringLiteral("null"), QStringLiteral(R"({"sanad_num":"4"})")}) {
        // Both forms must give a success with no "vat" value, while the total of 5 still comes
        // through, so an empty page can be told from a failed one.
        server.enqueue(ScriptedAnswer::json(200, indexAnswer(added, 5, 0)));
        const ResultMap map = awaitFuture(service.index(0, std::nullopt, "last"));
        EXPECT_TRUE(result::ok(map));
        EXPECT_FALSE(map.value("vat").isValid()) << added.toStdString();
        EXPECT_EQ(map.value("total_count").toLongLong(), 5);
    }
    // The amounts of a period keep the answer's keys, after "status", in its order and exact.
    server.enqueue(ScriptedAnswer::json(200, R"({"sales_basic_rate":1234.565,"total_sales":"99.99","note":null})"));
    // A fraction with three decimals must come back digit for digit, so it cannot be rounded to
    // two places on the way. A null amount is given as an invalid value, not as 0.
    const ResultMap values = awaitFuture(fetch(service));
    EXPECT_EQ(values.value("sales_basic_rate").toString(), "1234.565");
    EXPECT_EQ(values.value("total_sales").toString(), "99.99");
    EXPECT_FALSE(values.value("note").isValid());
}

TEST(VatArithmetic, ReadsWritesAndRecalculatesExactly) {
    // Surrounding spaces and a leading plus are accepted. Text that is not wholly a plain number
    // reads as 0, never as its readable start: "1-2" gives 0, not 1, and an exponent is not
    // understood.
    struct Read {
        const char* text;
        const char* value;
    } reads[] = {{"1000", "1000"}, {" -12.5 ", "-12.5"}, {"+3", "3"}, {"1-2", "0"}, {".", "0"},
                 {"", "0"},        {"1e3", "0"},         {"1.2.3", "0"}, {".5", "0.5"}};
    for (const Read& r : reads) EXPECT_EQ(VatTable::_d(r.text), Decimal::parse(std::string_view(r.value))) << r.text;

    // The tax is 15% of the amount plus its adjustment, rounded to two places with halves going
    // up: 33.3 gives 4.995 and so 5.00, and 0.1 gives 0.015 and so 0.02. A product that is exactly
    // whole prints without decimals, such as 150, while one that only rounds to a whole number
    // keeps them: 99.99 gives 14.9985, shown as 15.00.
    struct Vat {
        const char* amount;
        const char* adjustment;
        const char* vat;
    } vats[] = {{"1000", "", "150"}, {"1234", "", "185.10"}, {"99.99", "", "15.00"}, {"33.3", "", "5.00"},
                {"1000", "-1000", "0"}, {"1-2", "", "0"}, {".", "10", "1.50"}, {"0.1", "", "0.02"}};
    for (const Vat& v : vats) {
        // A new table for each row keeps other lines at zero, which is why the total of the sales
        // taxes must equal this one line's tax.
        VatTable table;
        table.setValue("sales_basic_rate", v.amount);
        table.controller("sales_basic_rate_ta3dil")->setText(v.adjustment);
        // The sums are started directly, so the rows with an empty adjustment do not depend on a
        // text change to set them off.
        table._recalculate();
        EXPECT_EQ(table.value("sales_basic_rate_added_tax"), v.vat) << v.amount << " " << v.adjustment;
        EXPECT_EQ(table.value("total_sales_added_tax"), v.vat);
    }

    VatTable table;
    int changes = 0;
    // The signal is only counted, and the check at the end asks for at least one, because how
    // often it is sent is not fixed.
    QObject::connect(&table, &VatTable::valuesChanged, [&] { ++changes; });
    table.setValue("sales_basic_rate", "1000");
    table.setValue("purchases_basic_rate", "400");
    table.controller("purchases_basic_rate_ta3dil")->setText("0");  // a typed change recalculates
    EXPECT_EQ(table.value("purchases_basic_rate_added_tax"), "60");
    EXPECT_EQ(table.value("total_purchases_added_tax"), "60");
    EXPECT_EQ(table.value("sales_basic_rate_added_tax"), "150");
    // Sales tax less purchases tax: 150 - 60 = 90. With nothing carried over and no corrections
    // yet, the amount due is the same 90.
    EXPECT_EQ(table.value("total_value_current_period_added_tax"), "90");
    EXPECT_EQ(table.value("due_value_added_tax"), "90");
    // The adjustment of line 3 enters nothing; line 14 and 15 enter line 16.
    table.controller("sales_zero_rate_ta3dil")->setText("777");
    EXPECT_EQ(table.value("due_value_added_tax"), "90");
    table.setValue("value_last_period_added_tax", "500");
    table.controller("corrections_last_period_added_tax")->setText("10");
    // The due amount adds the carried value and the correction to the current period: 90 + 500 +
    // 10 = 600.
    EXPECT_EQ(table.value("due_value_added_tax"), "600");
    EXPECT_GT(changes, 0);

    // Filling from a declaration shows its stored figures as they are.
    ValueAddedTax stored;
    stored.setLine(u"sales_basic_rate", "1000");
    // 999 is deliberately not 15% of 1000. If filling recalculated, the line would turn into 150
    // and the check below would fail.
    stored.setLine(u"sales_basic_rate_added_tax", "999");
    stored.setLine(u"exports_ta3dil", "4");
    table.populate(stored);
    EXPECT_EQ(table.value("sales_basic_rate_added_tax"), "999");
    EXPECT_EQ(table.controller("exports_ta3dil")->text(), "4");
    // Comparing all the lines also shows that filling replaces everything: the 777, the 500 and
    // the 10 entered above must be gone, since the stored record holds "0" for them.
    ValueAddedTax back;
    table.fillInto(back);
    EXPECT_EQ(back.lines, stored.lines);

    // A fetch sets six amounts (a missing key gives 0) and recalculates.
    table.setValue("exports", "12");
    // The extra "status" key must do no harm. The purchases amount comes as a double and is
    // written with two decimals, 400.50, while the whole 1234 stays without any.
    table.applyFetched({{"status", true}, {"sales_basic_rate", "1234"}, {"purchases_basic_rate", 400.5}});
    EXPECT_EQ(table.value("sales_basic_rate"), "1234");
    EXPECT_EQ(table.value("purchases_basic_rate"), "400.50");
    EXPECT_EQ(table.value("total_sales"), "0");
    EXPECT_EQ(table.value("exports"), "12");
    EXPECT_EQ(table.value("sales_basic_rate_added_tax"), "185.10");
}

// The screen's state against the loopback server: branches and declarations answered by path.
class VatStateTest : public ServiceFixture {
protected:
    // The handler and the current branch are set before the state is created, so its first request
    // already finds both. The fixture does not call initState(); each test does so after queueing
    // its answers.
    void SetUp() override {
        ServiceFixture::SetUp();
        // Branch requests have a fixed answer and do not use up the queue, so the queued answers
        // match the VAT requests one to one, in order. An empty queue gives a 500, so a request
        // nobody planned for shows up as a failed load.
        server.setHandler([this](const RecordedRequest& r) {
            if (r.target.contains("mybranches"))
                return ScriptedAnswer::json(200, R"([{"id":1,"name_a":"A","name_a_original":"أ"},{"id":1,"name_a":"A2"},)"
                                                 R"({"id":"x","name_a":"bad"},{"id":2,"name_a":"B","name_a_original":""}])");
            return next.empty() ? ScriptedAnswer::json(500, "{}") : take();
        });
        di::sl().get<BranchCubit>().setCurrentBranchId(2);
        state = std::make_unique<ValueAddedTaxScreenState>();
    }
    // The state goes first, while the server and the rest of the base fixture are still there for
    // anything it has under way.
    void TearDown() override {
        state.reset();
        ServiceFixture::TearDown();
    }
    // The queue must not be empty, since front() on an empty deque is undefined; the handler
    // checks this before calling.
    ScriptedAnswer take() {
        ScriptedAnswer a = next.front();
        next.pop_front();
        return a;
    }
    void answer(int status, const QByteArray& body) { next.push_back(ScriptedAnswer::json(status, body)); }
    // Leaves out the branch requests, whose timing varies, so counts and positions refer to VAT
    // requests alone. The list is a new copy on each call, which is why tests copy a request out
    // of it before using it further.
    QList<RecordedRequest> vatRequests() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests)
            if (r.target.contains("value-added-tax")) out << r;
        return out;
    }
    // This is true at once when nothing is under way, so it must follow the call that starts the
    // work. Where a write is followed by a reload, the tests wait for the number of requests as
    // well.
    bool settle() { return waitUntil([&] { return !state->loading() && !state->saving(); }); }

    std::deque<ScriptedAnswer> next;
    std::unique_ptr<ValueAddedTaxScreenState> state;
};

TEST_F(VatStateTest, LoadsTheLastOfTheBranchThenEditsCancelsAndSaves) {
    // The stored tax of 150 does not match the adjustment of 5, which would give 1005 x 15% =
    // 150.75. The difference shows whether the state displays stored figures or recalculated ones.
    answer(200, indexAnswer(declaration("7", R"(,"sales_basic_rate_ta3dil":"5")"), 3, 3));
    state->initState();
    ASSERT_TRUE(settle());
    EXPECT_EQ(vatRequests().first().target, "/api/v1/default/value-added-tax?branch_id=2&ordering_direction=last");
    // All four raw entries are kept, the duplicate and the unreadable one included; they are
    // sorted out when the list for the drop-down is made.
    ASSERT_TRUE(waitUntil([&] { return state->branches().size() == 4; }));
    // Each whole-number id once; the shown name prefers the original.
    EXPECT_EQ(state->_uniqueBranches(), (QList<std::pair<qint64, QString>>{{1, QStringLiteral("أ")}, {2, "B"}}));
    EXPECT_EQ(state->_selectedDropdownBranchId(), 2);
    EXPECT_EQ(state->dateFrom()->text(), "2024/01/01");
    // The answer has no due value, so it reads as 0. A recalculation would have given 150.75 + 500
    // = 650.75.
    EXPECT_EQ(state->table()->value("due_value_added_tax"), "0");  // stored values, not recalculated
    EXPECT_FALSE(state->editMode());
    EXPECT_TRUE(state->hasStoredDeclaration());

    // Edit, type, cancel: every value comes back.
    state->edit();
    state->table()->controller("sales_basic_rate_ta3dil")->setText("100");
    state->statement()->setText("changed");
    // Typing does recalculate: (1000 + 100) x 15% = 165.
    EXPECT_EQ(state->table()->value("sales_basic_rate_added_tax"), "165");
    state->cancel();
    EXPECT_FALSE(state->editMode());
    EXPECT_EQ(state->table()->controller("sales_basic_rate_ta3dil")->text(), "5");
    // Back to the stored 150, not to 150.75, so cancelling has to restore the figures without
    // working them out again.
    EXPECT_EQ(state->table()->value("sales_basic_rate_added_tax"), "150");
    EXPECT_EQ(state->statement()->text(), "Q1");

    // A refused update keeps edit mode and what was typed.
    state->edit();
    state->table()->controller("exports_ta3dil")->setText("3");
    // The answer must be queued before the save starts, or the request could meet an empty queue.
    answer(422, R"({"message":"locked"})");
    QString notified;
    QObject::connect(state.get(), &ValueAddedTaxScreenState::notify, [&](const QString& t, bool) { notified = t; });
    state->_save();
    // The flag is already on when _save() returns, which is what lets settle() wait for the right
    // moment and stops a second save at once.
    EXPECT_TRUE(state->saving());
    ASSERT_TRUE(settle());
    EXPECT_EQ(notified, "locked");
    EXPECT_TRUE(state->editMode());
    EXPECT_EQ(state->table()->controller("exports_ta3dil")->text(), "3");
    const RecordedRequest patch = vatRequests().last();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.target, "/api/v1/default/value-added-tax/7");
    const Json body = json::parse(patch.body);
    // The declaration on screen has a number, but only its id is sent, as the first key.
    EXPECT_EQ(keysOf(body).first(), "id");
    EXPECT_FALSE(body.contains("sanad_num"));
    EXPECT_EQ(json::textAt(body, "exports_ta3dil"), "3");
    EXPECT_EQ(json::textAt(body, "branch_id"), "2");
}

TEST_F(VatStateTest, NewDeclarationPostsWithoutIdInTheChosenBranchAndShowsTheLast) {
    answer(200, indexAnswer("null", 0, 0));
    state->initState();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state->shown());
    EXPECT_EQ(state->table()->value("sales_basic_rate_added_tax"), "0");

    // Under "all branches" no declaration is created: the trader is told to choose a branch.
    answer(200, indexAnswer("null", 0, 0));
    // No branch chosen means all of them, which is sent as branch_id=0.
    state->chooseBranch(std::nullopt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(vatRequests().last().target, "/api/v1/default/value-added-tax?branch_id=0&ordering_direction=last");
    QString notified;
    QObject::connect(state.get(), &ValueAddedTaxScreenState::notify, [&](const QString& t, bool) { notified = t; });
    state->_onNew();
    EXPECT_FALSE(state->editMode());
    EXPECT_EQ(notified, tx("vat.choose_branch_first"));

    answer(200, indexAnswer("null", 0, 0));
    state->chooseBranch(1);
    ASSERT_TRUE(settle());
    state->_onNew();
    EXPECT_TRUE(state->editMode());
    EXPECT_TRUE(state->creating());
    // A new declaration starts with today's date, written year first with slashes.
    EXPECT_EQ(state->sanadDate()->text(), QDate::currentDate().toString("yyyy/MM/dd"));
    // A fetch without both dates sends nothing.
    const int sent = int(vatRequests().size());
    state->_fetchTaxValues();
    EXPECT_EQ(vatRequests().size(), sent);

    state->dateFrom()->setText("2024/01/01");
    state->dateTo()->setText("2024/03/31");
    answer(200, R"({"sales_basic_rate":"1000","purchases_basic_rate":400})");
    state->_fetchTaxValues();
    // Waits for the fetched amount itself, since that is the sign that the answer has been
    // applied. The due value then follows: 150 - 60 = 90.
    ASSERT_TRUE(waitUntil([&] { return state->table()->value("sales_basic_rate") == "1000"; }));
    EXPECT_EQ(state->table()->value("due_value_added_tax"), "90");

    // A save uses two answers: the first for the POST, the second for the load that follows it.
    answer(200, QStringLiteral(R"({"added_tax":%1})").arg(declaration("9")).toUtf8());
    answer(200, indexAnswer(declaration("9"), 1, 1));
    state->_save();
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 3 && !state->loading(); }));
    const QList<RecordedRequest> requests = vatRequests();
    EXPECT_EQ(requests[sent + 1].method, "POST");
    const Json body = json::parse(requests[sent + 1].body);
    EXPECT_FALSE(body.contains("id"));
    EXPECT_EQ(json::textAt(body, "branch_id"), "1");
    EXPECT_EQ(json::textAt(body, "due_value_added_tax"), "90");
    // After the save the list is read again in the chosen branch, and the id just given by the
    // server goes along as last_id.
    EXPECT_EQ(requests[sent + 2].target,
              "/api/v1/default/value-added-tax?branch_id=1&ordering_direction=last&last_id=9");
    EXPECT_FALSE(state->editMode());
    EXPECT_EQ(state->shown()->id, "9");
    EXPECT_EQ(state->currentPosition(), 1);
}

TEST_F(VatStateTest, AnUpdateKeepsTheDeclarationsOwnBranchWhateverTheFilterShows) {
    answer(200, indexAnswer(declaration("7"), 1, 1));
    state->initState();
    ASSERT_TRUE(settle());
    // The branch as the server may write it: a text or a number, with a fraction or without.
    for (const char* branch : {R"("2")", "2", "2.0", R"("2.0")"})
    for (const std::optional<qint64> filter : {std::optional<qint64>(), std::optional<qint64>(1)}) {
        SCOPED_TRACE(QStringLiteral("%1 filter %2").arg(branch).arg(filter.value_or(0)).toStdString());
        // The value is put in without added quotes, so each spelling decides for itself whether it
        // arrives as text or as a number.
        const QString own = declaration("7").replace(R"("branch_id":"2")", QStringLiteral(R"("branch_id":)") + branch);
        answer(200, indexAnswer(own, 1, 1));  // a declaration of branch 2
        // The filter is either all branches or branch 1, never the declaration's own branch 2, so
        // a branch taken from the filter would be seen in the body.
        state->chooseBranch(filter);
        ASSERT_TRUE(settle());
        state->edit();
        answer(200, QStringLiteral(R"({"added_tax":%1})").arg(own).toUtf8());
        answer(200, indexAnswer(own, 1, 1));
        // Counted after the load, so the PATCH is at this position and the reload comes after it.
        const int sent = int(vatRequests().size());
        state->_save();
        ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 2 && !state->loading(); }));
        const RecordedRequest patch = vatRequests()[sent];
        EXPECT_EQ(patch.method, "PATCH");
        // All four spellings must go out as the plain "2", so "2.0" is written back without its
        // fraction.
        EXPECT_EQ(json::textAt(json::parse(patch.body), "branch_id"), "2");
    }
}

TEST_F(VatStateTest, AFailedLoadShowsItsMessageOnlyWithoutADeclaration) {
    answer(500, "{}");
    state->initState();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state->message(), failure::kAccountError);
    answer(200, indexAnswer(declaration("4"), 1, 1));
    state->_loadData("first");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state->message());  // a load that worked clears it

    // Deleted, then the reload fails: the deleted declaration is not offered for editing.
    answer(200, R"({"message":"ok"})");
    // The delete succeeds with the answer before this one; this one fails the load that follows
    // it.
    answer(500, "{}");
    state->_delete();
    // The four requests are the failed load, the good load, the delete and the reload.
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == 4 && !state->loading(); }));
    EXPECT_EQ(vatRequests()[2].method, "DELETE");
    // The deleted id still goes along as last_id, though the declaration itself is no longer
    // shown.
    EXPECT_EQ(vatRequests()[3].target, "/api/v1/default/value-added-tax?branch_id=2&ordering_direction=last&last_id=4");
    EXPECT_FALSE(state->shown());
    EXPECT_TRUE(state->message());
}

// A failed first load shows its message and a retry, and no new declaration is offered over it;
// the retry loads the last declaration.
TEST_F(VatStateTest, TheScreenOffersARetryAfterAFailedFirstLoad) {
    answer(500, "{}");
    // The screen has a state of its own. The fixture's state is never started in this test, so the
    // requests counted are the screen's alone.
    ValueAddedTaxScreen screen(nullptr, &di::sl().get<BranchCubit>());
    screen.resize(1000, 800);
    screen.show();
    // The message is awaited as well, because loading is also false before the first load has
    // begun.
    ASSERT_TRUE(waitUntil([&] { return !screen.state().loading() && screen.state().message(); }));
    auto* message = screen.findChild<QLabel*>("vatMessage");
    auto* retry = screen.findChild<QPushButton*>("button.retry");
    ASSERT_TRUE(message && retry);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(retry->isVisible());
    EXPECT_FALSE(screen.findChild<QAbstractButton*>("button.new")->isEnabled());
    // Queued before the click, since the click sends the request. The same label and button are
    // then checked again, so the screen has to hide them, not replace them.
    answer(200, indexAnswer(declaration("4"), 1, 1));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen.state().loading() && screen.state().shown(); }));
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(screen.findChild<QLabel*>("sanadNum")->text(), "4");
    EXPECT_TRUE(screen.findChild<QAbstractButton*>("button.new")->isEnabled());
}

// While a load, a save or a delete is under way the state starts nothing else: no new declaration,
// edit, cancel, other save or delete, no branch choice and no load.
TEST_F(VatStateTest, NothingStartsWhileALoadASaveOrADeleteIsUnderWay) {
    // A failed first load: no new declaration is started and nothing is saved (the retry comes first).
    answer(500, "{}");
    state->initState();
    ASSERT_TRUE(settle());
    ASSERT_FALSE(state->shown());
    // Both calls must be ignored while no declaration could be loaded; the wait below gives a
    // stray request time to reach the server before the count is read.
    state->_onNew();
    state->_save();
    EXPECT_FALSE(state->editMode());
    QTest::qWait(100);
    EXPECT_EQ(vatRequests().size(), 1);

    answer(200, indexAnswer(declaration("7"), 2, 2));
    state->_loadData("last");
    ASSERT_TRUE(settle());
    struct Write {
        const char* name;
        std::function<void()> start;
        const char* method;
    } writes[] = {
        {"update", [&] { state->edit(); state->_save(); }, "PATCH"},
        {"delete", [&] { state->_delete(); }, "DELETE"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Holding the answers keeps the write open for as long as the test needs, so every call
        // below meets a busy state.
        server.holdAnswers(true);
        const int sent = int(vatRequests().size());
        w.start();
        ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 1; }));
        EXPECT_EQ(vatRequests().last().method, w.method);
        // This is true during the update and false during the delete. Neither may change: cancel()
        // would end the editing, while edit() or _onNew() would begin it.
        const bool editing = state->editMode();
        state->_loadData("next");
        state->chooseBranch(1);
        state->_onNew();
        state->edit();
        state->cancel();
        state->_save();
        state->_delete();
        EXPECT_EQ(state->editMode(), editing);
        EXPECT_EQ(state->selectedBranchId(), 2);
        QTest::qWait(100);
        EXPECT_EQ(vatRequests().size(), sent + 1) << vatRequests().last().target.toStdString();
        // The answers are queued while the request is still held. They must be in place before the
        // hold ends, for the write first and the reload second. The method is compared through a
        // QByteArray because two plain char pointers would compare addresses.
        answer(200, w.method == QByteArray("PATCH") ? QStringLiteral(R"({"added_tax":%1})").arg(declaration("7")).toUtf8()
                                                    : QByteArray(R"({"message":"ok"})"));
        answer(200, indexAnswer(declaration("7"), 2, 2));
        server.holdAnswers(false);
        ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 2 && !state->loading() && !state->saving(); }));
        EXPECT_FALSE(state->editMode());
    }
}

// A branch chosen while a declaration is loading waits: the filter keeps the branch whose answer is
// awaited, no second load races it, and paging waits too.
TEST_F(VatStateTest, NoBranchIsChosenAndNothingPagesWhileADeclarationLoads) {
    server.holdAnswers(true);
    answer(200, indexAnswer(declaration("7"), 1, 1));  // branch 2's
    // Branch 1's answer is queued from the start. If the choice made during the load sent a
    // request, it would take this answer and declaration 8 would appear too early.
    answer(200, indexAnswer(declaration("8").replace(R"("branch_id":"2")", R"("branch_id":"1")"), 1, 1));
    state->initState();
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == 1; }));
    ASSERT_TRUE(state->loading());
    // Both calls are dropped, not kept for later: the count further down is still one after the
    // load has been answered and some time has passed.
    state->chooseBranch(1);
    state->_loadData("next");
    EXPECT_EQ(state->selectedBranchId(), 2);
    QTest::qWait(100);
    server.holdAnswers(false);
    ASSERT_TRUE(settle());
    QTest::qWait(100);
    EXPECT_EQ(vatRequests().size(), 1) << vatRequests().last().target.toStdString();
    EXPECT_EQ(state->selectedBranchId(), 2);
    ASSERT_TRUE(state->shown());
    EXPECT_EQ(state->shown()->id, "7");
    // Once it is answered, a branch is chosen as before.
    state->chooseBranch(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(state->selectedBranchId(), 1);
    EXPECT_EQ(state->shown()->id, "8");
}

// A stored declaration whose branch is no whole number is never updated: it would go under the
// filter's branch. The trader is told, and nothing is sent.
TEST_F(VatStateTest, ADeclarationWhoseBranchIsNoWholeNumberIsNotUpdated) {
    QString notified;
    QObject::connect(state.get(), &ValueAddedTaxScreenState::notify, [&](const QString& t, bool) { notified = t; });
    // The first run has to start the state; the others load again in the same one, so each
    // spelling is met by a state that has already refused another.
    bool first = true;
    for (const char* branch : {R"("3.5")", "3.5", "null", R"("")", R"("x")"}) {
        SCOPED_TRACE(branch);
        const QString own = declaration("7").replace(R"("branch_id":"2")", QStringLiteral(R"("branch_id":)") + branch);
        answer(200, indexAnswer(own, 1, 1));
        if (first) state->initState();
        else state->_loadData("last");
        first = false;
        ASSERT_TRUE(settle());
        ASSERT_TRUE(state->hasStoredDeclaration());
        const qsizetype sent = vatRequests().size();
        // Cleared on each run so that a notice left from the run before cannot satisfy the check.
        notified.clear();
        state->edit();
        EXPECT_FALSE(state->editMode());
        EXPECT_EQ(notified, tx("vat.branch_unreadable"));
        // As edit() was refused, this save is asked for outside edit mode and must send nothing.
        state->_save();
        QTest::qWait(100);
        EXPECT_EQ(vatRequests().size(), sent);
    }
}

// The declaration's three dates are settled at a save: each typed one must read and goes as
// yyyy/MM/dd, the stored declaration's own goes as it came, an empty or unreadable one refuses the
// save at its field.
TEST_F(VatStateTest, EveryDateIsSettledAtASave) {
    // The declaration's own date gets a time part and hyphens, a form that is not written for
    // typed dates. It must leave the screen exactly as it came, as the check at the end shows.
    const QString stored = declaration("7").replace("2024/04/01", "2019-12-31 00:00:00").replace("2024/01/01", "2019/10/01");
    answer(200, indexAnswer(stored, 1, 1));
    state->initState();
    ASSERT_TRUE(settle());
    // Collects the fields in the order they are refused, so a case fails both when the wrong field
    // is named and when more than one is.
    QList<TextController*> refused;
    QObject::connect(state.get(), &ValueAddedTaxScreenState::dateRefused, [&](TextController* f) { refused << f; });
    state->edit();
    ASSERT_TRUE(state->editMode());
    // The first text has the right shape but names 31 February. The typed 2019/12/31 is refused
    // although the stored date of that same day is sent without question: the check for typed
    // dates is not applied to a date left as it was stored.
    const struct {
        TextController* field;
        const char* typed;
    } cases[] = {
        {state->dateFrom(), "20240231"}, {state->dateTo(), ""}, {state->dateTo(), "2019/12/31"}, {state->sanadDate(), "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = c.field->text();
        c.field->setText(c.typed);
        refused.clear();
        const qsizetype sent = vatRequests().size();
        state->_save();
        QTest::qWait(50);
        EXPECT_EQ(vatRequests().size(), sent);
        EXPECT_EQ(refused, QList<TextController*>{c.field});
        EXPECT_TRUE(state->editMode());
        // Putting the old text back makes the date count as the stored one again, so the next case
        // has a single bad field.
        c.field->setText(before);
    }
    // Arabic-Indic digits, hyphens and a month of one digit must all be read; the date goes out as
    // 2024/03/31.
    state->dateTo()->setText(QString::fromUtf8("٢٠٢٤-٣-٣١"));
    answer(200, QStringLiteral(R"({"added_tax":%1})").arg(stored).toUtf8());
    answer(200, indexAnswer(stored, 1, 1));
    const qsizetype sent = vatRequests().size();
    state->_save();
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 2 && !state->loading(); }));
    const Json body = json::parse(vatRequests()[sent].body);
    EXPECT_EQ(json::textAt(body, "sanad_date"), "2019-12-31 00:00:00");
    EXPECT_EQ(json::textAt(body, "date_from"), "2019/10/01");
    EXPECT_EQ(json::textAt(body, "date_to"), "2024/03/31");
}

// The screen in a window of its own against the loopback server, its keys pressed as a trader would.
class VatScreenTest : public VatStateTest {
protected:
    // The base sets the server's handler and the current branch, which the screen needs. It also
    // creates a state that these tests leave unused; they reach the screen's own through
    // screen->state().
    void SetUp() override {
        VatStateTest::SetUp();
        screen = std::make_unique<ValueAddedTaxScreen>(nullptr, &di::sl().get<BranchCubit>());
        screen->resize(1000, 800);
    }
    void TearDown() override {
        screen.reset();
        VatStateTest::TearDown();
    }
    // Showing the screen starts its first load, so the answer must be queued before this is
    // called. The window has to be active for the key presses to find a focused widget; the result
    // is false when that or the load takes too long.
    bool show() {
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get()) &&
               waitUntil([&] { return !screen->state().loading(); });
    }
    // The keys go to the focused widget, as they would from a keyboard, and to the screen itself
    // when nothing has focus. The events are then run so that their effects can be checked.
    void press(QKeySequence keys) {
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : screen.get(), keys);
        QCoreApplication::processEvents();
    }
    // Looks a child up by its object name and gives null when there is none of that name and type.
    template <class T = QWidget>
    T* find(const char* name) const { return screen->findChild<T*>(QString::fromLatin1(name)); }
    std::unique_ptr<ValueAddedTaxScreen> screen;
};

// After a failed first load the keys follow the buttons: Tab to the retry, then Ctrl+N and Ctrl+S
// start and send nothing.
TEST_F(VatScreenTest, AfterAFailedFirstLoadTheKeysStartNothing) {
    answer(500, "{}");
    ASSERT_TRUE(show());
    ASSERT_TRUE(screen->state().message());
    auto* retry = find<QPushButton>("button.retry");
    ASSERT_TRUE(retry->isVisible());
    // The number of stops before the retry is not fixed, so Tab is pressed until it has focus, at
    // most 12 times to keep a missing stop from looping forever.
    for (int i = 0; i < 12 && QApplication::focusWidget() != retry; ++i) press(QKeySequence(Qt::Key_Tab));
    EXPECT_EQ(QApplication::focusWidget(), retry);
    press(QKeySequence(Qt::CTRL | Qt::Key_N));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    press(QKeySequence(Qt::Key_PageDown));
    QTest::qWait(200);
    EXPECT_FALSE(screen->state().editMode());
    // The one request is the failed load; none of the three keys has added to it.
    EXPECT_EQ(vatRequests().size(), 1);
}

// Under the drawer or the branch chooser no key of the page acts on the declaration behind them.
TEST_F(VatScreenTest, NoKeyReachesThePageUnderTheDrawerOrTheBranchChooser) {
    // The position is 2 of 2, so there is an earlier declaration and Page Up would load it if the
    // key got through.
    answer(200, indexAnswer(declaration("7"), 2, 2));
    ASSERT_TRUE(show());
    ASSERT_TRUE(screen->state().shown());
    const struct {
        const char* name;
        std::function<void()> open;
    } layers[] = {
        {"drawer", [&] { QTest::mouseClick(find("menuButton"), Qt::LeftButton); }},
        {"branch chooser", [&] { CustomDrawer::openBottomSheet(screen.get()); }},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.name);
        layer.open();
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen.get()) != nullptr; }));
        QWidget* top = overlay_layers::top(screen.get());
        // Gives the layer time to finish opening, so the keys are pressed against its final state.
        QTest::qWait(300);
        const int sent = int(vatRequests().size());
        for (const QKeySequence& k : {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageUp),
                                      QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_S)})
            press(k);
        QTest::qWait(200);
        EXPECT_EQ(vatRequests().size(), sent);
        EXPECT_FALSE(screen->state().editMode());
        // The same layer must still be on top: the keys have neither closed it nor put another
        // over it.
        EXPECT_EQ(overlay_layers::top(screen.get()), top);
        // Escape goes to whatever has focus, or to the layer when nothing does, and must close it
        // before the next one is opened.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen.get()) == nullptr; }));
    }
    // With the layers gone the keys act again.
    answer(200, indexAnswer(declaration("6"), 2, 1));
    const int sent = int(vatRequests().size());
    press(QKeySequence(Qt::Key_PageUp));
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 1 && !screen->state().loading(); }));
    EXPECT_TRUE(vatRequests().last().target.contains("ordering_direction=previous"));
}

// While an update is on its way nothing pages: no key, no arrow, no question about the edits and
// no load; the filter and the actions wait too. Once it is answered (refused, or stored) the keys
// work again.
TEST_F(VatScreenTest, WhileASaveIsUnderWayNothingPages) {
    answer(200, indexAnswer(declaration("7"), 2, 2));
    ASSERT_TRUE(show());
    QTest::mouseClick(find("button.edit"), Qt::LeftButton);
    ASSERT_TRUE(screen->state().editMode());
    CustomFormInput* cell = screen->editableCell("exports_ta3dil");
    ASSERT_TRUE(cell);
    // A typed value makes the declaration differ from the stored one, which is the situation in
    // which paging would ask about unsaved edits.
    cell->lineEdit()->setFocus();
    QTest::keyClicks(cell->lineEdit(), "3");
    // A refused save keeps the edits; Ctrl+S saves again (below, held on its way).
    answer(422, R"({"message":"locked"})");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The two requests are the first load and the refused PATCH.
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == 2 && !screen->state().saving(); }));
    ASSERT_TRUE(screen->state().editMode());
    server.holdAnswers(true);
    const int sent = int(vatRequests().size());
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 1; }));
    EXPECT_EQ(vatRequests().last().method, "PATCH");
    ASSERT_TRUE(screen->state().saving());

    for (const QKeySequence& k : {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageUp),
                                  QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_N)})
        press(k);
    for (const char* arrow : {"navFirst", "navPrevious", "navNext", "navLast"}) {
        auto* button = find<QToolButton>(arrow);
        EXPECT_FALSE(button->isEnabled()) << arrow;
        // A click on a disabled button has no effect; it is made anyway, so the count below covers
        // the arrows as well as the keys.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    for (const char* action : {"button.save", "button.cancel"}) EXPECT_FALSE(find<QPushButton>(action)->isEnabled()) << action;
    EXPECT_FALSE(screen->branchFilter()->isEnabled());
    QTest::qWait(200);
    // The edits are already on their way to the server, so a question about them would be out of
    // place.
    EXPECT_EQ(overlay_layers::top(screen.get()), nullptr) << "no question about edits being stored";
    EXPECT_EQ(vatRequests().size(), sent + 1);

    answer(200, QStringLiteral(R"({"added_tax":%1})").arg(declaration("7")).toUtf8());
    answer(200, indexAnswer(declaration("7"), 2, 2));
    server.holdAnswers(false);
    // Waits for the PATCH and the reload, and for both flags to clear, because keys pressed
    // earlier would still be ignored.
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 2 && !screen->state().loading() && !screen->state().saving(); }));
    EXPECT_FALSE(screen->state().editMode());
    answer(200, indexAnswer(declaration("6"), 2, 1));
    press(QKeySequence(Qt::Key_PageUp));
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() == sent + 3 && !screen->state().loading(); }));
    EXPECT_TRUE(vatRequests().last().target.contains("ordering_direction=previous"));
}

// A declaration without a readable date is never sent: the date field says why; a date typed in
// another form goes in its written form.
TEST_F(VatScreenTest, ASaveWithoutADateSendsNothingAndSaysSoAtTheField) {
    answer(200, indexAnswer(declaration("7"), 1, 1));
    ASSERT_TRUE(show());
    ASSERT_TRUE(screen->state().hasStoredDeclaration());
    screen->state().edit();
    ASSERT_TRUE(screen->state().editMode());
    // The three texts are an empty one, a day that does not exist and a year on its own.
    for (const char* date : {"", "2024/02/30", "2024"}) {
        SCOPED_TRACE(date);
        auto* picker = find<CustomDatePicker>("sanadDate");
        ASSERT_NE(picker, nullptr);
        screen->state().sanadDate()->setText(date);
        const qsizetype before = vatRequests().size();
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QTest::qWait(200);
        EXPECT_EQ(vatRequests().size(), before);
        EXPECT_TRUE(screen->state().editMode());
        // The state refuses the save, and here the refusal must also be visible at the picker of
        // that date.
        EXPECT_TRUE(find<CustomDatePicker>("sanadDate")->input()->errorShown());
    }
    // Written with Arabic-Indic digits and without leading zeros, this is 2 April 2024 and goes
    // out as 2024/04/02.
    screen->state().sanadDate()->setText(QString::fromUtf8("٢٠٢٤-٤-٢"));
    answer(200, QStringLiteral(R"({"added_tax":%1})").arg(declaration("7")).toUtf8());
    answer(200, indexAnswer(declaration("7"), 1, 1));
    const qsizetype before = vatRequests().size();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() > before; }));
    EXPECT_EQ(vatRequests()[before].method, "PATCH");
    EXPECT_EQ(json::textAt(json::parse(vatRequests()[before].body), "sanad_date"), "2024/04/02");
}

// With the cursor in "date from" or "date to", Ctrl+S settles that date too: an unreadable or empty
// one is refused at its field (red outline, focus, message), a readable one goes as yyyy/MM/dd.
TEST_F(VatScreenTest, CtrlSInAPeriodDateSettlesItAtItsField) {
    answer(200, indexAnswer(declaration("7"), 1, 1));
    ASSERT_TRUE(show());
    QTest::mouseClick(find("button.edit"), Qt::LeftButton);
    ASSERT_TRUE(screen->state().editMode());
    // Reads the text of the last snack bar among the screen's children, or an empty text when
    // there is none, so a missing notice fails the comparison instead of crashing.
    const auto snack = [&] {
        const QList<SnackBar*> bars = screen->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    };
    // An unreadable date and an empty one are told apart by their message. The first field is not
    // put back before the second row runs, yet the second row expects the message for the field
    // with the cursor.
    const struct {
        const char* field;
        const char* typed;
        const char* told;
    } cases[] = {{"dateFrom", "20240231", "date.invalid"}, {"dateTo", "", "date.required"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* edit = find<CustomDatePicker>(c.field)->input()->lineEdit();
        edit->setFocus();
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
        // The old text is removed first. For the empty case nothing is typed afterwards, so the
        // field simply stays empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, c.typed);
        const qsizetype before = vatRequests().size();
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QTest::qWait(100);
        EXPECT_EQ(vatRequests().size(), before);
        EXPECT_TRUE(find<CustomDatePicker>(c.field)->input()->errorShown());
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(snack(), tx(c.told));
        // The declaration's own date is readable, so the outline may appear only at the field that
        // was refused.
        EXPECT_FALSE(find<CustomDatePicker>("sanadDate")->input()->errorShown());
    }
    // Typed in another form, each goes in its written form.
    QLineEdit* to = find<CustomDatePicker>("dateTo")->input()->lineEdit();
    // This field was left empty by the last case, so the date can be typed straight in; the other
    // one still holds text and has to be selected first.
    QTest::keyClicks(to, "2024-3-31");
    QLineEdit* from = find<CustomDatePicker>("dateFrom")->input()->lineEdit();
    from->setFocus();
    ASSERT_TRUE(waitUntil([&] { return from->hasFocus(); }));
    from->selectAll();
    QTest::keyClicks(from, "20240201");
    answer(200, QStringLiteral(R"({"added_tax":%1})").arg(declaration("7")).toUtf8());
    answer(200, indexAnswer(declaration("7"), 1, 1));
    const qsizetype before = vatRequests().size();
    // The cursor is still in "date from", so its text has to be settled by the save itself,
    // without the field being left. It goes out as 2024/02/01.
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitUntil([&] { return vatRequests().size() > before; }));
    const Json body = json::parse(vatRequests()[before].body);
    EXPECT_EQ(json::textAt(body, "date_from"), "2024/02/01");
    EXPECT_EQ(json::textAt(body, "date_to"), "2024/03/31");
}

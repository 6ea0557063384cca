// The balance inquiry's reading of amounts and its state holder.
#include <gtest/gtest.h>

#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"
#include "invoice_services/service_fixture.h"
#include "kashf_hesab/screen_helpers.h"

namespace {
// The cubit is a member, so each test gets a new one, built before SetUp runs and destroyed after
// TearDown. It has its own repos and services, and its requests go to the fixture's scripted
// server.
class BalanceDataTest : public ServiceFixture {
protected:
    BalanceInquiryCubit cubit{BalanceInquiryRepo(std::make_shared<BalanceInquiryService>()),
                              KashfHesabRepo(std::make_shared<KashfHesabService>())};
};

// Lets whatever the decoder throws pass through, which the malformed bodies further down depend
// on.
BalanceInquiryResult decode(const char* body) { return json::decode<BalanceInquiryResult>(QByteArray(body)); }
}  // namespace

TEST(BalanceInquiryModel, AmountsAreExactAndNeverFail) {
    // Each value is spliced raw into a row, so the quotes in the table decide whether the decoder
    // sees a string or a number. A grouping comma makes the whole text unreadable: "1,250" gives
    // zero, not 1250 or 1.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {"7", "7.000"},          {"\"12.5\"", "12.500"}, {"\"1,250\"", "0.000"}, {"null", "0.000"},
        {"1.0005", "1.0005"},    {"-3.1", "-3.100"},     {"true", "0.000"},      {"\"abc\"", "0.000"},
        {"12.3455", "12.3455"},  {"1e3", "1000.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto result = decode((std::string(R"({"rows":[{"net_debit":)") + c.json + "}]}").c_str());
        // Compares at as many decimals as the expected text has. 1.0005 is checked at four places,
        // so rounding to three while reading would show up as 1.0010 or 1.0000.
        const int places = QString(c.expected).section('.', 1).size();
        EXPECT_EQ(result.rows.at(0).netDebit.toFixed(places), c.expected);
    }
}

TEST(BalanceInquiryModel, ReadsRowsNamesAndTotals) {
    auto empty = decode("{}");
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.convertedCurrencyName, "");
    EXPECT_TRUE(empty.netTotalDebit.isZero());
    EXPECT_TRUE(empty.netTotalCreditor.isZero());

    // Mixes quoted and bare amounts and leaves out one name in each row. The numeric name_a
    // becomes the text "7" and wins over name_e, and net_total_debit must give 10 although
    // total_debit says 99.
    auto full = decode(R"({"rows":[{"currency_name_e":"Dollar","net_creditor":"2.25","currency_id":2,"debit":1},
        {"currency_name_a":"ريال","net_debit":0.5}],"converted_to_currency":{"id":1,"name_a":7,"name_e":"SAR"},
        "net_total_debit":10,"net_total_creditor":"4.5","total_debit":99})");
    ASSERT_EQ(full.rows.size(), 2);
    EXPECT_EQ(full.rows[0].currencyNameA, "");
    EXPECT_EQ(full.rows[0].currencyNameE, "Dollar");
    EXPECT_EQ(full.rows[0].netCreditor.toFixed(2), "2.25");
    EXPECT_EQ(full.rows[1].currencyNameA, QStringLiteral("ريال"));
    EXPECT_EQ(full.convertedCurrencyName, "7");
    EXPECT_EQ(full.netTotalDebit.toFixed(0), "10");
    EXPECT_EQ(full.netTotalCreditor.toFixed(1), "4.5");
    // An explicit null counts as a missing key, for the rows as well as for the currency.
    EXPECT_EQ(decode(R"({"rows":null,"converted_to_currency":null})").convertedCurrencyName, "");

    // Amounts are read leniently but structure is not: a wrong type for the body, the rows, a
    // single row or the currency object throws instead of giving an empty result.
    for (const char* bad : {R"([])", R"({"rows":5})", R"({"rows":[null]})", R"({"rows":[1]})",
                            R"({"converted_to_currency":"x"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_ANY_THROW(decode(bad));
    }
}

TEST_F(BalanceDataTest, TheHolderReadsChoicesAndInquiries) {
    // Collects the states in order of arrival: 0 and 1 belong to the init load, 2 and 3 to the
    // first inquiry.
    QList<BalanceInquiryCubit::StatePtr> seen;
    cubit.listen(&cubit, [&](const BalanceInquiryCubit::StatePtr& s) { seen.append(s); });
    server.enqueue(ScriptedAnswer::json(200, R"({"branches":[],"currencies":[],"account_guides":[{"id":17}]})"));
    cubit.initScreen();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_TRUE(stateIs<InitBalanceInquiryLoading>(seen[0]));
    ASSERT_TRUE(stateIs<InitBalanceInquirySuccess>(seen[1]));
    // The id is sent as the number 17 and held as text, the form in which getBalanceInquiry takes
    // it below.
    EXPECT_EQ(stateAs<InitBalanceInquirySuccess>(seen[1])->data->accountGuides.at(0).id, "17");
    EXPECT_TRUE(server.requests.last().target.endsWith("/default/kashf-hesab-init-data"));

    server.enqueue(ScriptedAnswer::json(200, R"({"rows":[{"net_debit":"5"}]})"));
    cubit.getBalanceInquiry("17", 2, "1", "");
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    EXPECT_TRUE(stateIs<BalanceInquiryLoading>(seen[2]));
    ASSERT_TRUE(stateIs<BalanceInquirySuccess>(seen[3]));
    EXPECT_EQ(stateAs<BalanceInquirySuccess>(seen[3])->result.rows.at(0).netDebit.toFixed(0), "5");

    // The first answer carries its own message, which is passed on. The second succeeds as HTTP
    // but holds a null row, so decoding throws and the general message takes its place.
    for (const auto& [answer, message] : std::vector<std::pair<ScriptedAnswer, QString>>{
             {ScriptedAnswer::json(422, R"({"message":"الحساب غير موجود"})"), QStringLiteral("الحساب غير موجود")},
             {ScriptedAnswer::json(200, R"({"rows":[null]})"), "SomeThing Went Wrong"}}) {
        server.enqueue(answer);
        cubit.getBalanceInquiry("17", 2, "1", "");
        // Both passes end in the same state type, so the second relies on the loading state having
        // replaced the first error before this wait starts.
        ASSERT_TRUE(waitUntil([&] { return stateIs<BalanceInquiryError>(cubit.state()); }));
        EXPECT_EQ(stateAs<BalanceInquiryError>(cubit.state())->msg, message);
    }
    // A refused connection.
    kashf_test::pointTenantAt(kashf_test::kRefusingHost);
    // No answer is queued here, because the request never reaches the scripted server. The tenant
    // has to point back at that server before the next step can receive its 500.
    cubit.getBalanceInquiry("17", 2, "1", "");
    ASSERT_TRUE(waitUntil([&] { return stateIs<BalanceInquiryError>(cubit.state()); }));
    EXPECT_EQ(stateAs<BalanceInquiryError>(cubit.state())->msg, "SomeThing Went Wrong");
    kashf_test::pointTenantAt(server.host());

    server.enqueue(ScriptedAnswer::json(500, "{}"));
    cubit.initScreen();
    ASSERT_TRUE(waitUntil([&] { return stateIs<InitBalanceInquiryError>(cubit.state()); }));
    EXPECT_EQ(stateAs<InitBalanceInquiryError>(cubit.state())->msg, "SomeThing Went Wrong");
}

// The report catalogue, its stored conditions and rows: decoding rules as tables of cases.
#include <gtest/gtest.h>

#include "data/models/report.h"
#include "data/repos/report_repo.h"
#include "platform/json_reader.h"

namespace {

// Sets just the two stored condition texts, so reportConditions() can be tried without decoding a
// whole report; the other fields keep their defaults.
ReportType typeWith(const QString& where, const QString& orwhere = {}) {
    ReportType t;
    t.whereConditions = where;
    t.orwhereConditions = orwhere;
    return t;
}

// The expected form of a filled slot. result is fixed at 1, the mark that sets it apart from
// kEmpty, where it is 0.
Json slot(const char* name, int notFlag, const char* op, Json value, const char* logic) {
    Json s = Json::object();
    s["name_condition"] = name;
    s["not"] = notFlag;
    s["operator"] = op;
    s["value"] = std::move(value);
    s["logic_condition"] = logic;
    s["result"] = 1;
    return s;
}

// A slot that no stored row has filled. Its value is an empty text, while a filled row without a
// value gives null, so the two stay distinct in the comparisons below.
const Json kEmpty = Json::parse(R"({"name_condition":"","not":0,"operator":"","value":"","logic_condition":"","result":0})");

}  // namespace

TEST(ReportTypeDecoding, ReadsEveryFieldAndTheConditionTextRule) {
    // The input mixes the forms a field may come in: numbers for texts, a real array for a
    // condition text, the word "null" as text, lists packed as JSON inside a string, and an
    // unknown key that must do no harm.
    const auto t = json::decode<ReportType>(QStringLiteral(R"({
        "id": 12, "name": "مبيعات", "type": 4, "sort": null, "sort_direction": "ASC", "group": "bond_num",
        "where_conditions": [{"name_condition": "users.id"}], "orwhere_conditions": "null",
        "chosen_columns": "[\"A\", \"B\"]", "chosen_columns_values": "[\"a\",\"b\"]",
        "available_columns": null, "available_columns_values": "null", "extra": {"x": 1}})"));
    EXPECT_EQ(t.id, "12");
    EXPECT_EQ(t.type, "4");
    EXPECT_EQ(t.sort, "");
    EXPECT_EQ(t.group, "bond_num");
    // An array is written back as compact text, without the space after the colon, so the field
    // holds text whichever way the conditions arrived.
    EXPECT_EQ(t.whereConditions, R"([{"name_condition":"users.id"}])");
    EXPECT_EQ(t.orwhereConditions, "");
    EXPECT_EQ(t.chosenColumns, QStringList({"A", "B"}));
    EXPECT_EQ(t.chosenColumnsValues, QStringList({"a", "b"}));
    EXPECT_TRUE(t.availableColumns.isEmpty());
    EXPECT_TRUE(t.availableColumnsValues.isEmpty());
}

TEST(ReportTypeDecoding, AMalformedColumnListFails) {
    // Four ways to be malformed: a real array where packed text is expected, a packed list holding
    // a number, text that is not JSON, and a bare number. One bad list makes the whole report's
    // decoding throw.
    for (const char* text : {R"({"available_columns": ["a"]})", R"({"chosen_columns": "[1]"})",
                             R"({"chosen_columns_values": "not json"})", R"({"available_columns": 5})"}) {
        EXPECT_THROW(json::decode<ReportType>(QString::fromUtf8(text)), std::exception) << text;
    }
}

TEST(ReportConditions, StoredRowsFillTheirSlots) {
    struct Case {
        const char* where;
        const char* orwhere;
        int slotIndex;
        Json expected;
    };
    // "!=" splits into not = 1 and "=", and "!LIKE" does the same. The key "2" of an object picks
    // slot 2, and an orwhere row replaces the where row of its index. An unknown logic word such
    // as "and" falls back to that of its list. A row may use names or the positions "0" to "3",
    // but once name_condition is there the positions are ignored, so a null value stays null.
    const std::vector<Case> cases{
        {R"([{"name_condition": "users.id", "operator": "!=", "value": "3"}])", "", 0,
         slot("seller", 1, "=", "3", "where")},
        {R"({"2": ["item_cards.name_a", "LIKE", 5]})", "", 2, slot("product_name", 0, "LIKE", 5, "where")},
        {R"([{"name_condition": "a", "value": "1"}])", R"([{"name_condition": "b", "value": "2"}])", 0,
         slot("b", 0, "", "2", "orwhere")},
        {"", R"([{"name_condition": "b", "logic_condition": "where"}])", 0, slot("b", 0, "", Json(), "where")},
        {R"([{"name_condition": "x", "logic_condition": "and"}])", "", 0, slot("x", 0, "", Json(), "where")},
        {R"([{"0": " created_by ", "1": "!LIKE", "2": [1, 2], "3": "orwhere"}])", "", 0,
         slot("user", 1, "LIKE", Json::array({1, 2}), "orwhere")},
        {R"([{"name_condition": "total", "0": "ignored", "value": null, "2": "positional"}])", "", 0,
         slot("total", 0, "", Json(), "where")},
        {R"([null, ["gold", "=", "21", "where"]])", "", 1, slot("gold", 0, "=", "21", "where")},
    };
    for (const Case& c : cases) {
        const ReportConditions slotList = typeWith(c.where, c.orwhere).reportConditions();
        ASSERT_EQ(slotList.size(), 5);
        // The other four slots are compared too, so a row that lands in the wrong place, or in two
        // places, fails.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(slotList[i], i == c.slotIndex ? c.expected : kEmpty) << c.where << " slot " << i << ": " << slotList[i].dump();
    }
}

TEST(ReportConditions, IgnoredRowsLeaveTheSlotAsItWas) {
    // Index 5 is one past the last slot and "x" is no index. The list row ["a", "="] is too short,
    // though a third element would make it fill slot 0. Names that are blank or null leave the
    // slot empty as well.
    for (const char* where : {"", "null", "  ", "not json", "42", R"({"5": ["a", "=", 1]})", R"({"x": ["a", "=", 1]})",
                              R"([["a", "="]])", R"([{"name_condition": "  "}])", R"([["", "=", 1]])", R"([[null, ""]])"}) {
        const ReportConditions slotList = typeWith(QString::fromUtf8(where)).reportConditions();
        ASSERT_EQ(slotList.size(), 5);
        for (const Json& s : slotList) EXPECT_EQ(s, kEmpty) << where;
    }
    // A filled "where" slot stays when the "orwhere" row for it is empty.
    const auto kept = typeWith(R"([["a", "=", 1]])", R"([["", "=", 2]])").reportConditions();
    EXPECT_EQ(kept[0], slot("a", 0, "=", 1, "where"));
}

TEST(ReportConditions, TruthinessOfNot) {
    // Text is compared trimmed and without regard to case, so " TRUE " and "YeS" count as true; so
    // does a number other than 0 or 1, here 2.
    for (const char* v : {R"("yes")", R"("YeS")", R"("1")", "true", "2", R"(" TRUE ")"})
        EXPECT_TRUE(ReportType::_truthy(Json::parse(v))) << v;
    for (const char* v : {R"("no")", R"("0")", "false", "0", "null", R"("")"})
        EXPECT_FALSE(ReportType::_truthy(Json::parse(v))) << v;
}

TEST(ReportConditions, TheSlotsAreNewOnEveryCall) {
    const ReportType t = typeWith(R"([["a", "=", 1]])");
    ReportConditions first = t.reportConditions();
    // The slots belong to the caller, who may edit them for a query; the stored text in t must
    // still give "a" on the next call.
    first[0]["name_condition"] = "changed";
    EXPECT_EQ(t.reportConditions()[0]["name_condition"], "a");
}

TEST(ReportConditions, SaveGettersKeepTheStoredShape) {
    // An object keyed "1" comes back as that object, not as five slots or a list, so saving a
    // report's columns does not reshape its conditions.
    EXPECT_EQ(typeWith(R"({"1": ["a", "=", 1]})").whereConditionsForSave(), Json::parse(R"({"1": ["a", "=", 1]})"));
    // Empty, "null" and unreadable texts become an empty array, so the save body carries a list
    // and not a null.
    for (const char* text : {"", "null", "{bad"}) EXPECT_EQ(typeWith(text).whereConditionsForSave(), Json::array());
    EXPECT_EQ(typeWith("", "[1]").orwhereConditionsForSave(), Json::parse("[1]"));
}

TEST(AccountsFilter, WordsLabelsAndTextForm) {
    EXPECT_EQ(accounts_filter::values().size(), 2);
    // value() is the word sent in queries, labelKey() the key of the translated label, and
    // textForm() a third form with the type's name in front; they are not interchangeable.
    EXPECT_EQ(accounts_filter::value(KashfHesabAccountsFilter::lastLevel), "last_level");
    EXPECT_EQ(accounts_filter::value(KashfHesabAccountsFilter::onlySelectedMainAccounts), "only_selected_main_accounts");
    EXPECT_EQ(accounts_filter::labelKey(KashfHesabAccountsFilter::onlySelectedMainAccounts),
              "report.filter_selected_main_accounts");
    EXPECT_EQ(accounts_filter::textForm(KashfHesabAccountsFilter::lastLevel), "KashfHesabAccountsFilter.lastLevel");
}

TEST(ReportRows, TextFormsOfValues) {
    const auto row = json::decode<ReportHesab>(QStringLiteral(
        R"({"a": 2.50, "b": 100.0, "c": "2.50", "d": [1, 2], "e": {"a": 1}, "f": null, "g": 3, "h": true,
            "i": [["x", null], {"k": "v"}], "row_num": 7, "j": "a\"b\\", "k": -1.5e2, "l": false})"));
    // A decimal loses its trailing zeros but keeps one digit after the point: 2.50 gives "2.5",
    // 100.0 stays "100.0" and -1.5e2 gives "-150.0". Quoted text is left alone. A null is empty by
    // itself but reads "null" inside a list.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"a", "2.5"}, {"b", "100.0"}, {"c", "2.50"}, {"d", "[1, 2]"}, {"e", "{a: 1}"}, {"f", ""},
        {"g", "3"},   {"h", "true"},  {"i", "[[x, null], {k: v}]"}, {"row_num", "7"}, {"missing", ""},
        {"j", "a\"b\\"}, {"k", "-150.0"}, {"l", "false"}};
    for (const auto& [key, text] : cases) EXPECT_EQ(getReportFieldValue(row, key), QString::fromUtf8(text)) << key;
    EXPECT_EQ(row.rowNum(), "7");
    // The raw pairs keep the order of the answer and include the null "f", which puts row_num at
    // index 9.
    ASSERT_EQ(row.rawJson().size(), 13);
    EXPECT_EQ(row.rawJson()[0].first, "a");
    EXPECT_EQ(row.rawJson()[9].first, "row_num");
}

TEST(ReportRows, KeptKeysAliasesAndExactCase) {
    // Pins the size and both ends of the key list, so adding or removing a key means changing this
    // number on purpose.
    EXPECT_EQ(ReportHesab::FieldCount, 134);
    EXPECT_EQ(ReportHesab::keys().front(), "row_num");
    EXPECT_EQ(ReportHesab::keys().back(), "ref_type");
    const auto row = json::decode<ReportHesab>(QStringLiteral(
        R"({"mobile_phone1": "0551", "work_phone2": "0112", "item_name": "خاتم", "account_name": null, "Account_Name": "x"})"));
    EXPECT_EQ(row.mobilePhone1(), "0551");
    // The spelling with the extra underscore and the one the server sends read the same field.
    EXPECT_EQ(getReportFieldValue(row, "mobile_phone_1"), "0551");
    EXPECT_EQ(getReportFieldValue(row, "mobile_phone1"), "0551");
    EXPECT_EQ(getReportFieldValue(row, "work_phone_2"), "0112");
    EXPECT_EQ(getReportFieldValue(row, "mobile_phone_2"), "");
    EXPECT_EQ(getReportFieldValue(row, "item_name"), "خاتم");
    EXPECT_EQ(getReportFieldValue(row, "account_name"), "");
    // Keys match by exact case: "Account_Name" is a key of its own and neither fills account_name
    // nor answers to "ACCOUNT_NAME".
    EXPECT_EQ(getReportFieldValue(row, "ACCOUNT_NAME"), "");
    EXPECT_EQ(getReportFieldValue(row, "Account_Name"), "x");
}

// The rows of one answer usually repeat their keys in one order; rows that differ from the row
// before (other keys, another order, fewer or more keys, a key twice) still read their own values.
TEST(ReportRows, RowsOfOneAnswerWithDifferingKeys) {
    const auto map = ReportRepo::decodeContent(result::success(QStringLiteral(R"({"kashf": [
        {"row_num": 1, "account_name": "A", "x": "1"},
        {"account_name": "B", "row_num": 2, "x": "2", "state": "s"},
        {"row_num": 3, "x": "3"},
        {"row_num": 4, "account_name": "D", "account_name": "D2", "y": "4"}],
        "totals": {"x": "6", "account_name": ""}})")));
    ASSERT_TRUE(result::ok(map));
    const auto rows = result::entry<QList<ReportHesab>>(map, "reportHesabs");
    ASSERT_EQ(rows.size(), 4);
    // Each case gives the row, then its row_num, account_name, x and state. Row 2 has no account
    // and must not show the "B" of the row before; row 3 gives account_name twice and the later
    // "D2" wins.
    const std::vector<std::tuple<int, const char*, const char*, const char*, const char*>> cases{
        {0, "1", "A", "1", ""}, {1, "2", "B", "2", "s"}, {2, "3", "", "3", ""}, {3, "4", "D2", "", ""}};
    for (const auto& [i, rowNum, account, x, state] : cases) {
        EXPECT_EQ(rows[i].rowNum(), rowNum) << i;
        EXPECT_EQ(rows[i].accountName(), account) << i;
        EXPECT_EQ(getReportFieldValue(rows[i], "x"), x) << i;
        EXPECT_EQ(rows[i].state(), state) << i;
    }
    EXPECT_EQ(rows[1].rawJson().first().first, "account_name");
    // rawJson keeps both account_name pairs, so the four are row_num, account_name twice, and y.
    EXPECT_EQ(rows[3].rawJson().size(), 4);
    EXPECT_EQ(getReportFieldValue(rows[3], "y"), "4");
    EXPECT_EQ(getReportFieldValue(result::entry<ReportHesab>(map, "totals"), "x"), "6");
}

// A list that is not an array, or an element that is not an object, fails the whole answer.
TEST(ReportRows, MisshapenListsFailTheAnswer) {
    for (const char* text : {R"({"kashf": [1], "totals": {}})", R"({"kashf": {"a": {}}, "totals": {}})",
                             R"({"kashf": [{"row_num": 1}, null], "totals": {}})"})
        EXPECT_FALSE(result::ok(ReportRepo::decodeContent(result::success(QString::fromUtf8(text))))) << text;
    for (const char* text : {R"({"reports": [1]})", R"({"reports": {"a": {"id": 1}}})", R"({"reports": "x"})"})
        EXPECT_FALSE(result::ok(ReportRepo::decodeCatalogue(result::success(QString::fromUtf8(text))))) << text;
    // Having no rows is a good answer, as long as the list and the totals are there.
    EXPECT_TRUE(result::ok(ReportRepo::decodeContent(result::success(QStringLiteral(R"({"kashf": [], "totals": {}})")))));
}

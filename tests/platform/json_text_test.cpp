/*
 * Pins the exact text that the json helpers produce, since callers get strings and not typed
 * values. One test reads a single field through parse and textAt, one writes whole objects through
 * dump, and one covers inputs with no field to read. Each test builds its own data, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "platform/json_text.h"

TEST(JsonTextForm, GivesTheServersOwnTextOfEachValue) {
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"v": 7})", "7"},          {R"({"v": 12.5})", "12.5"},       {R"({"v": 3.0})", "3.0"},
        {R"({"v": -0.25})", "-0.25"},  {R"({"v": 0.1})", "0.1"},         {R"({"v": 1234567.0})", "1234567.0"},
        {R"({"v": 1e21})", "1e+21"},   {R"({"v": true})", "true"},       {R"({"v": false})", "false"},
        {R"({"v": "نص"})", "نص"},      {R"({"v": null})", ""},           {R"({})", ""},
        {R"({"v": [1, "a"]})", R"([1,"a"])"}, {R"({"v": {"b": 1, "a": 2}})", R"({"b":1,"a":2})"},
        {R"({"v": 18446744073709551615})", "18446744073709551615"},
        {R"({"v": -0.0})", "-0.0"},    {R"({"v": 2.5e-3})", "0.0025"},   {R"({"v": 1e-7})", "1e-7"},
        {R"({"v": 1.5e300})", "1.5e+300"},
        // the tree holds a double: the shortest digits that read back to it, not its binary expansion
        {R"({"v": 123456789012345678901.0})", "123456789012345680000.0"},
    };
    // The streamed c.json names the row that failed. Expected texts go through fromUtf8 because
    // one row is Arabic.
    for (const auto& c : cases) {
        EXPECT_EQ(json::textAt(json::parse(QByteArray(c.json)), "v"), QString::fromUtf8(c.text)) << c.json;
    }
}

TEST(JsonTextForm, KeepsObjectKeysInTheOrderReceivedAndWritten) {
    const Json parsed = json::parse(QByteArray(R"({"zeta": 1, "alpha": 2, "mid": 3.0})"));
    // A key-sorted object would put alpha before zeta here and fail.
    EXPECT_EQ(json::dump(parsed), QStringLiteral(R"({"zeta":1,"alpha":2,"mid":3.0})"));
    Json written = Json::object();
    written["sales_state"] = 1;
    written["payment_method_sales_back"] = 3;
    written["sales_invoice_num"] = "";
    EXPECT_EQ(json::dump(written), QStringLiteral(R"({"sales_state":1,"payment_method_sales_back":3,"sales_invoice_num":""})"));
}

TEST(JsonTextForm, ReadsNothingFromNonObjects) {
    // An array has no keys, so the lookup yields an empty string.
    EXPECT_EQ(json::textAt(Json::array(), "v"), QString());
    // A null value counts as absent, while 0 counts as present, so has() tests for null and not
    // for a falsy value.
    EXPECT_FALSE(json::has(json::parse(QByteArray(R"({"v": null})")), "v"));
    EXPECT_TRUE(json::has(json::parse(QByteArray(R"({"v": 0})")), "v"));
}

// Exact decimal numbers: parsing, the four operations, comparison, rounding half away from zero and
// the text forms the invoice forms show.
#include <gtest/gtest.h>

#include "print_qstring.h"

#include "core/decimal.h"

namespace {

Decimal d(const char* text) { return Decimal::parse(text); }

TEST(Decimal, ParsesNumbersAndRejectsEverythingElse) {
    struct Case {
        const char* text;
        const char* shortest;  // "NaN" when the text is not a number
    };
    // 1e400 is kept while 1e7000 becomes Infinity and 1e-7000 zero, so the exponent limits lie far
    // beyond those of double. A zero loses its sign and its exponent: -0 and 0e99999 both read as
    // 0.0. Infinity is accepted in this spelling, inf is not, and Arabic digits are refused.
    const Case cases[] = {
        {"1e3", "1000.0"},       {"1E3", "1000.0"},       {"2.5E-1", "0.25"},      {"12.5", "12.5"},
        {" 7 ", "7.0"},          {"-3", "-3.0"},          {"+4", "4.0"},           {".5", "0.5"},
        {"5.", "5.0"},           {"007.2500", "7.25"},    {"-0", "0.0"},           {"0e99999", "0.0"},
        {"Infinity", "Infinity"}, {"-Infinity", "-Infinity"},
        {"1e400", "1e+400"},     {"1e-400", "1e-400"},    {"1e7000", "Infinity"},  {"1e-7000", "0.0"},
        // More digits than 64 bits hold are read exactly up to 34 digits.
        {"12345678901234567890.123", "12345678901234567890.123"},
        {"", "NaN"},             {"  ", "NaN"},           {"abc", "NaN"},          {"1,5", "NaN"},
        {"1.2.3", "NaN"},        {"NaN", "NaN"},          {"e5", "NaN"},           {"1e", "NaN"},
        {"1e+", "NaN"},          {"0x10", "NaN"},         {"١٢", "NaN"},           {"-", "NaN"},
        {".", "NaN"},            {"12abc", "NaN"},        {"inf", "NaN"},          {"+-1", "NaN"},
    };
    for (const Case& c : cases) {
        // The QString and string_view overloads must agree, also for non-ASCII text, which reaches
        // the first as UTF-16 and the second as UTF-8 bytes.
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.text)).toShortest(), c.shortest) << c.text;
        EXPECT_EQ(Decimal::parse(std::string_view(c.text)).toShortest(), c.shortest) << c.text;
    }
    // The value, 1e-201, is well within range, since 1e-400 parses above; it is the length of 203
    // characters that makes the result NaN.
    EXPECT_TRUE(Decimal::parse(QStringLiteral("0.") + QString(200, QLatin1Char('0')) + QStringLiteral("1")).isNaN())
        << "a text longer than any form value is not read";
    EXPECT_EQ(d("1e3"), Decimal(1000));
}

TEST(Decimal, ArithmeticIsExactAndRoundsHalfAwayFromZero) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        int places;
        const char* fixed;
    };
    // Adding "0" turns a row into a pure rounding test. 2 / 3 at three places gives 0.667;
    // 999.9995 is a tie and carries through the nines to 1000.000. Ties grow in size whatever the
    // sign, so -2.675 becomes -2.68.
    const Case cases[] = {
        {"33.3", '*', "0.15", 2, "5.00"},       // 4.995: binary floating point gives 4.99
        {"1.005", '*', "0.5", 3, "0.503"},      // 0.5025: binary floating point gives 0.502
        {"2.675", '+', "0", 2, "2.68"},
        {"-2.675", '+', "0", 2, "-2.68"},
        {"-0.0004", '+', "0", 3, "0.000"},      // never "-0.000"
        {"-0.0005", '+', "0", 3, "-0.001"},
        {"0.1", '+', "0.2", 17, "0.30000000000000000"},
        {"1.0005", '+', "0", 3, "1.001"},
        {"0.3", '-', "0.1", 1, "0.2"},
        {"1150", '/', "5.75", 3, "200.000"},
        {"2", '/', "3", 3, "0.667"},
        {"-2", '/', "3", 3, "-0.667"},
        {"1", '/', "3", 0, "0"},
        {"9.5", '+', "0", 0, "10"},
        {"-99.5", '+', "0", 0, "-100"},
        {"999.9995", '+', "0", 3, "1000.000"},
        {"12.5", '+', "0", 3, "12.500"},
        {"96055494236683.0625", '+', "0", 3, "96055494236683.063"},
        {"6", '*', "18", 3, "108.000"},
        {"1e3", '*', "1e-3", 3, "1.000"},
        {"1e21", '+', "0", 3, "1000000000000000000000.000"},  // fixed at any size
        {"-1e40", '-', "0.0049", 2, "-10000000000000000000000000000000000000000.00"},
        {"999999999999999999999.995", '+', "0", 2, "1000000000000000000000.00"},
    };
    for (const Case& c : cases) {
        const Decimal a = d(c.a), b = d(c.b);
        const Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
        EXPECT_EQ(r.toFixed(c.places), c.fixed) << c.a << ' ' << c.op << ' ' << c.b;
        // Rounding first and then printing must give the same text as printing directly, so both
        // paths have to follow one tie rule.
        EXPECT_EQ(r.rounded(c.places).toFixed(c.places), c.fixed) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // A negative value that rounds to nothing becomes plain zero, so a sign check made after
    // rounding does not report it as negative.
    EXPECT_FALSE(d("-0.0004").rounded(3).isNegative());
    EXPECT_TRUE(d("-0.0004").rounded(3).isZero());
    EXPECT_EQ(-d("2.5"), d("-2.5"));

    // Division by zero: an infinity, written as such; 0 / 0 is not a number.
    EXPECT_EQ((Decimal(1) / 0).toFixed(3), "Infinity");
    EXPECT_EQ((Decimal(-1) / 0).toFixed(3), "-Infinity");
    EXPECT_TRUE((Decimal(0) / 0).isNaN());
    EXPECT_EQ((Decimal(0) / 0).toFixed(3), "NaN");
    EXPECT_EQ(Decimal::infinity().rounded(2), Decimal::infinity());
}

TEST(Decimal, ComparesByValue) {
    EXPECT_EQ(d("18.0"), Decimal(18));
    EXPECT_EQ(d("0"), d("-0.000"));
    EXPECT_LT(d("-0.001"), Decimal(0));
    EXPECT_GT(d("2.10"), d("2.09"));
    EXPECT_LE(d("2.10"), d("2.1"));
    EXPECT_GE(d("1e3"), Decimal(1000));
    EXPECT_NE(d("1.0005"), d("1.0004"));
    const Decimal nan = Decimal::notANumber();
    // NaN is unequal to itself and each ordering test against zero is false, so a check such as x
    // < 0 does not catch it; isNaN() does.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != Decimal(0));
    EXPECT_FALSE(nan < Decimal(0) || nan > Decimal(0) || nan <= Decimal(0) || nan >= Decimal(0));
    // This also shows that 1e6000 is still finite: if it overflowed, both sides would be the same
    // infinity and the test would fail.
    EXPECT_LT(Decimal::infinity(true), d("-1e6000"));
}

TEST(Decimal, TextForms) {
    struct Case {
        const char* value;
        const char* three;  // zero shown empty
        const char* two;
        const char* shortest;
    };
    // Emptiness is decided after rounding: -0.004 shows at three places but rounds to zero at two
    // and is left blank. NaN is blank too, while infinities are written out. toShortest adds .0 to
    // whole numbers in plain form and switches to an exponent at 1e21 and for very small values:
    // 0.000001 stays plain, 0.00000015 prints as 1.5e-7.
    const Case cases[] = {
        {"12.5", "12.500", "12.50", "12.5"},
        {"2", "2.000", "2.00", "2.0"},
        {"0", "", "", "0.0"},
        {"-0", "", "", "0.0"},
        {"0.0004", "", "", "0.0004"},
        {"-0.0004", "", "", "-0.0004"},
        {"-0.004", "-0.004", "", "-0.004"},
        {"0.0625", "0.063", "0.06", "0.0625"},
        {"-0.0625", "-0.063", "-0.06", "-0.0625"},
        {"0.125", "0.125", "0.13", "0.125"},
        {"1.50", "1.500", "1.50", "1.5"},
        {"100e-2", "1.000", "1.00", "1.0"},
        {"0.000001", "", "", "0.000001"},
        {"0.00000015", "", "", "1.5e-7"},
        {"123456789012345678901", "123456789012345678901.000", "123456789012345678901.00", "123456789012345678901.0"},
        {"1e21", "1000000000000000000000.000", "1000000000000000000000.00", "1e+21"},
        {"3.3707405458390196e21", "3370740545839019600000.000", "3370740545839019600000.00", "3.3707405458390196e+21"},
        {"-1234567890123456789012.3456", "-1234567890123456789012.346", "-1234567890123456789012.35",
         "-1.2345678901234567890123456e+21"},
        {"Infinity", "Infinity", "Infinity", "Infinity"},
        {"-Infinity", "-Infinity", "-Infinity", "-Infinity"},
        {"abc", "", "", "NaN"},
    };
    for (const Case& c : cases) {
        const Decimal v = d(c.value);
        EXPECT_EQ(v.toFixedOrEmpty(3), c.three) << c.value;
        EXPECT_EQ(v.toFixedOrEmpty(2), c.two) << c.value;
        EXPECT_EQ(v.toShortest(), c.shortest) << c.value;
    }
}

}  // namespace

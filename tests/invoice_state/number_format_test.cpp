// The number texts of the invoice forms: parsing with defaults, fixed decimals, zero shown empty.
#include <gtest/gtest.h>

#include "print_qstring.h"

#include "core/number_format.h"

using namespace numfmt;

TEST(NumberFormat, ParsesDecimalTextsAndFallsBack) {
    struct Case {
        const char* text;
        int fallback;
        const char* expected;
    };
    // The fallback is returned for text that is empty or not a number, and its varying values tell
    // it from a plain zero: 1.2.3 with fallback 9 gives 9. A comma is not a decimal separator, so
    // 1,5 falls back instead of giving 1 or 1.5.
    const Case cases[] = {
        {"", 1, "1"},         {"  ", 0, "0"},       {"12.5", 0, "12.5"},  {" 7 ", 0, "7"},      {"-3", 0, "-3"},
        {"+4", 0, "4"},       {".5", 0, "0.5"},     {"5.", 0, "5"},       {"1e3", 0, "1000"},   {"2.5E-1", 0, "0.25"},
        {"abc", 1, "1"},      {"1,5", 0, "0"},      {"1.2.3", 9, "9"},    {"NaN", 1, "1"},      {"e5", 2, "2"},
        {"1e", 3, "3"},       {"0x10", 4, "4"},     {"١٢", 6, "6"},       {"-", 5, "5"},        {"12abc", 8, "8"},
        // Exact decimals reach far past binary floating point: neither overflows nor vanishes.
        {"1e400", 0, "1e400"}, {"1e-400", 7, "1e-400"},
    };
    // The expected text is parsed as well, so the comparison is by value and not by spelling.
    for (const Case& c : cases)
        EXPECT_EQ(parseDouble(QString::fromUtf8(c.text), c.fallback), Decimal::parse(c.expected)) << c.text;
    EXPECT_TRUE(parseDouble(QStringLiteral("Infinity")).isInfinite());
    EXPECT_TRUE(parseDouble(QStringLiteral("-Infinity")).isNegative());
    // Overflow still counts as a number: the result is infinite and the fallback is not used.
    EXPECT_TRUE(parseDouble(QStringLiteral("1e7000")).isInfinite());
    // Length, not smallness, brings the fallback 7 here, as 1e-400 is read above.
    EXPECT_EQ(parseDouble(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"), 7), 7)
        << "a text longer than any form value is not read";
}

TEST(NumberFormat, FixedDecimalsHideZeroAndRoundTiesAwayFromZero) {
    struct Case {
        const char* value;
        const char* three;
        const char* two;
    };
    // Both texts are rounded from the original value, not one from the other: 1.0005 gives 1.001
    // at three places and 1.00 at two. 0.0004 rounds to zero and is therefore blank.
    const Case cases[] = {
        {"12.5", "12.500", "12.50"},
        {"126.5", "126.500", "126.50"},
        {"0", "", ""},
        {"-0", "", ""},
        {"0.0004", "", ""},
        {"-0.0004", "", ""},
        {"0.0625", "0.063", "0.06"},
        {"-0.0625", "-0.063", "-0.06"},
        {"0.125", "0.125", "0.13"},
        {"1.0005", "1.001", "1.00"},  // an exact half: away from zero
        {"5.142857142857143", "5.143", "5.14"},
        {"1e21", "1000000000000000000000.000", "1000000000000000000000.00"},
        {"3.3707405458390196e21", "3370740545839019600000.000", "3370740545839019600000.00"},
        {"96055494236683.0625", "96055494236683.063", "96055494236683.06"},
        {"-411756722144034.0625", "-411756722144034.063", "-411756722144034.06"},
        {"-1099511627776.375", "-1099511627776.375", "-1099511627776.38"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedThree(Decimal::parse(c.value)), QString::fromLatin1(c.three)) << c.value;
        EXPECT_EQ(fixedTwo(Decimal::parse(c.value)), QString::fromLatin1(c.two)) << c.value;
    }
    EXPECT_EQ(fixedThree(Decimal::infinity()), "Infinity");
    EXPECT_EQ(fixedThree(Decimal::infinity(true)), "-Infinity");
    EXPECT_EQ(fixedThree(Decimal::notANumber()), "");
    // Unlike fixedThree, toFixed writes a zero out.
    EXPECT_EQ(toFixed(0, 3), "0.000");
    // A half that carries through nines and the point.
    EXPECT_EQ(toFixed(Decimal::parse("9.5"), 0), "10");
    EXPECT_EQ(toFixed(Decimal::parse("-99.5"), 0), "-100");
    EXPECT_EQ(toFixed(Decimal::parse("0.5"), 0), "1");
}

TEST(NumberFormat, EmptyTextIfZeroAndShortestReal) {
    // Takes text but goes by its numeric value, so 0, 0.000 and -0.0 become blank alike, as does
    // abc, which is no number. Other text comes back as given: 2.0 is not shortened.
    EXPECT_EQ(setEmptyTextIfZero("0.000"), "");
    EXPECT_EQ(setEmptyTextIfZero("0"), "");
    EXPECT_EQ(setEmptyTextIfZero("-0.0"), "");
    EXPECT_EQ(setEmptyTextIfZero("abc"), "");
    EXPECT_EQ(setEmptyTextIfZero("Infinity"), "Infinity");
    EXPECT_EQ(setEmptyTextIfZero("2.0"), "2.0");
    // Whole numbers keep one decimal, so 2 is shown as 2.0.
    EXPECT_EQ(shortestReal(2), "2.0");
    EXPECT_EQ(shortestReal(Decimal::parse("0.5")), "0.5");
    EXPECT_EQ(shortestReal(Decimal::parse("2.5") + Decimal::parse("0.1")), "2.6");
    EXPECT_EQ(shortestReal(-3), "-3.0");
    EXPECT_EQ(shortestReal(Decimal::parse("1.5e-7")), "1.5e-7");
}

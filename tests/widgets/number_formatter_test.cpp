/*
 * Checks that typed text ends up with ASCII digits and signs, from the bare conversion up to whole
 * edits. The middle tests pass an edit through the formatter and follow its selection, since a
 * dropped character shifts the caret. The last one runs the list chosen for a keyboard kind, where
 * filtering joins the conversion.
 */
#include <gtest/gtest.h>

#include "core/arabic_to_english_number_formatter.h"

using F = ArabicToEnglishNumberFormatter;

TEST(NumberFormatter, ConvertsDigitsAndSignsOfEveryScript) {
    // The Arabic thousands separator is dropped and the Arabic decimal sign becomes a point, but
    // an ASCII comma stays: conversion alone filters nothing.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString::fromUtf8("١٢٣٫٥"), "123.5"},
        {QString::fromUtf8("١٬٢٣٤"), "1234"},
        {QString::fromUtf8("۱۲"), "12"},                  // Persian forms
        {QString::fromUtf8("１２"), "12"},                 // full width
        {QString::fromUtf8("−5"), "-5"},                  // minus sign
        {QString::fromUtf8("﹣5"), "-5"},                  // small hyphen-minus
        {QString::fromUtf8("＋٩٦٦"), "+966"},
        {QString::fromUtf8("٠١٢٣٤٥٦٧٨٩"), "0123456789"},
        {QString::fromUtf8("۰۴۵۶۷۸۹"), "0456789"},
        {QString::fromUtf8("٢٠٢٤/٠٥/٠٧"), "2024/05/07"},
        {QString::fromUtf8("abc مرحبا, 7"), QString::fromUtf8("abc مرحبا, 7")},  // everything else kept
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(F::convert(in), out) << in.toStdString();
}

TEST(NumberFormatter, AsciiEditComesBackUntouched) {
    // The whole value is compared, so the selection from 1 to 3 must survive along with the text.
    const TextEditingValue value{"12.5", 1, 3, 0, 2};
    EXPECT_EQ(F().formatEditUpdate({}, value), value);
}

TEST(NumberFormatter, CaretFollowsTheConvertedPrefix) {
    // ٣ typed at the end of 12, and in the middle of 12.
    EXPECT_EQ(F().formatEditUpdate({}, TextEditingValue::collapsed(QString::fromUtf8("12٣"), 3)),
              TextEditingValue::collapsed("123", 3));
    // The new caret is the length of the converted text before the old one: "1٣" gives "13", so 2.
    EXPECT_EQ(F().formatEditUpdate({}, TextEditingValue::collapsed(QString::fromUtf8("1٣2"), 2)),
              TextEditingValue::collapsed("132", 2));
    // A removed thousands separator before the caret moves it back; an invalid selection gives 0.
    EXPECT_EQ(F().formatEditUpdate({}, TextEditingValue::collapsed(QString::fromUtf8("١٬٢٣"), 4)),
              TextEditingValue::collapsed("123", 3));
    EXPECT_EQ(F().formatEditUpdate({}, TextEditingValue{QString::fromUtf8("٧"), -1, -1, 0, 1}),
              TextEditingValue::collapsed("7", 0));
}

TEST(NumberFormatter, FormattersByKeyboardKind) {
    struct Case {
        std::optional<TextInputType> kind;
        bool numeric;
        QString typed;
        QString kept;
    };
    // Characters are filtered one by one, not as a well-formed number: "-1.5+e" loses its e but
    // keeps the trailing plus.
    const std::vector<Case> cases = {
        {TextInputType::number(), true, QString::fromUtf8("12a,3٤"), "1234"},
        {TextInputType::number(true, true), true, "-1.5+e", "-1.5+"},
        {TextInputType::phone(), true, QString::fromUtf8("+966 (50) ١٢-3x"), "+966 (50) 12-3"},
        {TextInputType::text(), false, "12a,3", "12a,3"},
        {TextInputType::name(), false, "abc", "abc"},
        {std::nullopt, false, "12a,3", "12a,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F::isNumericOrPhoneKeyboard(c.kind), c.numeric);
        const auto list = F::formattersFor(c.kind);
        EXPECT_EQ(list.size(), c.numeric ? 2 : 0);
        const auto out = applyFormatters(list, {}, TextEditingValue::collapsed(c.typed, int(c.typed.size())));
        EXPECT_EQ(out.text, c.kept) << c.typed.toStdString();
        // The caret started at the end and must stay there: for "12a,3٤" it goes from 6 to 4.
        EXPECT_EQ(out.selectionExtent, int(c.kept.size()));
    }
}

#pragma once
// Numbers in the invoice forms live as texts. They are parsed where they are computed (an empty or
// unreadable text takes a default) and results are written back with a fixed number of decimals,
// a zero result shown as an empty field. Every screen and state holder uses these helpers; the
// numbers are exact decimals (Decimal), never binary floating point.
#include <QString>
#include <optional>

#include "core/decimal.h"

namespace numfmt {

// The number in text, or fallback when the text is empty, does not parse or is not-a-number.
// Accepts an optional sign, ASCII digits with an optional decimal point, an optional exponent and
// "Infinity"; surrounding white space is ignored (Decimal::parse).
Decimal parseDouble(const QString& text, Decimal fallback = 0);

// True when text holds a number (by the rule above) that is neither 0 nor not-a-number.
bool isNonZeroNumber(const QString& text);

// The text itself when it is a non-zero number, otherwise "": zero results show as empty fields.
QString setEmptyTextIfZero(const QString& text);

// value rounded half away from zero and written with exactly `decimals` digits after the point,
// without hiding zero (but never "-0.000"). Infinite values give "Infinity" / "-Infinity",
// not-a-number gives "NaN".
QString toFixed(const Decimal& value, int decimals);

// Three (two) decimals with a zero result, or not-a-number, shown as "".
QString fixedThree(const Decimal& value);
QString fixedTwo(const Decimal& value);

// The whole number in text (ASCII digits with an optional sign, surrounding white space ignored),
// or none: "4" gives 4; "", "4.0" and "x" give none. Ids chosen in pickers are read with it.
std::optional<qint64> wholeNumber(const QString& text);

// The digits after the point that a number's text stands for, its exponent counted: "12.500" has 3,
// "1e-7" 7, "2.5e-7" 8, "1.50e2" and "40" none. Read for a text that Decimal::parse reads as a
// number (a far exponent gives a count beyond any amount's, never an overflow).
int decimalPlaces(QStringView text);

// The shortest text of value, always with a decimal point: 2 gives "2.0", 0.5 gives "0.5".
QString shortestReal(const Decimal& value);

// A count of pieces: a whole count without decimals (2 gives "2"), a part in its shortest form ("1.5").
QString countText(const Decimal& value);

}  // namespace numfmt

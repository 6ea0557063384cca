#pragma once
// Numbers in the invoice forms live as texts. They are parsed where they are computed (an empty or
// unreadable text takes a default) and results are written back with a fixed number of decimals,
// a zero result shown as an empty field. Every screen and state holder uses these helpers.
#include <QString>

namespace numfmt {

// The number in text, or fallback when the text is empty, does not parse or is not-a-number.
// Accepts an optional sign, digits with an optional decimal point, an optional exponent and
// "Infinity"; surrounding white space is ignored.
double parseDouble(const QString& text, double fallback = 0.0);

// True when text holds a number (by the rule above) that is neither 0 nor not-a-number.
bool isNonZeroNumber(const QString& text);

// The text itself when it is a non-zero number, otherwise "": zero results show as empty fields.
QString setEmptyTextIfZero(const QString& text);

// value written with exactly `decimals` digits after the point (an exact tie goes away from zero),
// without hiding zero. Infinite values give "Infinity" / "-Infinity", not-a-number gives "NaN".
QString toFixed(double value, int decimals);

// toFixed(value, 3) / toFixed(value, 2) passed through setEmptyTextIfZero.
QString fixedThree(double value);
QString fixedTwo(double value);

// The shortest text that reads back as value, always with a decimal point: 2 gives "2.0",
// 0.5 gives "0.5".
QString shortestReal(double value);

}  // namespace numfmt

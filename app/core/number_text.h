#pragma once
// The text of a number written out in characters (a JSON number of an answer, the digits of a
// double), kept digit for digit.
#include <QString>
#include <QtGlobal>
#include <string_view>

namespace numtext {

// The shortest text of the number a text holds, in the form of Decimal::toShortest but with every
// digit the text has (none rounded away, however many): "2.50" gives "2.5", "1e3" "1000.0",
// "12345678901234.0005" itself, "1e21" "1e+21", "-0.0" keeps its sign. The text is an optional
// sign, ASCII digits with an optional point and an optional exponent, nothing around it (a JSON
// number, or the scientific form of std::to_chars); anything else gives "NaN". An exponent beyond
// +-10^15 stands for the infinity or the zero it comes to.
QString shortest(std::string_view number);

// sign, digits x 10^exponent in that form; the digits without a leading or a trailing zero (none at
// all for zero). Plain notation with at least one digit after the point from 10^-6 up to below
// 10^21, an exponent outside ("1.5e-7", "1e+21").
QString shortest(bool negative, std::string_view digits, qint64 exponent);

}  // namespace numtext

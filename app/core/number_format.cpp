/*
 * Turns form texts into decimals and decimals back into texts, holding no state of its own.
 * Reading goes through Decimal::parse, except for whole numbers, which Qt reads as 64-bit
 * integers, and the count of decimal places, which scans the characters itself. Writing is left to
 * Decimal, whose fixed form rounds while its shortest form does not.
 */
#include "core/number_format.h"

#include <algorithm>

namespace numfmt {

Decimal parseDouble(const QString& text, Decimal fallback) {
    if (text.isEmpty()) return fallback;
    const Decimal v = Decimal::parse(text);
    return v.isNaN() ? fallback : v;
}

bool isNonZeroNumber(const QString& text) {
    const Decimal v = Decimal::parse(text);
    return !v.isNaN() && !v.isZero();
}

QString setEmptyTextIfZero(const QString& text) { return isNonZeroNumber(text) ? text : QString(); }

QString toFixed(const Decimal& value, int decimals) { return value.toFixed(decimals); }

QString fixedThree(const Decimal& value) { return value.toFixedOrEmpty(3); }

QString fixedTwo(const Decimal& value) { return value.toFixedOrEmpty(2); }

std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int decimalPlaces(QStringView text) {
    text = text.trimmed();
    const qsizetype e = std::max(text.indexOf(u'e'), text.indexOf(u'E'));
    const QStringView mantissa = e < 0 ? text : text.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    // Far beyond the 6,176 places a decimal number can hold, and far from an int's limits.
    constexpr qint64 kFar = 100000;
    qint64 places = point < 0 ? 0 : mantissa.size() - point - 1;
    if (e >= 0) {
        QStringView exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        if (negative || exponent.startsWith(u'+')) exponent = exponent.mid(1);
        qint64 shift = 0;
        for (const QChar c : exponent) {
            if (!c.isDigit()) break;
            // Capped at every digit, so an exponent of any length can't overflow the next
            // multiplication.
            shift = std::min(kFar, shift * 10 + c.digitValue());
        }
        places += negative ? shift : -shift;
    }
    // A positive exponent can outweigh the written places: "1.5e3" comes to 1 - 3 = -2, which
    // counts as 0.
    return int(std::clamp<qint64>(places, 0, 2 * kFar));
}

QString shortestReal(const Decimal& value) { return value.toShortest(); }

QString countText(const Decimal& value) {
    // The comparison is numeric, so 2.00 equals its rounding and gives "2", while 1.5 differs from
    // 2 and keeps its fraction.
    if (value.isFinite() && value == value.rounded(0)) return value.toFixed(0);
    return value.toShortest();
}

}  // namespace numfmt

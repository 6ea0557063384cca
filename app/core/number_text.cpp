/*
 * Writes a decimal number in its shortest text, choosing plain or exponent notation by magnitude.
 * The text overload scans a number into a sign, significant digits and a power of ten, strips the
 * zeros at both ends and hands the parts to the other overload, which only lays out characters.
 * That one writes the digits as given, so a caller must strip the zeros first. Nothing is rounded
 * on the way.
 */
#include "core/number_text.h"

#include <QVarLengthArray>
#include <charconv>

namespace numtext {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

QString shortest(bool negative, std::string_view digits, qint64 exponent) {
    if (digits.empty()) return negative ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const qint64 count = qint64(digits.size());
    const qint64 adjusted = exponent + count - 1;  // the exponent of the first digit
    // Plain notation covers first-digit exponents from -6 to 20: 0.000001 stays plain, while
    // digits "15" with exponent -8 give -7 and become "1.5e-7".
    const bool scientific = adjusted >= 21 || adjusted < -6;
    // The longest form: sign, "0.", six zeros or twenty, the digits, ".0" or an exponent of 20 digits.
    QString text(qsizetype(count + 32), Qt::Uninitialized);
    QChar* const start = text.data();
    QChar* out = start;
    auto put = [&](char c) { *out++ = QLatin1Char(c); };
    auto putDigits = [&](std::string_view run) {
        for (char c : run) put(c);
    };
    auto putZeros = [&](qint64 n) {
        for (; n > 0; --n) put('0');
    };
    if (negative) put('-');
    if (scientific) {
        put(digits[0]);
        if (count > 1) {
            put('.');
            putDigits(digits.substr(1));
        }
        put('e');
        put(adjusted < 0 ? '-' : '+');
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, adjusted < 0 ? -adjusted : adjusted).ptr;
        putDigits(std::string_view(buf, size_t(end - buf)));
    } else if (exponent >= 0) {
        putDigits(digits);
        putZeros(exponent);
        put('.');
        put('0');
    } else if (count > -exponent) {
        // Digits "4995" with exponent -3 split after 4 - 3 = 1 digit, giving "4.995".
        putDigits(digits.substr(0, size_t(count + exponent)));
        put('.');
        putDigits(digits.substr(size_t(count + exponent)));
    } else {
        put('0');
        put('.');
        // Digits "5" with exponent -3 need 3 - 1 = 2 zeros after the point, giving "0.005".
        putZeros(-exponent - count);
        putDigits(digits);
    }
    text.truncate(out - start);
    return text;
}

QString shortest(std::string_view number) {
    const char* p = number.data();
    const char* const end = p + number.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // The significant digits, and the exponent of the last one.
    QVarLengthArray<char, 64> digits;
    qint64 exponent = 0;
    qsizetype seen = 0;
    auto take = [&](char c) {
        // A leading zero is dropped here but still counts in seen and, after the point, in the
        // exponent: "0.05" gives "5" with exponent -2.
        if (digits.isEmpty() && c == '0') return;
        digits.append(c);
    };
    for (; p < end && isDigit(*p); ++p, ++seen) take(*p);
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p, ++seen, --exponent) take(*p);
    if (seen == 0) return QStringLiteral("NaN");
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
        constexpr qint64 kLimit = 1000000000000000LL;  // 10^15
        qint64 written = 0;
        const char* const expStart = p;
        for (; p < end && isDigit(*p); ++p)
            if (written <= kLimit) written = written * 10 + (*p - '0');
        if (p == expStart) return QStringLiteral("NaN");
        // An exponent this far out decides the result alone: nonzero digits become a signed zero
        // or infinity, while a zero stays zero.
        if (written > kLimit && !digits.isEmpty()) {
            if (expNegative) digits.clear();
            else return (negative ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
        }
        exponent += expNegative ? -written : written;
    }
    if (p != end) return QStringLiteral("NaN");
    // "12.500" arrives as 12500 with exponent -3 and leaves as 125 with exponent -1.
    while (!digits.isEmpty() && digits.back() == '0') {
        digits.removeLast();
        ++exponent;
    }
    return shortest(negative, std::string_view(digits.data(), size_t(digits.size())), exponent);
}

}  // namespace numtext

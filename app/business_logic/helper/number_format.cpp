#include "business_logic/helper/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/json_text.h"

namespace numfmt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isSpace(QChar c) { return c.isSpace(); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads text as a number; NaN when it is not one.
double readNumber(const QString& text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpace(QChar(p[begin]))) ++begin;
    while (end > begin && isSpace(QChar(p[end - 1]))) --end;
    if (begin == end) return kNaN;

    // Copied into a small ASCII buffer for from_chars; a number longer than this is not a form value.
    char buf[128];
    qsizetype n = 0;
    qsizetype i = begin;
    bool negative = false;
    if (p[i] == u'+' || p[i] == u'-') {
        negative = p[i] == u'-';
        ++i;
    }
    if (end - i == 8 && QStringView(p + i, 8) == QLatin1String("Infinity")) return negative ? -kInf : kInf;
    if (end - i > qsizetype(sizeof buf) - 2) return kNaN;

    // Decimal exponent of the first significant digit, to tell overflow from underflow.
    qint64 magnitude = 0;
    bool seenSignificant = false;
    qsizetype intDigits = 0, fracDigits = 0;
    for (; i < end && isDigit(p[i]); ++i) {
        buf[n++] = char(p[i]);
        ++intDigits;
        if (p[i] != u'0') seenSignificant = true;
        if (seenSignificant) ++magnitude;
    }
    if (i < end && p[i] == u'.') {
        buf[n++] = '.';
        for (++i; i < end && isDigit(p[i]); ++i) {
            buf[n++] = char(p[i]);
            ++fracDigits;
            if (!seenSignificant) {
                if (p[i] != u'0') seenSignificant = true;
                else --magnitude;
            }
        }
    }
    if (intDigits + fracDigits == 0) return kNaN;
    if (i < end && (p[i] == u'e' || p[i] == u'E')) {
        buf[n++] = 'e';
        ++i;
        bool expNegative = false;
        if (i < end && (p[i] == u'+' || p[i] == u'-')) {
            expNegative = p[i] == u'-';
            buf[n++] = char(p[i]);
            ++i;
        }
        qint64 exponent = 0;
        const qsizetype expStart = i;
        for (; i < end && isDigit(p[i]); ++i) {
            buf[n++] = char(p[i]);
            if (exponent < 100000) exponent = exponent * 10 + (p[i] - u'0');
        }
        if (i == expStart) return kNaN;
        magnitude += expNegative ? -exponent : exponent;
    }
    if (i != end) return kNaN;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(buf, buf + n, value);
    if (ec == std::errc::result_out_of_range) value = (seenSignificant && magnitude > 0) ? kInf : 0.0;
    else if (ec != std::errc() || ptr != buf + n) return kNaN;
    return negative ? -value : value;
}

}  // namespace

double parseDouble(const QString& text, double fallback) {
    if (text.isEmpty()) return fallback;
    const double v = readNumber(text);
    return std::isnan(v) ? fallback : v;
}

bool isNonZeroNumber(const QString& text) {
    const double v = readNumber(text);
    return !std::isnan(v) && v != 0.0;
}

QString setEmptyTextIfZero(const QString& text) { return isNonZeroNumber(text) ? text : QString(); }

QString toFixed(double value, int decimals) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (std::fabs(value) >= 1e21) {
        // Too large for a fixed form: the shortest text of the number, as its text form elsewhere.
        return json::textForm(Json(value));
    }
    // An exact tie (the binary value lies exactly half-way between two results) goes away from zero;
    // everything else is rounded correctly from the exact binary value by the C library. The value is
    // a tie exactly when value x 2^(decimals+1) is an odd whole number (10^d = 2^d x 5^d, and 5^d is
    // odd); the scaling by a power of two is exact at every magnitude.
    const double halves = std::ldexp(value, decimals + 1);
    if (std::trunc(halves) == halves && std::fmod(halves, 2.0) != 0.0) {
        // The tie's decimal expansion ends at the next digit, a 5: written exactly, then rounded up
        // in magnitude by hand.
        char tie[400];
        std::snprintf(tie, sizeof tie, "%.*f", decimals + 1, value);
        std::string digits(tie);
        digits.pop_back();                      // the final 5
        if (decimals == 0) digits.pop_back();   // the point
        qsizetype i = qsizetype(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] != '-'; --i) {
            char& c = digits[size_t(i)];
            if (c == '.') continue;
            if (c != '9') {
                ++c;
                break;
            }
            c = '0';
        }
        if (i < 0 || digits[size_t(i)] == '-') digits.insert(size_t(i + 1), 1, '1');
        return QString::fromStdString(digits);
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return QString::fromLatin1(buf);
}

QString fixedThree(double value) {
    if (std::isnan(value)) return QString();
    return setEmptyTextIfZero(toFixed(value, 3));
}

QString fixedTwo(double value) {
    if (std::isnan(value)) return QString();
    return setEmptyTextIfZero(toFixed(value, 2));
}

QString shortestReal(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // The same shortest form that the text form of a JSON number has: 2 gives "2.0".
    return json::textForm(Json(value));
}

}  // namespace numfmt

#include "core/decimal.h"
#include "core/number_text.h"

#include <QChar>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The library's calling convention: arguments and results by value, the rounding mode and the status
// flags passed with each call (no global state shared between callers).
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
extern "C" {
#include <bid_conf.h>
#include <bid_functions.h>
}

namespace {
// Every rounding, of an operation to 34 digits or of a value to n places, takes an exact half away
// from zero.
constexpr _IDEC_round kRounding = BID_ROUNDING_TIES_AWAY;
constexpr int kExponentBias = 6176;
constexpr int kMinExponent = -6176;
constexpr int kMaxExponent = 6111;
constexpr qsizetype kMaxTextLength = 126;
constexpr unsigned __int128 kTenTo34 = (unsigned __int128)10000000000000000ULL * 1000000000000000000ULL;
}  // namespace

struct DecimalBits {
    static BID_UINT128 of(const Decimal& d) {
        BID_UINT128 b;
        b.w[0] = d._lo;
        b.w[1] = d._hi;
        return b;
    }
    static Decimal from(const BID_UINT128& b) {
        Decimal d;
        d._lo = b.w[0];
        d._hi = b.w[1];
        return d;
    }
    // A finite value whose coefficient is below 2^64 (its high bits zero): sign, exponent and
    // coefficient are read straight from the encoding.
    static bool isSmall(const Decimal& d) {
        return (d._hi & 0x6000000000000000ULL) != 0x6000000000000000ULL && (d._hi & 0x0001FFFFFFFFFFFFULL) == 0;
    }
    static int exponentOf(const Decimal& d) { return int((d._hi >> 49) & 0x3FFF) - kExponentBias; }
    // sign bit | coefficient x 10^exponent; the coefficient below 10^34, the exponent in range.
    static Decimal make128(std::uint64_t sign, unsigned __int128 coefficient, int exponent) {
        Decimal d;
        d._lo = std::uint64_t(coefficient);
        d._hi = sign | (std::uint64_t(exponent + kExponentBias) << 49) | std::uint64_t(coefficient >> 64);
        return d;
    }
    // coefficient x 10^exponent; the coefficient below 2^64, the exponent in range.
    static Decimal make(bool negative, std::uint64_t coefficient, int exponent) {
        Decimal d;
        d._lo = coefficient;
        d._hi = (negative ? Decimal::kSignBit : 0) | (std::uint64_t(exponent + kExponentBias) << 49);
        return d;
    }
};

namespace {

BID_UINT128 bits(const Decimal& d) { return DecimalBits::of(d); }
Decimal value(const BID_UINT128& b) { return DecimalBits::from(b); }

bool isSpace(char16_t c) {
    if (c > u' ' && c < 0x7f) return false;  // printable ASCII, the usual case
    return QChar(c).isSpace();
}
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <class Ch>
bool isDigit(Ch c) {
    return c >= Ch('0') && c <= Ch('9');
}

template <class Ch>
bool isInfinityWord(const Ch* p, qsizetype n) {
    static constexpr char kWord[] = "Infinity";
    if (n != 8) return false;
    for (qsizetype i = 0; i < 8; ++i)
        if (p[i] != Ch(kWord[i])) return false;
    return true;
}

// Reads the number in [p, p + size); not-a-number for anything else.
template <class Ch>
Decimal parseText(const Ch* p, qsizetype size) {
    qsizetype begin = 0, end = size;
    while (begin < end && isSpace(p[begin])) ++begin;
    while (end > begin && isSpace(p[end - 1])) --end;
    qsizetype i = begin;
    bool negative = false;
    if (i < end && (p[i] == Ch('+') || p[i] == Ch('-'))) {
        negative = p[i] == Ch('-');
        ++i;
    }
    if (isInfinityWord(p + i, end - i)) return Decimal::infinity(negative);
    if (i == end || end - i > kMaxTextLength) return Decimal::notANumber();

    // The significant digits (leading zeros dropped), kept for the library when there are more than
    // a 64-bit coefficient holds, and the exponent of the last digit.
    char digits[kMaxTextLength + 1];
    int digitCount = 0;
    std::uint64_t coefficient = 0;
    qsizetype intDigits = 0, fracDigits = 0;
    auto take = [&](Ch c) {
        if (digitCount == 0 && c == Ch('0')) return;
        digits[digitCount++] = char(c);
        if (digitCount <= 19) coefficient = coefficient * 10 + std::uint64_t(c - Ch('0'));
    };
    for (; i < end && isDigit(p[i]); ++i, ++intDigits) take(p[i]);
    if (i < end && p[i] == Ch('.'))
        for (++i; i < end && isDigit(p[i]); ++i, ++fracDigits) take(p[i]);
    if (intDigits + fracDigits == 0) return Decimal::notANumber();

    qint64 exponent = 0;
    if (i < end && (p[i] == Ch('e') || p[i] == Ch('E'))) {
        ++i;
        bool expNegative = false;
        if (i < end && (p[i] == Ch('+') || p[i] == Ch('-'))) {
            expNegative = p[i] == Ch('-');
            ++i;
        }
        const qsizetype expStart = i;
        for (; i < end && isDigit(p[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (p[i] - Ch('0'));  // far past any range
        if (i == expStart) return Decimal::notANumber();
        if (expNegative) exponent = -exponent;
    }
    if (i != end) return Decimal::notANumber();

    exponent -= fracDigits;
    if (digitCount == 0) {  // zero keeps its sign; its exponent only needs to be in range
        return DecimalBits::make(negative, 0, int(std::clamp<qint64>(exponent, kMinExponent, kMaxExponent)));
    }
    if (digitCount <= 19 && exponent >= kMinExponent && exponent <= kMaxExponent)
        return DecimalBits::make(negative, coefficient, int(exponent));

    // Long coefficients are rounded to 34 digits and extreme exponents overflow or underflow by the
    // library's own rules.
    std::string text;
    text.reserve(size_t(digitCount) + 12);
    if (negative) text += '-';
    text.append(digits, size_t(digitCount));
    text += 'E';
    text += std::to_string(exponent);
    _IDEC_flags flags = 0;
    return value(bid128_from_string(text.data(), kRounding, &flags));
}

// The parts of a finite value as the library writes it ("+4995E-3"): sign, digits, exponent.
struct Parts {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Parts partsOf(const Decimal& d) {
    char text[64];
    _IDEC_flags flags = 0;
    bid128_to_string(text, bits(d), &flags);
    Parts parts;
    parts.negative = text[0] == '-';
    const char* p = text + 1;
    const char* e = std::strchr(p, 'E');
    parts.digits.assign(p, size_t(e - p));
    parts.exponent = std::atoi(e + 1);
    return parts;
}

bool allZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// A finite value already rounded to `places` (its exponent is at least -places), in fixed form.
QString fixedText(const Decimal& rounded, int places) {
    const Parts parts = partsOf(rounded);
    if (allZero(parts.digits)) return places > 0 ? QStringLiteral("0.") + QString(places, QLatin1Char('0')) : QStringLiteral("0");
    std::string n = parts.digits;
    n.append(size_t(std::max(0, parts.exponent + places)), '0');
    if (n.size() < size_t(places) + 1) n.insert(0, size_t(places) + 1 - n.size(), '0');
    if (places > 0) n.insert(n.size() - size_t(places), 1, '.');
    if (parts.negative) n.insert(0, 1, '-');
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

QString specialText(const Decimal& d) {
    if (d.isNaN()) return QStringLiteral("NaN");
    return d.isNegative() ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

}  // namespace

Decimal Decimal::parse(QStringView text) {
    return parseText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

Decimal Decimal::parse(std::string_view text) { return parseText(text.data(), qsizetype(text.size())); }

Decimal Decimal::notANumber() {
    Decimal d;
    d._lo = 0;
    d._hi = 0x7c00000000000000ULL;
    return d;
}

Decimal Decimal::infinity(bool negative) {
    Decimal d;
    d._lo = 0;
    d._hi = (negative ? kSignBit : 0) | 0x7800000000000000ULL;
    return d;
}

bool Decimal::isNaN() const { return bid128_isNaN(bits(*this)); }
bool Decimal::isInfinite() const { return bid128_isInf(bits(*this)); }
bool Decimal::isZero() const { return bid128_isZero(bits(*this)); }

Decimal operator+(const Decimal& a, const Decimal& b) {
    // Two values of the same sign and exponent whose coefficients fit 64 bits (sums of weights,
    // totals, pieces): the exact sum without the library's general alignment.
    if (a._hi == b._hi && DecimalBits::isSmall(a)) {
        std::uint64_t sum;
        if (!__builtin_add_overflow(a._lo, b._lo, &sum)) {
            Decimal r = a;
            r._lo = sum;
            return r;
        }
    }
    _IDEC_flags flags = 0;
    return value(bid128_add(bits(a), bits(b), kRounding, &flags));
}
Decimal operator-(const Decimal& a, const Decimal& b) {
    _IDEC_flags flags = 0;
    return value(bid128_sub(bits(a), bits(b), kRounding, &flags));
}
Decimal operator*(const Decimal& a, const Decimal& b) {
    // Coefficients below 2^64 whose product has at most 34 digits: the exact product, its exponent
    // the sum of the two (weight x karat, total x VAT).
    if (DecimalBits::isSmall(a) && DecimalBits::isSmall(b)) {
        const unsigned __int128 product = (unsigned __int128)a._lo * b._lo;
        const int exponent = DecimalBits::exponentOf(a) + DecimalBits::exponentOf(b);
        if (product < kTenTo34 && exponent >= kMinExponent && exponent <= kMaxExponent)
            return DecimalBits::make128((a._hi ^ b._hi) & Decimal::kSignBit, product, exponent);
    }
    _IDEC_flags flags = 0;
    return value(bid128_mul(bits(a), bits(b), kRounding, &flags));
}
Decimal operator/(const Decimal& a, const Decimal& b) {
    _IDEC_flags flags = 0;
    return value(bid128_div(bits(a), bits(b), kRounding, &flags));
}

bool operator==(const Decimal& a, const Decimal& b) {
    // Same sign and exponent, coefficients below 2^64: equal exactly when the coefficients are.
    if (a._hi == b._hi && DecimalBits::isSmall(a)) return a._lo == b._lo;
    _IDEC_flags flags = 0;
    return bid128_quiet_equal(bits(a), bits(b), &flags);
}
bool operator<(const Decimal& a, const Decimal& b) {
    _IDEC_flags flags = 0;
    return bid128_quiet_less(bits(a), bits(b), &flags);
}
bool operator<=(const Decimal& a, const Decimal& b) {
    _IDEC_flags flags = 0;
    return bid128_quiet_less_equal(bits(a), bits(b), &flags);
}

Decimal Decimal::rounded(int places) const {
    if (!isFinite()) return *this;
    _IDEC_flags flags = 0;
    Decimal r = *this;
    // Only a value with more places than asked is rounded; quantizing one with fewer would add digits
    // and could pass the 34 the format holds.
    if (bid128_quantexp(bits(*this), &flags) < -places)
        r = value(bid128_quantize(bits(*this), bits(DecimalBits::make(false, 1, -places)), kRounding, &flags));
    if (r.isZero()) r._hi &= ~kSignBit;
    return r;
}

QString Decimal::toFixed(int places) const {
    if (!isFinite()) return specialText(*this);
    return fixedText(rounded(places), places);
}

QString Decimal::toFixedOrEmpty(int places) const {
    if (isNaN()) return {};
    if (isInfinite()) return specialText(*this);
    const Decimal r = rounded(places);
    if (r.isZero()) return {};
    return r.toFixed(places);
}

QString Decimal::toShortest() const {
    if (!isFinite()) return specialText(*this);
    Parts parts = partsOf(*this);
    if (allZero(parts.digits)) return QStringLiteral("0.0");
    std::string& d = parts.digits;
    while (d.size() > 1 && d.back() == '0') {
        d.pop_back();
        ++parts.exponent;
    }
    return numtext::shortest(parts.negative, d, parts.exponent);
}

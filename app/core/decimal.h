#pragma once
// Decimal: an exact decimal number for money, weights and percentages. A trader's totals must be the
// ones a person gets on paper: 1.005 x 0.5 is 0.5025 and rounds to 0.503, where binary floating point
// holds 1.005 as 1.00499999... and gives 0.502.
//
// The value is an IEEE 754 decimal128 (34 significant digits, exponents -6176 to 6111) computed by
// the decimal floating-point library; every operation rounds its result half away from zero to 34
// digits, so sums, differences and products of form values are exact, and only a quotient that has no
// finite decimal form is rounded, far below the thousandths the forms show. Dividing by zero gives an
// infinity (0 / 0 is not a number), as the forms expect.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>

class Decimal {
public:
    // Zero.
    constexpr Decimal() : Decimal(0) {}
    // A whole number, exactly (the constants of the arithmetic: 100, 1000, 21, 24 ...).
    constexpr Decimal(int value) {  // NOLINT(google-explicit-constructor): 18 == karat reads as written
        const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
        _lo = magnitude;
        _hi = (value < 0 ? kSignBit : 0) | kExponentZero;
    }
    // A binary floating-point number is never an amount: build a Decimal from text or from a whole number.
    Decimal(double) = delete;
    Decimal(float) = delete;

    // The number a text holds: optional white space around an optional sign, ASCII digits with an
    // optional decimal point (at least one digit), an optional exponent ("1e3" is 1000, "2.5E-1" is
    // 0.25), or "Infinity". Any other text, and a text of more than 126 characters, is not a number.
    static Decimal parse(QStringView text);
    static Decimal parse(std::string_view text);
    static Decimal notANumber();
    static Decimal infinity(bool negative = false);

    bool isNaN() const;
    bool isInfinite() const;
    bool isFinite() const { return !isNaN() && !isInfinite(); }
    // True for 0 and -0 (at any exponent).
    bool isZero() const;
    // The sign bit; -0 is negative too.
    bool isNegative() const { return (_hi & kSignBit) != 0; }

    // The operations take whole numbers on either side: 1 - discount / total reads as written.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const {
        Decimal d = *this;
        d._hi ^= kSignBit;
        return d;
    }
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    // Numeric comparison: 18.0 == 18 and 0 == -0; anything compared with not-a-number is false
    // (but != is true).
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend bool operator!=(const Decimal& a, const Decimal& b) { return !(a == b); }
    friend bool operator<(const Decimal& a, const Decimal& b);
    friend bool operator<=(const Decimal& a, const Decimal& b);
    friend bool operator>(const Decimal& a, const Decimal& b) { return b < a; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return b <= a; }

    // Rounded to `places` digits after the point, an exact half going away from zero (2.675 gives
    // 2.68, -2.675 gives -2.68). A result of zero is zero, never -0. Infinities and not-a-number
    // stay as they are.
    Decimal rounded(int places) const;

    // Rounded to `places` digits and written with exactly that many after the point ("12.500"),
    // whatever the magnitude (1e21 gives "1000000000000000000000.000"); never "-0.000".
    // Infinities are written "Infinity" / "-Infinity", not-a-number "NaN".
    QString toFixed(int places) const;
    // toFixed, but "" when the rounded value is zero or the value is not a number: a zero result
    // shows as an empty field.
    QString toFixedOrEmpty(int places) const;
    // The shortest text of the value, always with a decimal point or an exponent: 2 gives "2.0",
    // 0.50 gives "0.5", 1.5e-7 gives "1.5e-7", 1e21 gives "1e+21"; zero gives "0.0".
    QString toShortest() const;

private:
    static constexpr std::uint64_t kSignBit = 0x8000000000000000ULL;
    static constexpr std::uint64_t kExponentZero = 0x3040000000000000ULL;  // biased exponent 6176, coefficient high bits 0
    friend struct DecimalBits;
    // The decimal128 encoding (binary integer coefficient), low and high 64 bits.
    alignas(16) std::uint64_t _lo = 0;
    std::uint64_t _hi = kExponentZero;
};

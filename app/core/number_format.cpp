#include "core/number_format.h"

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

QString shortestReal(const Decimal& value) { return value.toShortest(); }

QString countText(const Decimal& value) {
    if (value.isFinite() && value == value.rounded(0)) return value.toFixed(0);
    return value.toShortest();
}

}  // namespace numfmt

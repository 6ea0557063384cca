#include "core/date_text.h"

#include <QRegularExpression>

#include "core/arabic_to_english_number_formatter.h"

namespace date_text {

QString format(const QDate& date) {
    // QDate::toString with a format writes ASCII digits; the conversion keeps it so whatever Qt does.
    return ArabicToEnglishNumberFormatter::convert(date.toString(QStringLiteral("yyyy/MM/dd")));
}

QString today() { return format(QDate::currentDate()); }

std::optional<QDate> read(const QString& text) {
    const QString ascii = ArabicToEnglishNumberFormatter::convert(text.trimmed());
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    auto match = separated.match(ascii);
    if (!match.hasMatch()) match = compact.match(ascii);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid() || date < kFirstDate || date > kLastDate) return std::nullopt;
    return date;
}

}  // namespace date_text

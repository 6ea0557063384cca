#include "core/date_text.h"

#include <QRegularExpression>

#include "core/arabic_to_english_number_formatter.h"

namespace date_text {

QString format(const QDate& date) {
    // QDate::toString with a format writes ASCII digits; the conversion keeps it so whatever Qt does.
    return ArabicToEnglishNumberFormatter::convert(date.toString(QStringLiteral("yyyy/MM/dd")));
}

QString today() { return format(QDate::currentDate()); }

namespace {
// The day of a text in one of the day forms, a time of day after it allowed or not; any year.
std::optional<QDate> dayOf(const QString& text, bool timeAllowed) {
    const QString ascii = ArabicToEnglishNumberFormatter::convert(text.trimmed());
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression timed(QStringLiteral(
        "^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?(?:Z|[+-]\\d{2}:?\\d{2})?$"));
    auto match = separated.match(ascii);
    if (!match.hasMatch()) match = compact.match(ascii);
    if (!match.hasMatch() && timeAllowed) match = timed.match(ascii);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}
}  // namespace

std::optional<QDate> read(const QString& text) {
    const std::optional<QDate> date = dayOf(text, false);
    if (!date || *date < kFirstDate || *date > kLastDate) return std::nullopt;
    return date;
}

std::optional<QDate> readStored(const QString& text) { return dayOf(text, true); }

std::optional<QString> forWrite(const QString& text, const std::optional<QString>& loaded) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (loaded && text == *loaded) return readStored(text) ? std::optional(text) : std::nullopt;
    const std::optional<QDate> date = read(text);
    return date ? std::optional(format(*date)) : std::nullopt;
}

}  // namespace date_text

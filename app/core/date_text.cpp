#include "core/date_text.h"

#include "core/arabic_to_english_number_formatter.h"

namespace date_text {

QString format(const QDate& date) {
    // QDate::toString with a format writes ASCII digits; the conversion keeps it so whatever Qt does.
    return ArabicToEnglishNumberFormatter::convert(date.toString(QStringLiteral("yyyy/MM/dd")));
}

QString today() { return format(QDate::currentDate()); }

}  // namespace date_text

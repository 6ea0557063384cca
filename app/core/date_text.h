#pragma once
// The one written form of a calendar day in forms and request bodies: "yyyy/MM/dd" with ASCII
// digits in every language. The date fields write it, new documents are dated with it.
#include <QDate>
#include <QString>
#include <optional>

namespace date_text {

// "2026/12/17" for 17 December 2026.
QString format(const QDate& date);
// The client's local date of today, in that form.
QString today();

// The days a document may carry.
inline const QDate kFirstDate{2020, 1, 1};
inline const QDate kLastDate{2100, 1, 1};
// The day a typed text stands for: "yyyy/MM/dd" with digits of any script, "-" or "." also
// separating, month and day of one or two digits, or eight digits in a row; none for anything else
// or a day outside kFirstDate .. kLastDate. A document is stored or updated only with such a date.
std::optional<QDate> read(const QString& text);

}  // namespace date_text

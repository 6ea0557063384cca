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
// or a day outside kFirstDate .. kLastDate. A date typed for a document is stored or updated only
// when it is such a date.
std::optional<QDate> read(const QString& text);

// The day a date a document came with stands for, whatever its year: the forms `read` takes, with a
// time of day after it or not ("2024-05-05 00:00:00", "2024-05-05T10:30:00.000000Z"); none for
// anything else.
std::optional<QDate> readStored(const QString& text);

// What a date field's text goes as in a store or update, or none when the write is refused. The date
// the document came with (`loaded`) goes as it came when it stands for a day (readStored): a stored
// document's date is never a reason to refuse its update. A date typed (any other text) must be one
// `read` takes, and goes in the written form. An empty text is always refused.
std::optional<QString> forWrite(const QString& text, const std::optional<QString>& loaded);

}  // namespace date_text

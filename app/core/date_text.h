#pragma once
// The one written form of a calendar day in forms and request bodies: "yyyy/MM/dd" with ASCII
// digits in every language. The date fields write it, new documents are dated with it.
#include <QDate>
#include <QString>

namespace date_text {

// "2026/12/17" for 17 December 2026.
QString format(const QDate& date);
// The client's local date of today, in that form.
QString today();

}  // namespace date_text

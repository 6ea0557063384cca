#pragma once
// The documents behind the signed print links: an Arabic, right-to-left invoice page in HTML, and
// the same invoice laid out as an A4 PDF.
#include <QByteArray>
#include <QString>

#include "store.h"

namespace print_documents {
// The Arabic title of an invoice kind ("فاتورة مبيعات", ...).
QString title(const QString& kind);
// True for the kinds whose print link answers a PDF; the others answer an HTML page.
bool servesPdf(const QString& kind);
// A whole HTML page, with the page's own print buttons and script as a browser would get them.
QByteArray html(const Store& store, const PrintLink& link, const Invoice& invoice);
QByteArray pdf(const Store& store, const PrintLink& link, const Invoice& invoice);
}  // namespace print_documents

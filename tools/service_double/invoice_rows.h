#pragma once
// How the stand-in turns its stored invoices into the rows the server answers (header, totals and
// payments repeated on every row) and a store or update body into a stored invoice.
#include <QString>
#include <variant>

#include "store.h"

namespace invoice_rows {

bool isCalibration(const QString& kind);
// Purchases, purchase returns and buying calibration deal with suppliers; the others with customers.
bool dealsWithSuppliers(const QString& kind);

// A number from a JSON number or a numeric text; fallback for anything else.
double number(const Json& value, double fallback = 0);
// Three decimals, as the server writes amounts and weights.
std::string fixed3(double value);

// The rows of one invoice, as the page, show and lookup answers carry them.
Json answerRows(const Store& store, const QString& kind, const Invoice& invoice);
// The invoice totals, computed from the lines.
struct Totals {
    double withoutVat = 0;
    double vat = 0;
    double discount = 0;
    double net() const { return withoutVat - discount; }
    double grand() const { return net() + vat; }
};
Totals totals(const QString& kind, const Invoice& invoice);
// One line's figures: weight shown, price per gram, total before VAT, VAT amount.
struct LineFigures {
    double weight = 0;
    double price = 0;
    double beforeVat = 0;
    double vat = 0;
};
LineFigures lineFigures(const QString& kind, const Json& line);

// The item card of a product code, or null.
Json itemCard(const Store& store, const Json& productCode);
// The customer or supplier account of an id, or null.
Json account(const Store& store, const QString& kind, const Json& id);

// Reads a store or update body. On success the invoice has its header and lines; bond number,
// branch and series are the caller's. On refusal, the message to answer with 422.
std::variant<Invoice, QString> fromPayload(const Store& store, const QString& kind, const Json& payload);

}  // namespace invoice_rows

/*
 * Turns the invoice payload a client sends into a stored invoice, and a stored invoice back into
 * the rows a client reads. On the way in, fromPayload() checks the branch, payment type, account
 * and lines against the store and gives either the invoice or the text of the first refusal. On
 * the way out, answerRows() works out each line with lineFigures() and the whole invoice with
 * totals(), then writes one flat row per line that repeats the header. Stored headers use one set
 * of keys for all kinds, and the names that differ by kind are put back in the rows. Nothing here
 * changes the store.
 */
#include "invoice_rows.h"

#include <QDate>
#include <cmath>

namespace invoice_rows {

namespace {
// Joined with a slot number from 1 to 5 into keys such as "payment_1_amount". Reading and
// answering both build their keys from this list, so a field added here passes through both.
const char* const kSlotFields[] = {"amount", "payment_method", "reference", "currency_id", "account_guide_id"};

// The first of the keys that obj holds with a non-null value, else null.
Json firstOf(const Json& obj, std::initializer_list<const char*> keys) {
    // The order of the keys is their priority, and a key holding null is passed over as if it were
    // missing.
    for (const char* key : keys)
        if (json::has(obj, key)) return obj.at(key);
    return Json();
}

// Makes a missing key and a null value look the same, so callers have one case to test.
Json at(const Json& obj, const char* key) { return json::has(obj, key) ? obj.at(key) : Json(); }

// Null, empty text and text of spaces are blank, but 0 is not. A discount or total sent as 0
// therefore counts as given and is not replaced by a computed value.
bool isBlank(const Json& value) {
    return value.is_null() || (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty());
}

// The header keeps the payment method under "payment_method_sales" for each kind; this gives the
// name under which the rows answer it. The kinds other than the two calibrations share the sales
// name.
std::string paymentMethodKey(const QString& kind) {
    if (kind == QLatin1String("buying-calibration")) return "payment_method_buying_calibration";
    if (kind == QLatin1String("selling-calibration")) return "payment_method_selling_calibration";
    return "payment_method_sales";
}

// The counterpart for the invoice state, which the header keeps under "sales_state".
std::string stateKey(const QString& kind) {
    if (kind == QLatin1String("buying-calibration")) return "buying_calibration_state";
    if (kind == QLatin1String("selling-calibration")) return "selling_calibration_state";
    return "sales_state";
}

// A karat that isn't in the list gives 0. As the new percentage, that makes lineFigures() answer a
// weight of 0 instead of dividing by it.
double goldPercentage(const Store& store, const Json& karatId) {
    for (const Json& karat : store.list("gold_currencies"))
        if (json::textForm(karat.value("id", Json())) == json::textForm(karatId)) return number(at(karat, "percentage"));
    return 0;
}

bool knownKarat(const Store& store, const Json& karatId) {
    // Without this test a null id would equal the text form of a list entry that has no id, and a
    // line without a karat would pass.
    if (karatId.is_null()) return false;
    for (const Json& karat : store.list("gold_currencies"))
        if (json::textForm(karat.value("id", Json())) == json::textForm(karatId)) return true;
    return false;
}
}  // namespace

bool isCalibration(const QString& kind) { return kind.endsWith(QLatin1String("-calibration")); }

// Decides which account list a kind uses, both in the init data and when an account id is looked
// up, and so also whether a refusal speaks of a supplier or a customer.
bool dealsWithSuppliers(const QString& kind) {
    return kind == QLatin1String("purchases") || kind == QLatin1String("purchases-back") ||
           kind == QLatin1String("buying-calibration");
}

// Takes numbers and numbers written as text, since payloads and fixtures may hold either: 12.5 and
// " 12.5 " give the same value. Null, other types, unreadable text and texts such as "nan" or
// "inf" give the fallback.
double number(const Json& value, double fallback) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    return fallback;
}

std::string fixed3(double value) {
    // Values that would round to zero are set to zero first; otherwise -0.0004 would be written as
    // "-0.000".
    if (std::fabs(value) < 0.0005) value = 0;
    return QString::number(value, 'f', 3).toStdString();
}

Json itemCard(const Store& store, const Json& productCode) {
    if (productCode.is_null()) return Json();
    for (const Json& item : store.list("items"))
        if (json::textForm(item.value("id", Json())) == json::textForm(productCode)) return item;
    return Json();
}

// Searches only the side the kind deals with, so a customer's id on a purchase is found only if a
// supplier has the same id.
Json account(const Store& store, const QString& kind, const Json& id) {
    if (id.is_null()) return Json();
    for (const Json& entry : store.accounts(dealsWithSuppliers(kind)))
        if (json::textForm(entry.value("id", Json())) == json::textForm(id)) return entry;
    return Json();
}

// The figures of one line. A calibration converts a weight from one purity to another and charges
// the fee on the new weight: 10 at 0.875 converted to 0.75 gives 11.667, and a fee of 3 makes 35
// before VAT and 5.25 VAT at 15 percent.
LineFigures lineFigures(const QString& kind, const Json& line) {
    LineFigures f;
    if (isCalibration(kind)) {
        const double w = number(at(line, "def_weight"));
        const double po = number(at(line, "def_percentage"));
        const double pn = number(at(line, "new_percentage"));
        const double fees = number(at(line, "salary"));
        // A calibration line without a readable VAT rate is charged 15 percent; a rate sent as 0
        // stays 0.
        const double vat = number(at(line, "vat"), 15);
        // The percentages only enter as a ratio, so both must use the same scale. A missing new
        // percentage gives weight 0 and avoids a division by zero.
        f.weight = pn > 0 ? w * po / pn : 0;
        f.price = fees;
        f.beforeVat = f.weight * fees;
        f.vat = vat / 100 * f.beforeVat;
        return f;
    }
    const double w = number(at(line, "quantity"));
    const double s = number(at(line, "selling_price"));
    const double fees = number(at(line, "salary"));
    const double vat = number(at(line, "vat"));
    f.weight = w;
    f.price = s;
    const Json total = at(line, "total");
    // A total that was sent wins over the price and includes VAT, so the VAT is taken back out:
    // 115 at 15 percent gives 100 before VAT and 15 VAT. The VAT is the remainder, so both parts
    // add up to the total sent.
    if (total.is_number() || (total.is_string() && !isBlank(total))) {
        const double t = number(total);
        f.beforeVat = t / (1 + vat / 100);
        f.vat = t - f.beforeVat;
    } else {
        // Without a total, the fee is added to the price per unit of weight: 10 at 200 with a fee
        // of 20 gives 2200 before VAT, and 330 VAT at 15 percent.
        f.beforeVat = w * (s + fees);
        f.vat = f.beforeVat * vat / 100;
    }
    return f;
}

// Adds up the lines, then applies the discount to the VAT. With 1000 before VAT, 150 VAT and a
// discount of 10 percent, the discount is 100 and the VAT falls to 150 * (1 - 100 / 1000) = 135.
// The sum before VAT keeps its undiscounted value.
Totals totals(const QString& kind, const Invoice& invoice) {
    Totals t;
    for (const Json& line : invoice.lines) {
        const LineFigures f = lineFigures(kind, line);
        t.withoutVat += f.beforeVat;
        t.vat += f.vat;
    }
    // The discount is kept as sent: the amount, else the percentage of the total without VAT.
    const Json amount = at(invoice.header, "discount_total_value");
    // An amount of 0 is not blank, so it wins over a percentage that was sent with it.
    t.discount = !isBlank(amount) ? number(amount)
                                  : t.withoutVat * number(at(invoice.header, "discount_total")) / 100;
    // The discount lowers the VAT in proportion.
    if (t.discount > 0 && t.withoutVat > 0) t.vat *= 1 - t.discount / t.withoutVat;
    return t;
}

Json answerRows(const Store& store, const QString& kind, const Invoice& invoice) {
    // The totals belong to the whole invoice, so they are worked out once and repeated in each
    // row. An invoice without lines answers an empty list.
    const Totals t = totals(kind, invoice);
    const Json& h = invoice.header;
    const bool calibration = isCalibration(kind);
    Json rows = Json::array();
    int index = 0;
    for (const Json& stored : invoice.lines) {
        // A copy, so that the percentages filled in below reach the answer and not the stored
        // invoice. They have to be filled in before lineFigures() reads the line.
        Json line = stored;
        if (calibration) {
            // Percentages left out in the fixture come from the karat list.
            if (isBlank(at(line, "def_percentage"))) line["def_percentage"] = goldPercentage(store, at(line, "def_currency_id"));
            if (isBlank(at(line, "new_percentage"))) line["new_percentage"] = goldPercentage(store, at(line, "new_currency_id"));
        }
        const LineFigures f = lineFigures(kind, line);
        const Json item = calibration ? Json() : itemCard(store, at(line, "product_code"));
        // A value stored in the line goes out as it is, and the computed one only takes the place
        // of a blank. Without a computed value a blank stays as it was.
        auto fromLine = [&](const char* key, const Json& computed = Json()) {
            const Json v = at(line, key);
            return isBlank(v) && !computed.is_null() ? computed : v;
        };

        Json row = Json::object();
        // Built from the invoice number and the position of the line: the second line of invoice
        // 12 gets 12 * 100 + 1 = 1201. Ids of neighbouring invoices stay apart for up to 100
        // lines. A number that isn't an integer leaves just the position.
        row["id"] = invoice.bondNum.is_number_integer() ? invoice.bondNum.get<qint64>() * 100 + index : index;
        row["product_code"] = at(line, "product_code");
        // For a calibration the quantity is the converted weight, counted as one piece and without
        // a selling price.
        row["quantity"] = calibration ? Json(fixed3(f.weight)) : fromLine("quantity");
        row["quantity_num"] = calibration ? Json(1) : fromLine("quantity_num", Json(1));
        row["selling_price"] = calibration ? Json() : fromLine("selling_price");
        row["salary"] = at(line, "salary");
        // The whole charge of a calibration is its fee, so its fee total equals the amount before
        // VAT.
        row["total_salaries"] = calibration ? Json(fixed3(f.beforeVat))
                                            : fromLine("total_salaries", Json(fixed3(f.weight * number(at(line, "salary")))));
        row["vat"] = at(line, "vat");
        row["total"] = calibration ? Json(fixed3(f.beforeVat + f.vat)) : fromLine("total", Json(fixed3(f.beforeVat + f.vat)));
        row["branch_code_id"] = invoice.branch;
        row["parent_account_guide_id"] = at(h, "parent_account_guide_id");
        row["invoice_total"] = fixed3(t.withoutVat);
        const Json percentage = at(h, "discount_total");
        // A percentage that was sent is repeated. Otherwise it is derived from the amount, so 50
        // off 1000 answers "5.000", and a sum of zero answers 0 instead of dividing by it.
        row["discount_total"] = fixed3(!isBlank(percentage) ? number(percentage)
                                       : t.withoutVat > 0 ? t.discount / t.withoutVat * 100 : 0);
        row["discount_total_value"] = fixed3(t.discount);
        row["vat_total_value"] = fixed3(t.vat);
        row["invoice_net_total"] = fixed3(t.net());
        row["kayed_num"] = at(h, "kayed_num");
        row["bond_num"] = invoice.bondNum;
        row["bond_date"] = at(h, "bond_date");
        row["payment_type"] = at(h, "payment_type");
        // The one stored key goes out under the name the kind uses, and the same holds for the
        // state on the next line.
        row[paymentMethodKey(kind)] = at(h, "payment_method_sales");
        row[stateKey(kind)] = at(h, "sales_state");
        row["total_selling_price"] = fixed3(t.grand());
        row["tax_or_identity_number"] = at(h, "tax_or_identity_number");
        for (int slot = 1; slot <= 5; ++slot)
            for (const char* field : kSlotFields) {
                const std::string key = "payment_" + std::to_string(slot) + "_" + field;
                row[key] = at(h, key.c_str());
            }
        row["client_name"] = at(h, "client_name");
        row["original_invoice_num"] = at(h, "original_invoice_num");
        row["staff_user_id"] = at(h, "staff_user_id");
        row["customer_phone"] = at(h, "customer_phone");
        // A missing flag answers 0, unlike the fields around it, which answer null.
        row["zatca_reported"] = h.value("zatca_reported", Json(0));
        row["zatca_warning"] = at(h, "zatca_warning");
        // Written for each kind so that the rows share these keys; a line that doesn't hold them
        // answers null.
        for (const char* key : {"def_currency_id", "def_weight", "def_percentage", "new_currency_id"})
            row[key] = at(line, key);
        row["new_weight"] = calibration ? Json(fixed3(f.weight)) : Json();
        row["new_percentage"] = at(line, "new_percentage");
        if (calibration) {
            row["total_without_vat"] = fixed3(f.beforeVat);
            row["vat_value"] = fixed3(f.vat);
            row["total_with_vat"] = fixed3(f.beforeVat + f.vat);
        }
        if (kind == QLatin1String("sales-back")) row["sales_invoice_num"] = at(h, "sales_invoice_num");
        if (kind == QLatin1String("purchases-back")) {
            row["purchases_invoice_num"] = at(h, "purchases_invoice_num");
            row["supplier_invoice_num"] = at(h, "supplier_invoice_num");
        }
        // Item fields are null for a calibration, whose lines name karats and not items, and for
        // an item that is no longer in the list.
        row["product_name"] = item.is_null() ? Json() : at(item, "name_a_original");
        row["carat"] = item.is_null() ? Json() : at(item, "karat");
        row["item_card"] = item;
        row["created_at"] = at(h, "created_at");
        rows.push_back(row);
        ++index;
    }
    return rows;
}

// Reads the header from the first row and from the payload around it, then the lines from all
// rows. Checks run in order and the first failure returns its text. The series, the number, the
// entry number and the creation time are left for the caller to set.
std::variant<Invoice, QString> fromPayload(const Store& store, const QString& kind, const Json& payload) {
    const Json rows = at(payload, "val");
    // The rows have to be a non-empty list of objects before the first one is read for the header.
    if (!rows.is_array() || rows.empty()) return QStringLiteral("يجب إضافة سطر واحد على الأقل في الفاتورة");
    for (const Json& row : rows)
        if (!row.is_object()) return QStringLiteral("بيانات الأسطر غير صالحة");
    const Json& first = rows.front();

    Invoice invoice;
    // The payload's own branch wins over the one in the first row.
    const Json branch = json::has(payload, "def_branch") ? payload.at("def_branch") : at(first, "def_branch");
    const double branchId = number(branch, -1);
    bool branchKnown = false;
    // The fallbacks differ, -2 for a stored id and -1 for the sent one, so two unreadable ids
    // never match.
    for (const Json& b : store.list("branches"))
        if (number(at(b, "id"), -2) == branchId) branchKnown = true;
    if (!branchKnown) return QStringLiteral("الفرع غير معروف");
    invoice.branch = qint64(branchId);

    Json& h = invoice.header;
    h = Json::object();
    const Json date = at(first, "bond_date");
    // A blank date becomes today's local date, written with "/"; a date that was sent is kept as
    // it came.
    h["bond_date"] = isBlank(date) ? Json(QDate::currentDate().toString("yyyy/MM/dd").toStdString()) : date;
    h["client_name"] = firstOf(payload, {"client_name"}).is_null() ? at(first, "client_name") : payload.at("client_name");
    h["customer_phone"] = at(payload, "customer_phone");
    h["tax_or_identity_number"] = at(payload, "tax_or_identity_number");

    const Json paymentType = firstOf(payload, {"payment_type"}).is_null() ? at(first, "payment_type") : payload.at("payment_type");
    const double type = number(paymentType, 0);
    // Only exactly 1 and 2 pass, so a missing type, read as 0, and 1.5 are refused, and the cast
    // to int below loses nothing.
    if (type != 1 && type != 2) return QStringLiteral("يرجى اختيار نوع الدفع");
    h["payment_type"] = int(type);
    // Each kind sends the method under its own name, and here it is stored under a single one,
    // which answerRows() turns back. The payload's "payment_method" is used only when the first
    // row has none of them.
    Json method = firstOf(first, {"payment_method_sales", "payment_method_sales_back", "payment_method_purchases_back",
                                  "payment_method_buying_calibration", "payment_method_selling_calibration"});
    if (method.is_null()) method = at(payload, "payment_method");
    h["payment_method_sales"] = method;
    Json state = firstOf(first, {"sales_state", "purchases_back_state", "buying_calibration_state",
                                 "selling_calibration_state"});
    if (state.is_null()) state = firstOf(payload, {"selling_calibration_state", "buying_calibration_state"});
    h["sales_state"] = state;

    Json accountId = at(payload, "parent_account_guide_id");
    if (accountId.is_null()) accountId = at(first, "parent_account_guide_id");
    const bool suppliers = dealsWithSuppliers(kind);
    // An account that was sent must exist on the kind's side whatever the payment type. No account
    // at all is accepted here and refused below for type 2 only.
    if (!accountId.is_null() && account(store, kind, accountId).is_null())
        return suppliers ? QStringLiteral("المورد غير موجود") : QStringLiteral("العميل غير موجود");
    if (type == 2 && accountId.is_null())
        return suppliers ? QStringLiteral("يرجى اختيار المورد للفاتورة الآجلة")
                         : QStringLiteral("يرجى اختيار العميل للفاتورة الآجلة");
    h["parent_account_guide_id"] = accountId;
    h["staff_user_id"] = at(payload, "staff_user_id");
    for (int slot = 1; slot <= 5; ++slot)
        for (const char* field : kSlotFields) {
            const std::string key = "payment_" + std::to_string(slot) + "_" + field;
            h[key] = at(first, key.c_str());
        }
    // Both forms of the discount are stored as sent; totals() decides which one counts.
    h["discount_total"] = at(first, "discount_total");
    h["discount_total_value"] = at(first, "discount_total_value");
    if (kind == QLatin1String("sales-back")) h["sales_invoice_num"] = at(first, "sales_invoice_num");
    if (kind == QLatin1String("purchases-back")) {
        h["purchases_invoice_num"] = at(first, "purchases_invoice_num");
        h["supplier_invoice_num"] = at(first, "supplier_invoice_num");
    }

    // Counted from 1, since the number goes into the refusal text that names the line.
    int lineNo = 0;
    for (const Json& row : rows) {
        ++lineNo;
        Json line = Json::object();
        if (isCalibration(kind)) {
            // Both karats must be in the list, because answerRows() looks up percentages that were
            // left blank by these ids.
            if (!knownKarat(store, at(row, "def_currency_id")) || !knownKarat(store, at(row, "new_currency_id")))
                return QStringLiteral("يرجى اختيار العيار في السطر %1").arg(lineNo);
            if (number(at(row, "def_weight")) <= 0) return QStringLiteral("يرجى إدخال الوزن في السطر %1").arg(lineNo);
            // Only the listed keys are stored and anything else in the row is dropped. The new
            // weight and the VAT figures are kept as sent, but answerRows() works them out again.
            for (const char* key : {"def_currency_id", "def_weight", "def_percentage", "new_currency_id", "new_weight",
                                    "new_percentage", "salary", "vat", "total_without_vat", "vat_value", "total_with_vat"})
                line[key] = at(row, key);
        } else {
            // A missing product code is refused as well, since itemCard() gives null for it.
            if (itemCard(store, at(row, "product_code")).is_null())
                return QStringLiteral("يرجى اختيار الصنف في السطر %1").arg(lineNo);
            if (number(at(row, "quantity")) <= 0) return QStringLiteral("يرجى إدخال الوزن في السطر %1").arg(lineNo);
            for (const char* key : {"product_code", "quantity", "quantity_num", "selling_price", "salary",
                                    "total_salaries", "vat", "total"})
                line[key] = at(row, key);
        }
        invoice.lines.push_back(line);
    }
    return invoice;
}

}  // namespace invoice_rows

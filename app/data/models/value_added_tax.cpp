/*
 * Maps a VAT declaration between its JSON object and a record with named header texts and an
 * indexed array of line texts. One key table drives the lines in both directions: reading looks a
 * key up to find its slot, and writing walks the table and sends each slot under its key. Access
 * by key goes through the same lookup, so table order and array order are one and the same.
 */
#include "data/models/value_added_tax.h"

#include <stdexcept>

#include "platform/utf8_text.h"

const std::array<const char*, ValueAddedTax::kLineCount>& ValueAddedTax::lineKeys() {
    // Position is meaning here: entry i names lines[i]. When adding or removing a key, change
    // kLineCount too; an extra key does not compile, but one too few compiles and leaves a null
    // pointer at the end.
    static const std::array<const char*, kLineCount> keys{
        "sales_basic_rate",           "sales_basic_rate_ta3dil",           "sales_basic_rate_added_tax",
        "sales_citizens",             "sales_citizens_ta3dil",
        "sales_zero_rate",            "sales_zero_rate_ta3dil",
        "exports",                    "exports_ta3dil",
        "sales_no_tax",               "sales_no_tax_ta3dil",
        "total_sales",                "total_sales_ta3dil",                "total_sales_added_tax",
        "purchases_basic_rate",       "purchases_basic_rate_ta3dil",       "purchases_basic_rate_added_tax",
        "imports_pay_in_customs",     "imports_pay_in_customs_ta3dil",     "imports_pay_in_customs_added_tax",
        "imports_reverse_calculated", "imports_reverse_calculated_ta3dil", "imports_reverse_calculated_added_tax",
        "purchases_zero_rate",        "purchases_zero_rate_ta3dil",
        "purchases_no_tax",           "purchases_no_tax_ta3dil",
        "total_purchases",            "total_purchases_ta3dil",            "total_purchases_added_tax",
        "total_value_current_period_added_tax",
        "corrections_last_period_added_tax",
        "value_last_period_added_tax",
        "due_value_added_tax",
    };
    return keys;
}

// Compares whole keys, case included. "sales_basic_rate" gives 0, "sales_citizens" gives 3 and
// "due_value_added_tax" gives 33.
int ValueAddedTax::lineIndex(QStringView key) {
    const auto& keys = lineKeys();
    for (int i = 0; i < kLineCount; ++i)
        if (key == QLatin1String(keys[i])) return i;
    return -1;
}

// An unknown key throws, because -1 must not reach the array. The reference points into this
// record, so it must not outlive it, and a later setLine on the same key changes the text it
// shows.
const QString& ValueAddedTax::line(QStringView key) const {
    const int i = lineIndex(key);
    if (i < 0) throw std::out_of_range("not a line of the declaration");
    return lines[i];
}

void ValueAddedTax::setLine(QStringView key, const QString& value) {
    const int i = lineIndex(key);
    if (i < 0) throw std::out_of_range("not a line of the declaration");
    lines[i] = value;
}

ValueAddedTax ValueAddedTax::fromJson(const json::Value& value) {
    if (!value.isObject()) throw json::ReadError("a declaration is not an object");
    ValueAddedTax vat;
    value.forEachField([&](std::string_view key, const json::Value& field) {
        const bool missing = field.isNull();
        // A null header becomes an empty text, whereas a null line further down becomes "0".
        auto header = [&](QString& target) { target = missing ? QString() : field.text(); };
        if (key == "id") header(vat.id);
        else if (key == "sanad_num") header(vat.sanadNum);
        else if (key == "sanad_date") header(vat.sanadDate);
        else if (key == "date_from") header(vat.dateFrom);
        else if (key == "date_to") header(vat.dateTo);
        else if (key == "branch_id") header(vat.branchId);
        else if (key == "state") header(vat.state);
        else {
            const int i = lineIndex(utf8::text(key));
            // Keys outside the table give -1 and are skipped. Lines whose key does not appear at
            // all keep the "0" set by the constructor.
            if (i >= 0) vat.lines[i] = missing ? QStringLiteral("0") : field.text();
        }
    });
    return vat;
}

Json ValueAddedTax::toJson() const {
    Json out = Json::object();
    if (!id.isEmpty()) out["id"] = json::utf8(id);
    out["sanad_date"] = json::utf8(sanadDate);
    out["date_from"] = json::utf8(dateFrom);
    out["date_to"] = json::utf8(dateTo);
    out["branch_id"] = json::utf8(branchId);
    out["state"] = json::utf8(state);
    const auto& keys = lineKeys();
    // All lines are sent, including those still at "0", with their texts unchanged.
    for (int i = 0; i < kLineCount; ++i) out[keys[i]] = json::utf8(lines[i]);
    return out;
}

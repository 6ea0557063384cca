/*
 * Decodes a balance answer from the outside in: the result's fromJson walks the outer object,
 * hands each element of "rows" to BalanceInquiryRow::fromJson, and both send their amounts through
 * BalanceInquiryResult::amount. A wrong structure throws and ends the whole decoding, while an
 * amount that cannot be used just becomes 0.
 */
#include "data/models/balance_inquiry.h"

#include "core/number_format.h"

Decimal BalanceInquiryResult::amount(const json::Value& value) {
    if (value.isNull()) return 0;
    const Decimal number = numfmt::parseDouble(value.text(), 0);
    // Infinity and NaN are replaced by 0, so the amounts stored in rows and totals are finite.
    return number.isFinite() ? number : Decimal(0);
}

BalanceInquiryRow BalanceInquiryRow::fromJson(const json::Value& json) {
    if (!json.isObject()) throw json::ReadError("a balance row must be an object");
    BalanceInquiryRow row;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "currency_name_a") row.currencyNameA = value.text();
        else if (key == "currency_name_e") row.currencyNameE = value.text();
        else if (key == "net_debit") row.netDebit = BalanceInquiryResult::amount(value);
        else if (key == "net_creditor") row.netCreditor = BalanceInquiryResult::amount(value);
    });
    return row;
}

BalanceInquiryResult BalanceInquiryResult::fromJson(const json::Value& json) {
    if (!json.isObject()) throw json::ReadError("a balance answer must be an object");
    BalanceInquiryResult result;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "rows") {
            // Cleared before the null check, so a repeated "rows" key replaces the earlier list,
            // even when the later value is null.
            result.rows.clear();
            if (value.isNull()) return;
            value.forEachElement([&](const json::Value& row) { result.rows << BalanceInquiryRow::fromJson(row); });
        } else if (key == "converted_to_currency") {
            result.convertedCurrencyName.clear();
            if (value.isNull()) return;
            value.forEachField([&](std::string_view field, const json::Value& v) {
                if (field == "name_a") result.convertedCurrencyName = v.text();
            });
        } else if (key == "net_total_debit") {
            result.netTotalDebit = amount(value);
        } else if (key == "net_total_creditor") {
            result.netTotalCreditor = amount(value);
        }
    });
    return result;
}

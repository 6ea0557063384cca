#pragma once
// The answer of a balance inquiry: the account's net balance per currency and the totals converted
// into the chosen default currency. Amounts are exact decimals read from the answer's text.
#include <QList>
#include <QMetaType>
#include <QString>

#include "core/decimal.h"
#include "platform/json_reader.h"

// The balance of the account in one currency.
struct BalanceInquiryRow {
    QString currencyNameA;  // "currency_name_a"
    QString currencyNameE;  // "currency_name_e"
    Decimal netDebit;       // "net_debit"
    Decimal netCreditor;    // "net_creditor"

    // Throws unless json is an object.
    static BalanceInquiryRow fromJson(const json::Value& json);
};

struct BalanceInquiryResult {
    QList<BalanceInquiryRow> rows;   // "rows"; none when missing or null
    QString convertedCurrencyName;   // "converted_to_currency" → "name_a"
    Decimal netTotalDebit;           // "net_total_debit"
    Decimal netTotalCreditor;        // "net_total_creditor"

    // Throws unless json is an object whose "rows" is a list of objects (or null) and whose
    // "converted_to_currency" is an object (or null).
    static BalanceInquiryResult fromJson(const json::Value& json);

    // An amount of the answer: missing, null or a text that is no number gives 0; a number gives its
    // exact value. "1,250" is no number.
    static Decimal amount(const json::Value& value);
};
Q_DECLARE_METATYPE(BalanceInquiryResult)

/*
 * Copies the known fields of a ledger line as text, amounts and dates included, so nothing is
 * parsed or rounded here; other keys are ignored, and when a key is repeated its last value stays.
 */
#include "data/models/kashf_hesab.h"

KashfHesab KashfHesab::fromJson(const json::Value& json) {
    KashfHesab line;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "debit") line.debit = value.text();
        else if (key == "credit") line.credit = value.text();
        else if (key == "debit_minus_credit") line.debitMinusCredit = value.text();
        else if (key == "state") line.state = value.text();
        else if (key == "kayed_num") line.kayedNum = value.text();
        else if (key == "kayed_date") line.kayedDate = value.text();
        else if (key == "kayed_type") line.kayedType = value.text();
        else if (key == "corresponding_account_name") line.correspondingAccountName = value.text();
        else if (key == "ref_num") line.refNum = value.text();
    });
    return line;
}

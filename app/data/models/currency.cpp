/*
 * Copies the known fields of a currency object as text, the ids included, without checking their
 * form; other keys are ignored and an absent one leaves its member empty.
 */
#include "data/models/currency.h"

Currency Currency::fromJson(const json::Value& json) {
    Currency currency;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") currency.id = value.text();
        else if (key == "code") currency.code = value.text();
        else if (key == "name_a") currency.nameA = value.text();
        else if (key == "name_e") currency.nameE = value.text();
        else if (key == "default_payment_method_id") currency.defaultPaymentMethodId = value.text();
        else if (key == "name_a_original") currency.nameAOriginal = value.text();
    });
    return currency;
}

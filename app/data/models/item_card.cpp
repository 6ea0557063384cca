/*
 * Decodes an item card field by field, stricter than its sibling models: most keys are taken as
 * text, but a VAT flag or a currency of the wrong kind throws.
 */
#include "data/models/item_card.h"

#include "data/models/currency.h"

ItemCard ItemCard::fromJson(const json::Value& json) {
    ItemCard card;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") {
            card.id = value.text();
        } else if (key == "total_code") {
            card.totalCode = value.text();
        } else if (key == "apply_vat") {
            // Null resets the flag, so it also overrides an earlier "apply_vat" of the same
            // object.
            if (value.isNull()) card.applyVat = false;
            else if (value.isBoolean()) card.applyVat = value.boolean();
            else throw json::ReadError("apply_vat must be a boolean");
        } else if (key == "name_a_original") {
            card.nameAOriginal = value.text();
        } else if (key == "karat") {
            card.karat = value.text();
        } else if (key == "currency" && !value.isNull()) {
            // The item's currency is checked but not kept; a null one counts as missing.
            if (!value.isObject()) throw json::ReadError("currency must be an object");
            // Called just for the errors it may throw; the decoded currency is dropped.
            Currency::fromJson(value);
        }
    });
    return card;
}

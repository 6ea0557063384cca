#include "data/models/item_card.h"

#include <stdexcept>

#include "data/models/currency.h"

ItemCard ItemCard::fromJson(const Json& json) {
    ItemCard card;
    card.id = json::textAt(json, "id");
    card.totalCode = json::textAt(json, "total_code");
    if (json::has(json, "apply_vat")) {
        const Json& applyVat = json["apply_vat"];
        if (!applyVat.is_boolean()) throw std::invalid_argument("apply_vat must be a boolean");
        card.applyVat = applyVat.get<bool>();
    }
    card.nameAOriginal = json::textAt(json, "name_a_original");
    card.karat = json::textAt(json, "karat");
    // The item's currency is checked but not kept; a null one counts as missing.
    if (json::has(json, "currency")) {
        const Json& currency = json["currency"];
        if (!currency.is_object()) throw std::invalid_argument("currency must be an object");
        Currency::fromJson(currency);
    }
    return card;
}

/*
 * Fills a branch from its JSON fields in whatever order they come; an absent key leaves its text
 * empty, and the payment-method list is checked but not stored.
 */
#include "data/models/branch.h"

Branch Branch::fromJson(const json::Value& json) {
    Branch branch;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") branch.id = value.text();
        else if (key == "name_a") branch.nameA = value.text();
        else if (key == "name_e") branch.nameE = value.text();
        else if (key == "name_a_original") branch.nameAOriginal = value.text();
        else if (key == "allowed_payment_methods" && !value.isNull() && !value.isArray())
            throw json::ReadError("allowed_payment_methods must be a list");
    });
    return branch;
}

#include "data/models/branch.h"

#include <stdexcept>

Branch Branch::fromJson(const Json& json) {
    if (json::has(json, "allowed_payment_methods") && !json["allowed_payment_methods"].is_array())
        throw std::invalid_argument("allowed_payment_methods must be a list");
    return Branch{json::textAt(json, "id"), json::textAt(json, "name_a"), json::textAt(json, "name_e"),
                  json::textAt(json, "name_a_original")};
}

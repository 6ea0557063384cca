#include "data/models/currency.h"

Currency Currency::fromJson(const Json& json) {
    return Currency{json::textAt(json, "id"),     json::textAt(json, "code"),
                    json::textAt(json, "name_a"), json::textAt(json, "name_e"),
                    json::textAt(json, "default_payment_method_id"), json::textAt(json, "name_a_original")};
}

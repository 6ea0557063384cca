#include "data/models/account_guide.h"

#include <stdexcept>

AccountGuide AccountGuide::fromJson(const Json& json) {
    if (json::has(json, "tawgeh") && !json["tawgeh"].is_array()) throw std::invalid_argument("tawgeh must be a list");
    AccountGuide account;
    account.id = json::textAt(json, "id");
    account.totalCode = json::textAt(json, "total_code");
    account.nameA = json::textAt(json, "name_a");
    account.nameE = json::textAt(json, "name_e");
    account.details = json::textAt(json, "details");
    account.nameAOriginal = json::textAt(json, "name_a_original");
    return account;
}

/*
 * Decodes an account in one pass over the object's fields: a known key overwrites its member with
 * the value's text, other keys are ignored, and "tawgeh" is checked for its kind without being
 * kept.
 */
#include "data/models/account_guide.h"

AccountGuide AccountGuide::fromJson(const json::Value& json) {
    AccountGuide account;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") account.id = value.text();
        else if (key == "total_code") account.totalCode = value.text();
        else if (key == "name_a") account.nameA = value.text();
        else if (key == "name_e") account.nameE = value.text();
        else if (key == "details") account.details = value.text();  // an object gives its JSON text
        else if (key == "name_a_original") account.nameAOriginal = value.text();
        else if (key == "tawgeh" && !value.isNull() && !value.isArray()) throw json::ReadError("tawgeh must be a list");
    });
    return account;
}

#pragma once
// The details an account keeps as JSON text (contact, address, e-invoicing address): read into a
// map by the browser and by the edit page alike.
#include <QString>

#include "platform/json_text.h"

namespace customer_details {

// The details object of an account's details text: a text that begins with "{" and decodes to an
// object gives it; an empty text, any other text, another JSON value or broken JSON give {}.
Json parse(const QString& details);

// The value under key is present when the map holds it with a value other than null ("" counts).
bool present(const Json& details, const char* key);

// What a field shows of a details value: a text as it is, a number or a boolean in its text form,
// a list or an object as its JSON text, "" for null or a missing key.
QString text(const Json& details, const char* key);

}  // namespace customer_details

/*
 * Turns details text into an object whose values are looked up by key; unreadable text ends as an
 * empty object, not an exception.
 */
#include "presentation/screens/customers/customer_details.h"

namespace customer_details {

Json parse(const QString& details) {
    if (details.isEmpty() || !details.startsWith(QLatin1Char('{'))) return Json::object();
    try {
        Json value = json::parse(details);
        return value.is_object() ? value : Json::object();
    } catch (...) {
        return Json::object();
    }
}

bool present(const Json& details, const char* key) {
    const auto it = details.find(key);
    return it != details.end() && !it->is_null();
}

QString text(const Json& details, const char* key) {
    // at() runs only after present has found the key, so a missing key cannot throw.
    return present(details, key) ? json::textForm(details.at(key)) : QString();
}

}  // namespace customer_details

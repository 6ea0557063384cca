/*
 * Reads a tenant record and writes it back under the same three keys. Reading is strict about name
 * and domain, which must both arrive as text, and lenient about the id.
 */
#include "data/models/tenant.h"

Tenant Tenant::fromJson(const json::Value& json) {
    Tenant tenant;
    // Remains when the key is absent, so a missing id and a null id read alike.
    tenant.id = json::kNullText;  // the server always sends "id"
    bool named = false;
    bool located = false;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") {
            tenant.id = value.isNull() ? json::kNullText : value.text();
        } else if (key == "name" || key == "domain") {
            const bool isName = key == "name";
            (isName ? named : located) = value.isString();
            (isName ? tenant.name : tenant.domain) = value.isString() ? value.text() : QString();
        }
    });
    // Checked after the loop, so an absent key fails just like a number or null would. An empty
    // text passes.
    if (!named || !located) throw json::ReadError("tenant name and domain must be text");
    return tenant;
}

Json Tenant::toJson() const {
    Json json = Json::object();
    json["id"] = json::utf8(id);
    json["name"] = json::utf8(name);
    json["domain"] = json::utf8(domain);
    return json;
}

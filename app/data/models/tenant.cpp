#include "data/models/tenant.h"

#include <stdexcept>

Tenant Tenant::fromJson(const Json& json) {
    Tenant tenant;
    tenant.id = json::textForm(json.value("id", Json()));
    const Json name = json.value("name", Json());
    const Json domain = json.value("domain", Json());
    if (!name.is_string() || !domain.is_string()) throw std::invalid_argument("tenant name and domain must be text");
    tenant.name = json::textForm(name);
    tenant.domain = json::textForm(domain);
    return tenant;
}

Json Tenant::toJson() const {
    Json json = Json::object();
    json["id"] = json::utf8(id);
    json["name"] = json::utf8(name);
    json["domain"] = json::utf8(domain);
    return json;
}

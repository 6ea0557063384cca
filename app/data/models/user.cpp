#include "data/models/user.h"

#include <stdexcept>

namespace {
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
}  // namespace

User User::fromJson(const Json& json) {
    User user;
    user.id = json::textForm(json.value("id", Json()));
    const Json code = json.value("user_code", Json());
    if (!code.is_string()) throw std::invalid_argument("user_code must be text");
    user.userCode = json::textForm(code);
    user.nameAr = json::textAt(json, "name_ar");
    user.nameEn = json::textAt(json, "name_en");
    user.accessToken = json::textAt(json, "access_token");
    user.defaultBranch = json::textAt(json, "default_branch");
    const char* roleKey = json::has(json, "main_role") ? "main_role" : "is_main_role";
    if (json::has(json, roleKey)) user.mainRole = wholeNumber(json::textAt(json, roleKey));
    if (json.contains("roles") && json["roles"].is_array())
        for (const auto& role : json["roles"]) user.roles << json::textForm(role);
    return user;
}

Json User::toJson() const {
    Json json = Json::object();
    json["id"] = json::utf8(id);
    json["user_code"] = json::utf8(userCode);
    json["name_ar"] = json::utf8(nameAr);
    json["name_en"] = json::utf8(nameEn);
    json["access_token"] = json::utf8(accessToken);
    json["default_branch"] = json::utf8(defaultBranch);
    json["main_role"] = mainRole ? Json(*mainRole) : Json();
    Json list = Json::array();
    for (const auto& role : roles) list.push_back(json::utf8(role));
    json["roles"] = list;
    return json;
}
